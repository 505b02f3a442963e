#include "standin/rc/RcLexer.h"

#include "standin/rc/RcEncoding.h"

namespace standin::rc {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsAlpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// '\n' is left out on purpose: Next has to see it to count lines.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Gives -1 for anything else, including the '\0' that Peek answers past the end, so digit loops
// stop there by themselves.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Leaves *s just behind the word: "code_page(1252)" yields "code_page" and leaves "(1252)". The
// word is empty when the first nonblank character is not a letter, digit or underscore.
std::string_view TakeWord(std::string_view* s) {
  *s = TrimSpace(*s);
  std::size_t n = 0;
  while (n < s->size() && (IsAlpha((*s)[n]) || IsDigit((*s)[n]))) ++n;
  std::string_view word = s->substr(0, n);
  s->remove_prefix(n);
  return word;
}

std::string Printable(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b < 0x7F) return std::string("'") + c + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[b >> 4] + kHex[b & 15];
}

}  // namespace

RcLexer::RcLexer(std::string_view text, std::string_view sourceName)
    : text_(text), codePage_(kCodePageWindows1252) {
  files_.emplace_back(sourceName);
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark
}

std::string RcLexer::Where(const Token& token) const {
  return files_[token.file] + ":" + std::to_string(token.line);
}

void RcLexer::Fail(const Token& at, std::string_view what) const {
  throw RcError{Where(at) + ": " + std::string(what)};
}

void RcLexer::FailHere(std::string_view what) const {
  Token here;
  here.line = line_;
  here.file = file_;
  Fail(here, what);
}

// Reuses the index of a known name, so markers that return to a file do not grow the list. Entries
// are not removed, which keeps the indices in tokens valid.
std::size_t RcLexer::FileIndex(std::string name) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i] == name) return i;
  }
  files_.push_back(std::move(name));
  return files_.size() - 1;
}

Token RcLexer::Next() {
  for (;;) {
    if (AtEnd()) {
      Token end;
      end.line = line_;
      end.file = file_;
      return end;
    }
    const char c = Peek();
    if (c == '\n') {
      ++pos_;
      ++line_;
      lineStart_ = true;
    } else if (IsSpace(c)) {
      // lineStart_ stays set over blanks, so an indented '#' still opens a directive.
      ++pos_;
    } else if (c == '#' && lineStart_) {
      Directive();
    } else {
      break;
    }
  }
  // Once a token begins, a '#' later on the same line is no directive and ends up as an unexpected
  // character.
  lineStart_ = false;
  const char c = Peek();
  // Has to precede the name test, since the L of L"..." is a letter too.
  if (c == '"' || (c == 'L' && Peek(1) == '"')) return StringToken();
  if (IsDigit(c)) return NumberToken();
  Token token;
  token.line = line_;
  token.file = file_;
  if (IsAlpha(c)) {
    const std::size_t start = pos_;
    while (IsAlpha(Peek()) || IsDigit(Peek())) ++pos_;
    token.kind = TokenKind::kName;
    token.spelling = text_.substr(start, pos_ - start);
    return token;
  }
  if (c != '\0' && std::string_view(",|&+-~(){}").find(c) != std::string_view::npos) {
    ++pos_;
    token.kind = TokenKind::kPunct;
    token.spelling = c;
    return token;
  }
  FailHere("unexpected " + Printable(c));
}

void RcLexer::Directive() {
  const std::size_t start = pos_ + 1;
  std::size_t end = text_.find('\n', start);
  if (end == std::string_view::npos) end = text_.size();
  std::string_view rest = TrimSpace(text_.substr(start, end - start));
  if (rest.empty()) {  // the null directive
    // Stops on the newline, not behind it, so that Next counts the line and sets lineStart_ again.
    pos_ = end;
    return;
  }
  if (IsDigit(rest.front())) {
    LineMarker(rest);
  } else {
    std::string_view word = TakeWord(&rest);
    if (word == "line") {
      LineMarker(TrimSpace(rest));
    } else if (word == "pragma") {
      Pragma(rest);
      pos_ = end;
    } else {
      FailHere("unexpected preprocessor directive '#" + std::string(word) +
               "' (resource scripts are read after the C preprocessor has run)");
    }
  }
}

