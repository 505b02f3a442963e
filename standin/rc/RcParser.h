// The statements of a preprocessed resource script: LANGUAGE, STRINGTABLE, DIALOG and DIALOGEX with their
// controls, and the numeric and style expressions they take. Everything else is refused with the place
// and a reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "standin/rc/RcLexer.h"
#include "standin/rc/ResourceScript.h"

namespace standin::rc {

class RcParser {
 public:
  RcParser(std::string_view text, std::string_view sourceName, ResourceScript* out);

  void Run();  // adds the script's resources to *out; throws RcError

 private:
  void Advance() { tok_ = lex_.Next(); }
  bool IsName(std::string_view keyword) const;
  bool IsPunct(char c) const { return tok_.kind == TokenKind::kPunct && tok_.spelling[0] == c; }
  bool AtBegin() const { return IsName("BEGIN") || IsPunct('{'); }
  bool AtEndOfBlock() const { return IsName("END") || IsPunct('}'); }
  [[noreturn]] void Fail(std::string_view what) const { lex_.Fail(tok_, what); }
  [[noreturn]] void FailAt(const Token& at, std::string_view what) const { lex_.Fail(at, what); }
  std::string Describe() const;
  void Expect(char c, std::string_view where);
  std::u16string ExpectString(std::string_view what);
  std::u16string NameOrOrdinal(std::string_view what);
  bool SkipMemoryFlag();

  void Statement();
  LangId LanguageArgs();
  void StringTable();
  void DialogResource(const Token& start, uint32_t id, std::u16string name);
  void DialogOptions(Dialog* dialog);
  void ControlStatement(Dialog* dialog);
  int32_t ControlId(const Dialog& dialog);
  void ControlTail(const Dialog& dialog, Control* control, uint32_t* style);

  uint32_t Expr();
  uint32_t AndExpr();
  uint32_t AddExpr();
  uint32_t Unary();
  uint32_t Primary();
  uint32_t Style(uint32_t base);
  int16_t Coordinate(std::string_view what);
  uint32_t Ranged(std::string_view what, uint32_t max);

  RcLexer lex_;
  ResourceScript& out_;
  Token tok_;
  LangId language_ = 0;  // the top-level LANGUAGE in force
  int depth_ = 0;        // nesting of the expression being read
};

}  // namespace standin::rc
