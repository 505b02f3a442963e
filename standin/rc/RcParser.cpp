/*
 * Reads a script by recursive descent and fills the ResourceScript with its strings and dialogs.
 * tok_ holds the one token of lookahead: a reader starts with tok_ on the first token of its part
 * and leaves it on the first token behind. Statement picks the kind of statement, and numbers come
 * from Expr, or from Style where NOT clears bits; Ranged, Coordinate and ControlId narrow them. A
 * LANGUAGE statement at file level sets language_, the default for the tables and dialogs that
 * follow. An error is thrown at once, so the output may then hold part of the script.
 */
#include "standin/rc/RcParser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/win32_constants.h"
#include "standin/rc/RcEncoding.h"

namespace standin::rc {
namespace {

constexpr uint32_t kBsPushBox = 0x0000000A;  // not among the platform's constants
constexpr uint32_t kSbsHorz = 0x0000;
constexpr uint32_t kDefaultDialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr uint8_t kDefaultCharset = 1;  // DEFAULT_CHARSET, what a FONT without a charset gets
constexpr int kMaxExpressionDepth = 64;

// How a control statement's arguments are laid out.
enum class Form : uint8_t {
  kText,     // "text", id, x, y, cx, cy [, style [, exstyle [, helpid]]]
  kNoText,   // id, x, y, cx, cy [, style [, exstyle [, helpid]]]
  kIcon,     // text-or-name, id, x, y [, cx, cy [, style [, exstyle [, helpid]]]]
  kControl,  // "text", id, class, style, x, y, cx, cy [, exstyle [, helpid]]
};

// Keywords are compared whole, so the table's order does not matter. CONTROL has an empty class
// here because its statement names one.
struct ControlKind {
  std::string_view keyword;
  Form form;
  std::u16string_view windowClass;
  uint32_t style;  // the statement's own defaults; every control also gets WS_CHILD | WS_VISIBLE
};

constexpr std::array<ControlKind, 19> kControlKinds = {{
    {"LTEXT", Form::kText, u"Static", SS_LEFT | WS_GROUP},
    {"RTEXT", Form::kText, u"Static", SS_RIGHT | WS_GROUP},
    {"CTEXT", Form::kText, u"Static", SS_CENTER | WS_GROUP},
    {"PUSHBUTTON", Form::kText, u"Button", BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", Form::kText, u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"PUSHBOX", Form::kText, u"Button", kBsPushBox | WS_TABSTOP},
    {"CHECKBOX", Form::kText, u"Button", BS_CHECKBOX | WS_TABSTOP},
    {"AUTOCHECKBOX", Form::kText, u"Button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {"RADIOBUTTON", Form::kText, u"Button", BS_RADIOBUTTON},
    {"AUTORADIOBUTTON", Form::kText, u"Button", BS_AUTORADIOBUTTON},
    {"GROUPBOX", Form::kText, u"Button", BS_GROUPBOX},
    {"STATE3", Form::kText, u"Button", BS_3STATE | WS_TABSTOP},
    {"AUTO3STATE", Form::kText, u"Button", BS_AUTO3STATE | WS_TABSTOP},
    {"EDITTEXT", Form::kNoText, u"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", Form::kNoText, u"ComboBox", CBS_SIMPLE | WS_TABSTOP},
    {"LISTBOX", Form::kNoText, u"ListBox", LBS_NOTIFY | WS_BORDER},
    {"SCROLLBAR", Form::kNoText, u"ScrollBar", kSbsHorz},
    {"ICON", Form::kIcon, u"Static", SS_ICON},
    {"CONTROL", Form::kControl, u"", 0},
}};

// The predefined classes CONTROL may name by keyword.
constexpr std::array<std::pair<std::string_view, std::u16string_view>, 6> kClassKeywords = {{
    {"BUTTON", u"Button"},
    {"EDIT", u"Edit"},
    {"STATIC", u"Static"},
    {"LISTBOX", u"ListBox"},
    {"SCROLLBAR", u"ScrollBar"},
    {"COMBOBOX", u"ComboBox"},
}};

// Resource types a script may hold that this reader does not.
constexpr std::array<std::string_view, 16> kOtherResourceTypes = {
    "ACCELERATORS", "ANICURSOR", "ANIICON", "BITMAP", "CURSOR",       "DLGINCLUDE", "DLGINIT", "FONT",
    "HTML",         "ICON",      "MENU",    "MENUEX", "MESSAGETABLE", "RCDATA",     "TOOLBAR", "VERSIONINFO"};

// Accepted and dropped: SkipMemoryFlag records nothing about them.
constexpr std::array<std::string_view, 9> kMemoryFlags = {
    "PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE", "SHARED", "NONSHARED"};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// Folds ASCII letters only, so names that differ in the case of an accented letter count as
// different.
char16_t Upper16(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return Upper16(x) == Upper16(y); });
}

// Turns each char into one UTF-16 unit, which is right for ASCII alone. Its callers pass name
// tokens, which the lexer limits to ASCII letters, digits and underscores, and "#<n>" texts.
std::u16string Widen(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Pads with zeros to `digits`: Hex(0x409, 4) is "0x0409". Higher digits would be cut off.
std::string Hex(uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text.push_back(kHex[(value >> shift) & 15]);
  return text;
}

// Shows a wrapped value as the negative number the script wrote: 0xFFFFFFFF prints as -1.
std::string Signed(uint32_t value) {
  return std::to_string(static_cast<int32_t>(value));
}

}  // namespace

// The output is kept as a reference and must outlive the parser.
RcParser::RcParser(std::string_view text, std::string_view sourceName, ResourceScript* out)
    : lex_(text, sourceName), out_(*out) {}

// The first Advance loads tok_, which the readers expect to be filled. The loop ends because
// Statement either consumes a token or throws.
void RcParser::Run() {
  Advance();
  while (tok_.kind != TokenKind::kEnd) Statement();
}

// The kind is tested too, so a quoted word does not pass for a keyword.
bool RcParser::IsName(std::string_view keyword) const {
  return tok_.kind == TokenKind::kName && EqualsIgnoreCase(tok_.spelling, keyword);
}

std::string RcParser::Describe() const {
  switch (tok_.kind) {
    case TokenKind::kEnd:
      return "the end of the file";
    case TokenKind::kString:
      return "a string";
    default:
      return "'" + tok_.spelling + "'";
  }
}

void RcParser::Expect(char c, std::string_view where) {
  if (!IsPunct(c))
    Fail("expected '" + std::string(1, c) + "' " + std::string(where) + ", found " + Describe());
  Advance();
}

std::u16string RcParser::ExpectString(std::string_view what) {
  if (tok_.kind != TokenKind::kString) Fail("expected " + std::string(what) + ", found " + Describe());
  // The text must be moved out before Advance replaces the token.
  std::u16string text = std::move(tok_.text);
  Advance();
  return text;
}

// A string, a name as written, or a number as "#<n>".
std::u16string RcParser::NameOrOrdinal(std::string_view what) {
  if (tok_.kind == TokenKind::kString) return ExpectString(what);
  // NOT is excepted because it starts an expression, which the last line evaluates. A number such
  // as 101 becomes "#101".
  if (tok_.kind == TokenKind::kName && !IsName("NOT")) {
    std::u16string name = Widen(tok_.spelling);
    Advance();
    return name;
  }
  return Widen("#" + std::to_string(Ranged(what, 0xFFFF)));
}

bool RcParser::SkipMemoryFlag() {
  for (std::string_view flag : kMemoryFlags) {
    if (IsName(flag)) {
      Advance();
      return true;
    }
  }
  return false;
}

void RcParser::Statement() {
  if (IsName("LANGUAGE")) {
    Advance();
    language_ = LanguageArgs();
    return;
  }
  if (IsName("STRINGTABLE")) {
    StringTable();
    return;
  }
  // Otherwise a resource: its id or name, then its type.
  const Token start = tok_;
  uint32_t id = 0;
  std::u16string name;
  // A resource has either a name, with id 0, or an id with an empty name. NOT is left to the
  // expression reader, as in NameOrOrdinal.
  if (tok_.kind == TokenKind::kName && !IsName("NOT")) {
    name = Widen(tok_.spelling);
    Advance();
  } else if (tok_.kind == TokenKind::kString) {
    name = ExpectString("a resource name");
    // An empty name would look like a resource identified by number.
    if (name.empty()) FailAt(start, "empty resource name");
  } else if (tok_.kind == TokenKind::kPunct && !IsPunct('(') && !IsPunct('-') && !IsPunct('+') &&
             !IsPunct('~')) {
    // The four characters excepted above can begin an expression; other punctuation cannot start a
    // statement.
    Fail("unexpected " + Describe());
  } else {
    // The expression stops at the first token that cannot continue it, so in "100 DIALOG" the
    // keyword is left in tok_.
    id = Ranged("resource id", 0xFFFF);
  }
  if (IsName("DIALOG") || IsName("DIALOGEX")) {
    DialogResource(start, id, std::move(name));
    return;
  }
  if (tok_.kind == TokenKind::kName) {
    for (std::string_view type : kOtherResourceTypes) {
      // Looked up before the general errors so that "LOGO BITMAP" is reported as an unsupported
      // type and not as an unknown statement LOGO.
      if (IsName(type))
        Fail(std::string(type) + " resources are not supported (only STRINGTABLE, DIALOG and DIALOGEX)");
    }
  }
  if (start.kind == TokenKind::kName) FailAt(start, "unknown statement '" + start.spelling + "'");
  Fail("expected DIALOG or DIALOGEX after a resource id, found " + Describe());
}

LangId RcParser::LanguageArgs() {
  // The limits are the widths of the two fields, 10 and 6 bits, so the parts cannot overlap when
  // joined. LANGUAGE 9, 1 gives (1 << 10) | 9 = 0x0409.
  const uint32_t primary = Ranged("primary language", 0x3FF);
  Expect(',', "between the primary language and the sublanguage");
  const uint32_t sub = Ranged("sublanguage", 0x3F);
  return static_cast<LangId>((sub << 10) | primary);
}

void RcParser::StringTable() {
  const Token start = tok_;
  Advance();
  // A local copy: a LANGUAGE between STRINGTABLE and BEGIN applies to this table and leaves
  // language_ as it was.
  LangId language = language_;
  while (!AtBegin()) {
    if (IsName("LANGUAGE")) {
      Advance();
      language = LanguageArgs();
    } else if (IsName("CHARACTERISTICS") || IsName("VERSION")) {
      Advance();
      // The value is parsed to move past it and then dropped.
      Expr();
    } else if (!SkipMemoryFlag()) {
      Fail("expected BEGIN after STRINGTABLE, found " + Describe());
    }
  }
  Advance();
  while (!AtEndOfBlock()) {
    if (tok_.kind == TokenKind::kEnd) Fail("missing END of the STRINGTABLE at " + lex_.Where(start));
    // Kept because Expr moves on; errors should point at the id, not at what follows it.
    const Token at = tok_;
    const uint32_t id = Expr();
    // The comparison is unsigned, so a negative id wraps to a large value and is refused here as
    // well.
    if (id > 0xFFFF) FailAt(at, "string id " + Signed(id) + " is out of range (0..65535)");
    // The comma between id and text is optional.
    if (IsPunct(',')) Advance();
    if (tok_.kind != TokenKind::kString)
      Fail("expected the text of string " + std::to_string(id) + ", found " + Describe());
    // Strings are keyed by language and then id, so the same id may occur in two languages, and
    // two tables of one language share their ids.
    auto [entry, added] = out_.strings_[language].emplace(id, std::move(tok_.text));
    // A reference into the map. For a repeated id it still holds the place of the first
    // definition, which the message quotes; for a new id it is filled in below.
    std::string& source = out_.stringSources_[{language, id}];
    if (!added) {
      FailAt(at, "string " + std::to_string(id) + " is defined twice in language " + Hex(language, 4) +
                     " (first at " + source + ")");
    }
    source = lex_.Where(at);
    Advance();
  }
  Advance();
}

void RcParser::DialogResource(const Token& start, uint32_t id, std::u16string name) {
  Dialog dialog;
  dialog.id = id;
  dialog.name = std::move(name);
  dialog.language = language_;
  // Has to be read before the Advance below, while tok_ is still the keyword.
  dialog.extended = IsName("DIALOGEX");
  dialog.source = lex_.Where(start);
  const std::string keyword = dialog.extended ? "DIALOGEX" : "DIALOG";
  Advance();
  while (SkipMemoryFlag()) {
  }
  dialog.x = Coordinate("dialog x");
  Expect(',', "after the dialog's x");
  dialog.y = Coordinate("dialog y");
  Expect(',', "after the dialog's y");
  dialog.cx = Coordinate("dialog width");
  Expect(',', "after the dialog's width");
  dialog.cy = Coordinate("dialog height");
  if (IsPunct(',')) {
    if (!dialog.extended) Fail("a dialog's help id needs DIALOGEX");
    Advance();
    dialog.helpId = Expr();
  }
  // Returns with tok_ on BEGIN, which the next Advance passes.
  DialogOptions(&dialog);
  Advance();
  while (!AtEndOfBlock()) {
    // Without this check a script that ends early would be reported as lacking a control
    // statement, with no hint of which dialog is open.
    if (tok_.kind == TokenKind::kEnd) Fail("missing END of the " + keyword + " at " + dialog.source);
    ControlStatement(&dialog);
  }
  Advance();
  // Done after the body because a LANGUAGE option may have changed the dialog's language.
  // Comparing both id and name serves numbered dialogs, whose names are empty, and named ones,
  // whose ids are 0.
  for (const Dialog& other : out_.dialogs_) {
    if (other.language == dialog.language && other.id == dialog.id &&
        EqualsIgnoreCase(other.name, dialog.name)) {
      FailAt(start, "dialog " + (dialog.name.empty() ? std::to_string(id) : ToUtf8(dialog.name)) +
                        " is defined twice in language " + Hex(dialog.language, 4) + " (first at " +
                        other.source + ")");
    }
  }
  out_.dialogs_.push_back(std::move(dialog));
}

// The options between a dialog's header and its BEGIN.
void RcParser::DialogOptions(Dialog* dialog) {
  // These flags put off the style until the options are all read, so CAPTION or FONT may come
  // before or after STYLE.
  bool styleGiven = false;
  bool caption = false;
  bool font = false;
  uint32_t style = 0;
  while (!AtBegin()) {
    if (IsName("STYLE")) {
      Advance();
      style = Style(0);
      styleGiven = true;
    } else if (IsName("EXSTYLE")) {
      Advance();
      dialog->exStyle = Style(0);
    } else if (IsName("CAPTION")) {
      Advance();
      dialog->caption = ExpectString("the CAPTION text");
      caption = true;
    } else if (IsName("FONT")) {
      Advance();
      dialog->fontSize = static_cast<uint16_t>(Ranged("font size", 0xFFFF));
      Expect(',', "after the font size");
      dialog->fontName = ExpectString("the font name");
      // Reset first, so that a second FONT does not inherit the weight, italic flag or charset of
      // an earlier one.
      dialog->fontWeight = 0;
      dialog->fontItalic = 0;
      dialog->fontCharset = kDefaultCharset;
      if (IsPunct(',')) {
        if (!dialog->extended) Fail("a font's weight, italic and charset need DIALOGEX");
        Advance();
        dialog->fontWeight = static_cast<uint16_t>(Ranged("font weight", 0xFFFF));
        // Nested because the values are positional: a charset can be given only after a weight and
        // an italic flag.
        if (IsPunct(',')) {
          Advance();
          dialog->fontItalic = static_cast<uint8_t>(Ranged("font italic flag", 0xFF));
          if (IsPunct(',')) {
            Advance();
            dialog->fontCharset = static_cast<uint8_t>(Ranged("font charset", 0xFF));
          }
        }
      }
      font = true;
    } else if (IsName("LANGUAGE")) {
      Advance();
      // Changes this dialog alone; language_ stays the default for the next statement.
      dialog->language = LanguageArgs();
    } else if (IsName("CLASS")) {
      Advance();
      dialog->windowClass = NameOrOrdinal("the dialog class");
    } else if (IsName("MENU")) {
      Advance();
      dialog->menu = NameOrOrdinal("the dialog menu");
    } else if (IsName("CHARACTERISTICS") || IsName("VERSION")) {
      Advance();
      Expr();
    } else if (tok_.kind == TokenKind::kEnd) {
      Fail("missing BEGIN of the dialog at " + dialog->source);
    } else {
      Fail("unknown dialog option " + Describe());
    }
  }
  // STYLE replaces the defaults instead of adding to them, but CAPTION and FONT still add their
  // bits. STYLE WS_POPUP with a CAPTION gives WS_POPUP | WS_CAPTION, even if the script wrote NOT
  // WS_CAPTION.
  dialog->style =
      (styleGiven ? style : kDefaultDialogStyle) | (caption ? WS_CAPTION : 0) | (font ? DS_SETFONT : 0);
}

void RcParser::ControlStatement(Dialog* dialog) {
  const auto kind = std::find_if(kControlKinds.begin(), kControlKinds.end(),
                                 [this](const ControlKind& k) { return IsName(k.keyword); });
  if (kind == kControlKinds.end()) Fail("expected a control statement or END, found " + Describe());
  Control control;
  control.keyword = kind->keyword;
  control.windowClass = kind->windowClass;
  // The defaults go in first, so that a NOT in the script's own style can clear them, WS_VISIBLE
  // included.
  uint32_t style = WS_CHILD | WS_VISIBLE | kind->style;
  const std::string in = "in " + control.keyword;
  Advance();
  switch (kind->form) {
    case Form::kText:
      control.text = ExpectString("the text of " + control.keyword);
      Expect(',', in);
      break;
    case Form::kNoText:
      break;
    case Form::kIcon:
    case Form::kControl:
      // Unlike the kText statements, these also take a bare name or a number, the number being
      // stored as "#<n>".
      control.text = NameOrOrdinal("the text of " + control.keyword);
      Expect(',', in);
      break;
  }
  control.id = ControlId(*dialog);
  Expect(',', in);
  // CONTROL alone has its class and style between the id and the position; its style is required.
  if (kind->form == Form::kControl) {
    if (tok_.kind == TokenKind::kString) {
      control.windowClass = ExpectString("the class of CONTROL");
    } else {
      const auto known = std::find_if(kClassKeywords.begin(), kClassKeywords.end(),
                                      [this](const auto& k) { return IsName(k.first); });
      if (known == kClassKeywords.end()) Fail("expected the class of CONTROL, found " + Describe());
      control.windowClass = known->second;
      Advance();
    }
    Expect(',', in);
    // Applied onto WS_CHILD | WS_VISIBLE, as the table adds no bits for CONTROL.
    style = Style(style);
    Expect(',', in);
  }
  control.x = Coordinate("control x");
  Expect(',', in);
  control.y = Coordinate("control y");
  // ICON may end after y, and then cx and cy keep their initial values. Once a comma follows, both
  // width and height are required.
  if (kind->form != Form::kIcon || IsPunct(',')) {
    Expect(',', in);
    control.cx = Coordinate("control width");
    Expect(',', in);
    control.cy = Coordinate("control height");
  }
  // The style of CONTROL was read above, so only the extended style and help id can follow here.
  // The other forms still have their style to come.
  if (kind->form == Form::kControl) {
    if (IsPunct(',')) {
      Advance();
      control.exStyle = Style(0);
      if (IsPunct(',')) {
        if (!dialog->extended) Fail("a control's help id needs DIALOGEX");
        Advance();
        control.helpId = Expr();
      }
    }
  } else {
    // After an ICON without a size tok_ is not a comma, so this returns at once and the default
    // style stands.
    ControlTail(*dialog, &control, &style);
  }
  control.style = style;
  dialog->controls.push_back(std::move(control));
}

// DIALOGEX control ids are 32-bit; a DIALOG template keeps 16 bits, so there -1 reads back as 65535.
int32_t RcParser::ControlId(const Dialog& dialog) {
  const Token at = tok_;
  const auto id = static_cast<int32_t>(Expr());
  if (dialog.extended) return id;
  // Accepts what fits 16 bits either as signed or as unsigned: -32768 is stored as 32768, and
  // 65536 is refused.
  if (id < -32768 || id > 0xFFFF)
    FailAt(at, "control id " + std::to_string(id) + " does not fit a DIALOG (use DIALOGEX)");
  return static_cast<uint16_t>(id);
}

// [, style [, exstyle [, helpid]]]
void RcParser::ControlTail(const Dialog& dialog, Control* control, uint32_t* style) {
  // The values are positional, so the first missing comma ends the list and later fields stay as
  // they were. The incoming *style holds the defaults that the script's terms modify.
  if (!IsPunct(',')) return;
  Advance();
  *style = Style(*style);
  if (!IsPunct(',')) return;
  Advance();
  control->exStyle = Style(0);
  if (!IsPunct(',')) return;
  if (!dialog.extended) Fail("a control's help id needs DIALOGEX");
  Advance();
  control->helpId = Expr();
}

// expr := and { '|' and };  and := add { '&' add };  add := unary { ('+' | '-') unary }
// unary := ('-' | '~' | '+' | NOT) unary | number | '(' expr ')'.  Arithmetic is 32-bit, wrapping.
uint32_t RcParser::Expr() {
  // Each level calls the next tighter one, so + and - bind before &, and & before |: 1 | 6 & 3 + 1
  // is 1 | (6 & 4), which is 5.
  uint32_t value = AndExpr();
  while (IsPunct('|')) {
    Advance();
    value |= AndExpr();
  }
  return value;
}

uint32_t RcParser::AndExpr() {
  uint32_t value = AddExpr();
  while (IsPunct('&')) {
    Advance();
    value &= AddExpr();
  }
  return value;
}

uint32_t RcParser::AddExpr() {
  uint32_t value = Unary();
  while (IsPunct('+') || IsPunct('-')) {
    const bool plus = IsPunct('+');
    Advance();
    const uint32_t operand = Unary();
    // The loop groups from the left: 10 - 3 - 2 is 7 - 2 = 5. Unsigned arithmetic makes wrapping
    // well defined, so 0 - 1 is 0xFFFFFFFF.
    value = plus ? value + operand : value - operand;
  }
  return value;
}

uint32_t RcParser::Unary() {
  // Bounds the recursion, since prefix operators and parentheses each open another Unary. A number
  // inside 63 parentheses reaches depth 64 and passes; one more pair fails.
  if (++depth_ > kMaxExpressionDepth) Fail("expression nested too deeply");
  uint32_t value;
  if (IsPunct('-')) {
    Advance();
    value = 0u - Unary();
  } else if (IsPunct('~') || IsName("NOT")) {
    Advance();
    // Here NOT is a plain complement. A NOT that begins a term of a style does not get this far,
    // because Style handles it.
    value = ~Unary();
  } else if (IsPunct('+')) {
    Advance();
    value = Unary();
  } else {
    value = Primary();
  }
  --depth_;
  return value;
}

uint32_t RcParser::Primary() {
  if (tok_.kind == TokenKind::kNumber) {
    // Copied before Advance replaces the token.
    const uint32_t value = tok_.number;
    Advance();
    return value;
  }
  if (IsPunct('(')) {
    Advance();
    const uint32_t value = Expr();
    Expect(')', "to close '('");
    return value;
  }
  // Macros have been replaced by the time the script is read, so a name left where a number
  // belongs gets a hint of its own.
  if (tok_.kind == TokenKind::kName) Fail("'" + tok_.spelling + "' is not a number (an undefined macro?)");
  Fail("expected a number, found " + Describe());
}

// A style: terms joined by '|', applied in order onto `base`; a term `NOT x` clears x's bits, any other
// term sets its bits. So "WS_TABSTOP | NOT WS_VISIBLE" adds a tab stop to a statement's defaults and takes
// WS_VISIBLE away.
uint32_t RcParser::Style(uint32_t base) {
  uint32_t style = base;
  for (;;) {
    if (IsName("NOT")) {
      Advance();
      // Clears bits that the base or earlier terms have set. With base 7, `NOT 2 | 8` goes from 7
      // to 5 and then to 13.
      style &= ~Unary();
    } else {
      // AndExpr and not Expr, which would swallow the following '|' terms and turn a later NOT
      // into a complement that sets bits. Inside parentheses Expr does apply.
      style |= AndExpr();
    }
    if (!IsPunct('|')) return style;
    Advance();
  }
}

int16_t RcParser::Coordinate(std::string_view what) {
  const Token at = tok_;
  // Read as signed, so -5, which Expr returns as 0xFFFFFFFB, is -5 again. The range check then
  // makes the narrowing to 16 bits lossless.
  const auto value = static_cast<int32_t>(Expr());
  if (value < -32768 || value > 32767) {
    FailAt(at, std::string(what) + " " + std::to_string(value) + " is out of range (-32768..32767)");
  }
  return static_cast<int16_t>(value);
}

uint32_t RcParser::Ranged(std::string_view what, uint32_t max) {
  // Remembers the first token of the expression, so the error names the line where the value
  // starts even if it runs on.
  const Token at = tok_;
  const uint32_t value = Expr();
  // One unsigned comparison covers both ends: -1 arrives as 0xFFFFFFFF, exceeds the limits used
  // here, and is printed as -1 by Signed.
  if (value > max) {
    FailAt(at, std::string(what) + " " + Signed(value) + " is out of range (0.." + std::to_string(max) + ")");
  }
  return value;
}

}  // namespace standin::rc