// `# <line> ["<file>" [flags]]`: the next line is <line> of <file>.
void RcLexer::LineMarker(std::string_view rest) {
  uint64_t line = 0;
  std::size_t n = 0;
  while (n < rest.size() && IsDigit(rest[n])) {
    line = line * 10 + static_cast<uint64_t>(rest[n++] - '0');
    // Tested after each digit, so the 64-bit value cannot overflow before the error is raised.
    if (line > UINT32_MAX) FailHere("line number too large in a line marker");
  }
  if (n == 0) FailHere("malformed line marker");
  rest = TrimSpace(rest.substr(n));
  // A marker without a name changes the line and keeps the current file.
  std::size_t file = file_;
  if (!rest.empty()) {
    if (rest.front() != '"') FailHere("malformed line marker");
    std::string name;
    std::size_t i = 1;
    for (; i < rest.size() && rest[i] != '"'; ++i) {
      // A backslash makes the next character literal, so a doubled backslash in a path becomes one
      // and an escaped quote does not end the name.
      if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
      name.push_back(rest[i]);
    }
    if (i >= rest.size()) FailHere("malformed line marker");
    file = FileIndex(std::move(name));
  }
  // Skips the marker's newline without counting it. After `# 12 "a.rc"` the next line is 12;
  // leaving the newline to Next would make it 13.
  pos_ = text_.find('\n', pos_);
  if (pos_ == std::string_view::npos) {
    pos_ = text_.size();
  } else {
    ++pos_;
  }
  // Set after the last check, so an error in the marker is reported at the old place.
  file_ = file;
  line_ = static_cast<uint32_t>(line);
  lineStart_ = true;
}

void RcLexer::Pragma(std::string_view rest) {
  if (!EqualsIgnoreCase(TakeWord(&rest), "code_page")) return;  // other pragmas mean nothing here
  rest = TrimSpace(rest);
  const std::size_t close = rest.find(')');
  if (rest.empty() || rest.front() != '(' || close == std::string_view::npos ||
      !TrimSpace(rest.substr(close + 1)).empty()) {
    FailHere("malformed #pragma code_page");
  }
  // The test above ensures that '(' comes first, so close is at least 1. For "(65001)" close is 6
  // and the five characters between are taken.
  const std::string_view page = TrimSpace(rest.substr(1, close - 1));
  if (page == "65001") {
    codePage_ = kCodePageUtf8;
  } else if (page == "1252" || EqualsIgnoreCase(page, "DEFAULT")) {
    codePage_ = kCodePageWindows1252;
  } else {
    FailHere("unsupported code page '" + std::string(page) + "' (65001 or 1252)");
  }
}

// Decimal or 0x hex, with an optional L, U, UL or LU suffix; 32 bits.
Token RcLexer::NumberToken() {
  Token token;
  token.kind = TokenKind::kNumber;
  token.line = line_;
  token.file = file_;
  // The whole run of letters and digits is taken first, which makes "12abc" one malformed number
  // instead of a number and a name.
  const std::size_t start = pos_;
  while (IsAlpha(Peek()) || IsDigit(Peek())) ++pos_;
  token.spelling = text_.substr(start, pos_ - start);
  std::string_view digits = token.spelling;
  uint64_t base = 10;
  if (digits.size() > 1 && digits[0] == '0' && Upper(digits[1]) == 'X') {
    base = 16;
    digits.remove_prefix(2);
  }
  uint64_t value = 0;
  std::size_t n = 0;
  for (; n < digits.size(); ++n) {
    const int d = HexValue(digits[n]);
    // HexValue also answers 10 to 15 for letters; in base 10 these end the digits and fall into
    // the suffix check.
    if (d < 0 || static_cast<uint64_t>(d) >= base) break;
    value = value * base + static_cast<uint64_t>(d);
    if (value > UINT32_MAX) FailHere("number " + token.spelling + " does not fit in 32 bits");
  }
  std::string suffix;
  for (char c : digits.substr(n)) suffix.push_back(Upper(c));
  // n is 0 for a bare "0x". "0x10L" has the digits "10" and the suffix "L".
  if (n == 0 || !(suffix.empty() || suffix == "L" || suffix == "U" || suffix == "UL" || suffix == "LU")) {
    FailHere("malformed number '" + token.spelling + "'");
  }
  // A lone "0" passes because n is 1. "010" is refused, as C would read it as 8 and this loop as
  // 10.
  if (base == 10 && n > 1 && digits[0] == '0') {
    FailHere("number '" + token.spelling +
             "' has a leading 0 (octal is not accepted; write it in decimal or 0x hex)");
  }
  token.number = static_cast<uint32_t>(value);
  return token;
}

