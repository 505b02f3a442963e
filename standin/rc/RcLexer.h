// Tokens of a preprocessed resource script. The lexer follows the preprocessor's line markers (so every
// token knows the file and line it came from) and `#pragma code_page`, which sets how the bytes of the
// strings that follow are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin::rc {

// A failure while reading a script, its place already in the message. Thrown inside the reader only.
struct RcError {
  std::string message;
};

enum class TokenKind : uint8_t { kEnd, kNumber, kName, kString, kPunct };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string spelling;  // a name or number as written; the punctuation character
  uint32_t number = 0;   // a number's value
  std::u16string text;   // a string's text, decoded
  uint32_t line = 0;
  std::size_t file = 0;  // index into the lexer's file names
};

class RcLexer {
 public:
  RcLexer(std::string_view text, std::string_view sourceName);

  Token Next();  // kEnd at the end of the text; throws RcError on text it cannot read

  std::string Where(const Token& token) const;  // "<file>:<line>"
  [[noreturn]] void Fail(const Token& at, std::string_view what) const;

 private:
  [[noreturn]] void FailHere(std::string_view what) const;
  char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  void Directive();
  void LineMarker(std::string_view rest);
  void Pragma(std::string_view rest);
  Token NumberToken();
  Token StringToken();
  void FlushRaw(std::string* raw, std::u16string* out) const;
  std::size_t FileIndex(std::string name);

  std::string_view text_;
  std::size_t pos_ = 0;
  uint32_t line_ = 1;
  std::size_t file_ = 0;
  bool lineStart_ = true;
  uint32_t codePage_;
  std::vector<std::string> files_;
};

}  // namespace standin::rc