// "..." or L"...": "" is one quote; escapes \n \t \r \a \\ \" \0 and \x (2 hex digits, 4 in L"").
// Bytes of a narrow string, escapes included, are read in the code page; in an L string an escape is a
// UTF-16 unit of its own.
Token RcLexer::StringToken() {
  Token token;
  token.kind = TokenKind::kString;
  token.line = line_;
  token.file = file_;
  const bool wide = Peek() == 'L';
  pos_ += wide ? 2 : 1;
  std::string raw;
  for (;;) {
    if (AtEnd() || Peek() == '\n') FailHere("unterminated string");
    const char c = text_[pos_++];
    if (c == '"') {
      // A second quote directly behind the first stands for one quote: "a""b" is a"b.
      if (Peek() != '"') break;
      ++pos_;
      raw.push_back('"');
      continue;
    }
    if (c != '\\') {
      raw.push_back(c);
      continue;
    }
    if (AtEnd() || Peek() == '\n') FailHere("unterminated string");
    const char e = text_[pos_++];
    uint32_t unit = 0;
    switch (e) {
      case 'n':
        unit = '\n';
        break;
      case 't':
        unit = '\t';
        break;
      case 'r':
        unit = '\r';
        break;
      case 'a':
        unit = '\a';
        break;
      case '\\':
        unit = '\\';
        break;
      case '"':
        unit = '"';
        break;
      case '0':
        if (IsDigit(Peek())) FailHere("octal escapes are not accepted in strings; use \\x");
        unit = 0;
        break;
      case 'x':
      case 'X': {
        int digits = 0;
        // Stops at the limit even if more hex digits follow: in a narrow string \x41B is the byte
        // 0x41 and then the letter B. Fewer digits are accepted.
        for (; digits < (wide ? 4 : 2) && HexValue(Peek()) >= 0; ++digits) {
          unit = unit * 16 + static_cast<uint32_t>(HexValue(text_[pos_++]));
        }
        if (digits == 0) FailHere("\\x without hex digits in a string");
        break;
      }
      default:
        FailHere("unknown escape '\\" + std::string(1, e) + "' in a string");
    }
    // In an L string the bytes gathered so far are decoded first to keep the order, and the unit
    // then bypasses the code page. In a narrow string the escape joins the raw bytes, so under
    // 65001 \xC3\xA9 becomes the single character U+00E9.
    if (wide) {
      FlushRaw(&raw, &token.text);
      token.text.push_back(static_cast<char16_t>(unit));
    } else {
      raw.push_back(static_cast<char>(unit));
    }
  }
  FlushRaw(&raw, &token.text);
  return token;
}

// Clearing the buffer lets StringToken flush several times within one string without decoding
// bytes twice.
void RcLexer::FlushRaw(std::string* raw, std::u16string* out) const {
  if (!DecodeCodePage(*raw, codePage_, out)) FailHere("invalid UTF-8 in a string (code page 65001)");
  raw->clear();
}

}  // namespace standin::rc
