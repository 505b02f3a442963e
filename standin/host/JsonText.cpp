/*
 * Builds, changes, compares, writes and reads JSON values kept in a tagged union, where kind_ says
 * which member is live and so which one has to be destroyed. Become, TakeFrom and Clear carry the
 * union from one kind to another, and the constructors, assignments and editing methods rest on
 * them. ReadJson empties its target and hands it to a JsonReader, which walks the text once and
 * fills the tree through pointers to null slots, keeping its own stack of open lists and objects.
 * The first thing that does not fit stops the reading and is noted as a fault. Dump goes the other
 * way, appending a value and what it holds to one string.
 */
#include "standin/host/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace standin {

// --- values ---

namespace {
// Text, Items and Members return references, so a value of another kind needs something lasting to
// refer to: these shared empties.
const std::string kNoText;
const std::vector<Json> kNoItems;
const std::vector<Json::Member> kNoMembers;
}  // namespace

Json Json::List(std::initializer_list<Json> items) {
  Json list;
  list.Become(Kind::kList);
  list.items_.assign(items.begin(), items.end());
  return list;
}

// Members go in through Set, so a name given twice keeps its first place and takes its last value.
Json Json::Object(std::initializer_list<Member> members) {
  Json object;
  object.Become(Kind::kObject);
  for (const Member& member : members) object.Set(member.first, member.second);
  return object;
}

// The value must be null on entry: a string or vector already live in the union would be
// overwritten without being destroyed. The kinds with nothing to construct start as zero bits,
// which read as false or 0.
void Json::Become(Kind kind) {
  switch (kind) {
    case Kind::kText:
      new (&text_) std::string();
      break;
    case Kind::kList:
      new (&items_) std::vector<Json>();
      break;
    case Kind::kObject:
      new (&members_) std::vector<Member>();
      break;
    default:
      unsigned_ = 0;
  }
  kind_ = kind;
}

// Moving out of a string or vector leaves an empty one still alive in `other`, and a union
// destroys nothing by itself, so it is destroyed here before `other` is marked null. Without that
// mark, the destructor of `other` would destroy it a second time.
void Json::TakeFrom(Json& other) noexcept {
  switch (other.kind_) {
    case Kind::kText:
      new (&text_) std::string(std::move(other.text_));
      other.text_.~basic_string();
      break;
    case Kind::kList:
      new (&items_) std::vector<Json>(std::move(other.items_));
      other.items_.~vector();
      break;
    case Kind::kObject:
      new (&members_) std::vector<Member>(std::move(other.members_));
      other.members_.~vector();
      break;
    default:
      // A bool, a whole number and a double share these 8 bytes, so one copy carries whichever is
      // held.
      unsigned_ = other.unsigned_;
  }
  kind_ = other.kind_;
  other.kind_ = Kind::kNull;
  other.unsigned_ = 0;
}

Json::Json(const Json& other) : kind_(other.kind_) {
  switch (kind_) {
    case Kind::kText:
      new (&text_) std::string(other.text_);
      break;
    case Kind::kList:
      new (&items_) std::vector<Json>(other.items_);
      break;
    case Kind::kObject:
      new (&members_) std::vector<Member>(other.members_);
      break;
    default:
      unsigned_ = other.unsigned_;
  }
}

Json::Json(Json&& other) noexcept {
  TakeFrom(other);
}

Json& Json::operator=(const Json& other) {
  // The copy is made in full before this value lets go of anything. A copy that throws leaves this
  // value as it was, and `other` may be a part of it.
  if (this != &other) *this = Json(other);
  return *this;
}

Json& Json::operator=(Json&& other) noexcept {
  if (this == &other) return *this;
  Json taken(std::move(other));  // first, for `other` may be within this value
  Clear();
  TakeFrom(taken);
  return *this;
}

// True when a child is itself a list or object with something in it: [[1]] has grandchildren,
// while [[], 1] has none.
bool Json::HasGrandchildren() const {
  if (kind_ == Kind::kList) {
    for (const Json& item : items_)
      if (item.HasChildren()) return true;
  } else if (kind_ == Kind::kObject) {
    for (const Member& member : members_)
      if (member.second.HasChildren()) return true;
  }
  return false;
}

// Moving a child out leaves a null in its place, so the vector destroyed later finds nothing deep
// there. With [[[[1]]]], the outermost list gives up its one item, because that item's own child
// holds a list that is not empty.
void Json::TakeChildren(std::vector<Json>* pending) {
  // A child whose own children hold nothing is freed in place, two levels down at most.
  if (kind_ == Kind::kList) {
    for (Json& item : items_)
      if (item.HasGrandchildren()) pending->push_back(std::move(item));
  } else if (kind_ == Kind::kObject) {
    for (Member& member : members_)
      if (member.second.HasGrandchildren()) pending->push_back(std::move(member.second));
  }
}

void Json::Clear() noexcept {
  if (HasChildren()) {
    // The lists and objects within are freed one at a time, each once its own are taken out of it: a text
    // may nest them far deeper than the stack goes.
    std::vector<Json> pending;
    TakeChildren(&pending);
    while (!pending.empty()) {
      // Moved out before the pop, and into a local, because TakeChildren may grow `pending` and so
      // move its elements. At the end of the turn `last` is destroyed with only shallow children
      // left, so the destructors nest a few calls deep however deep the value was.
      Json last = std::move(pending.back());
      pending.pop_back();
      last.TakeChildren(&pending);
    }
  }
  switch (kind_) {
    case Kind::kText:
      text_.~basic_string();
      break;
    case Kind::kList:
      items_.~vector();
      break;
    case Kind::kObject:
      members_.~vector();
      break;
    default:
      break;
  }
  // A cleared value is a proper null again: TakeFrom or Become can fill it, and a second Clear
  // finds nothing to destroy.
  kind_ = Kind::kNull;
  unsigned_ = 0;
}

Json::~Json() {
  Clear();
}

const std::string& Json::Text() const {
  return kind_ == Kind::kText ? text_ : kNoText;
}

const std::vector<Json>& Json::Items() const {
  return kind_ == Kind::kList ? items_ : kNoItems;
}

const std::vector<Json::Member>& Json::Members() const {
  return kind_ == Kind::kObject ? members_ : kNoMembers;
}

std::size_t Json::Size() const {
  return kind_ == Kind::kObject ? members_.size() : kind_ == Kind::kList ? items_.size() : 0;
}

// The reference returned points into the list's vector, so a later Add may leave it dangling when
// the vector grows.
Json& Json::Add(Json item) {
  if (kind_ == Kind::kNull) Become(Kind::kList);
  if (kind_ != Kind::kList) throw std::logic_error("an item added to a JSON value that is no list");
  items_.push_back(std::move(item));
  return items_.back();
}

// Looks through the members from the first on, so its cost grows with their number. The pointer
// holds until the object gains or loses a member.
const Json* Json::Find(std::string_view name) const {
  for (const Member& member : Members())
    if (member.first == name) return &member.second;
  return nullptr;
}

Json* Json::Find(std::string_view name) {
  // Casting const away is allowed here since this overload runs only on a value that is not const.
  return const_cast<Json*>(static_cast<const Json*>(this)->Find(name));
}

const Json& Json::At(std::string_view name) const {
  const Json* member = Find(name);
  if (!member) throw std::out_of_range("no member \"" + std::string(name) + "\"");
  return *member;
}

// `value` comes in by value, so a copy of a part of this same object is complete before the vector
// can grow and move that part. As with Add, the reference returned may not outlive the next new
// member.
Json& Json::Set(std::string_view name, Json value) {
  if (kind_ == Kind::kNull) Become(Kind::kObject);
  if (kind_ != Kind::kObject) throw std::logic_error("a member set in a JSON value that is no object");
  if (Json* kept = Find(name)) return *kept = std::move(value);
  members_.emplace_back(std::string(name), std::move(value));
  return members_.back().second;
}

bool Json::Erase(std::string_view name) {
  if (kind_ != Kind::kObject) return false;
  for (auto it = members_.begin(); it != members_.end(); ++it)
    if (it->first == name) {
      // One removal is enough, since Set and the reader keep names unique. The members after it
      // move up one place and keep their order.
      members_.erase(it);
      return true;
    }
  return false;
}

bool Json::operator==(const Json& other) const {
  if (IsNumber() && other.IsNumber()) {
    // Whole numbers of the same kind are equal exactly when their 64 bits are, so the unsigned
    // view serves signed ones too. Doubles need their own comparison: 0.0 equals -0.0 though the
    // bits differ, and NaN equals nothing.
    if (kind_ == other.kind_)
      return kind_ == Kind::kFloat ? float_ == other.float_ : unsigned_ == other.unsigned_;
    // With a double on either side both are compared as doubles, so 2 equals 2.0.
    if (kind_ == Kind::kFloat || other.kind_ == Kind::kFloat) {
      const double a = kind_ == Kind::kFloat     ? float_
                       : kind_ == Kind::kInteger ? double(integer_)
                                                 : double(unsigned_);
      const double b = other.kind_ == Kind::kFloat     ? other.float_
                       : other.kind_ == Kind::kInteger ? double(other.integer_)
                                                       : double(other.unsigned_);
      return a == b;
    }
    const int64_t signedOne = kind_ == Kind::kInteger ? integer_ : other.integer_;
    const uint64_t unsignedOne = kind_ == Kind::kUnsigned ? unsigned_ : other.unsigned_;
    // The sign is checked before the cast, for -1 cast to unsigned is 18446744073709551615 and
    // would equal that number.
    return signedOne >= 0 && static_cast<uint64_t>(signedOne) == unsignedOne;
  }
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::kBool:
      return bool_ == other.bool_;
    case Kind::kText:
      return text_ == other.text_;
    case Kind::kList:
      return items_ == other.items_;
    case Kind::kObject:
      // Pairs are compared place by place, so {"a":1,"b":2} and {"b":2,"a":1} differ.
      return members_ == other.members_;
    default:
      // Only two nulls get here: numbers were settled above, and the other kinds have their own
      // cases.
      return true;
  }
}

// --- writing ---

void AppendJsonText(std::string_view text, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  out->push_back('"');
  std::size_t plain = 0;  // the start of the characters not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up count as large and stay plain. As a signed char they
    // would be negative and pass for control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out->append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out->append("\\\"");
        break;
      case '\\':
        out->append("\\\\");
        break;
      case '\b':
        out->append("\\b");
        break;
      case '\f':
        out->append("\\f");
        break;
      case '\n':
        out->append("\\n");
        break;
      case '\r':
        out->append("\\r");
        break;
      case '\t':
        out->append("\\t");
        break;
      default:
        // Only control characters below 0x20 are left here, so the first two hex digits are 00.
        // Byte 0x1F gives 1 from its high half and f from its low one.
        out->append("\\u00");
        out->push_back(kHex[c >> 4]);
        out->push_back(kHex[c & 0xF]);
    }
  }
  out->append(text.data() + plain, text.size() - plain);
  out->push_back('"');
}

namespace {

template <typename T>
void AppendNumber(T value, std::string* out) {
  // The longest numbers, -9223372036854775808 and 18446744073709551615, take 20 characters, so
  // to_chars has room and its error code needs no check. It writes no closing zero, hence the
  // append by range.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, end);
}

}  // namespace

void Json::Dump(std::string* out) const {
  switch (kind_) {
    case Kind::kNull:
      out->append("null");
      return;
    case Kind::kBool:
      out->append(bool_ ? "true" : "false");
      return;
    case Kind::kInteger:
      AppendNumber(integer_, out);
      return;
    case Kind::kUnsigned:
      AppendNumber(unsigned_, out);
      return;
    // NaN and the infinities come out as null, which is what the library writes for numbers JSON
    // cannot express.
    case Kind::kFloat:
      // The shortest digits that read back as the same double, in the form the files' texts have always
      // shown (1.0, 1e+300, 1.5e-07): the JSON library's own.
      out->append(nlohmann::json(float_).dump());
      return;
    case Kind::kText:
      AppendJsonText(text_, out);
      return;
    case Kind::kList:
      out->push_back('[');
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) out->push_back(',');
        items_[i].Dump(out);
      }
      out->push_back(']');
      return;
    case Kind::kObject:
      out->push_back('{');
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i) out->push_back(',');
        AppendJsonText(members_[i].first, out);
        out->push_back(':');
        members_[i].second.Dump(out);
      }
      out->push_back('}');
      return;
  }
}

std::string Json::Dump() const {
  std::string out;
  Dump(&out);
  return out;
}

// --- reading ---

class JsonReader {
 public:
  // The text is viewed and not copied, so it must outlive the reader. `fault` may be null when the
  // reason isn't wanted.
  JsonReader(std::string_view text, JsonFault* fault) : text_(text), fault_(fault) {}

  // Each turn of the outer loop reads one value or opens one container, and the inner loop then
  // closes containers until a comma asks for more. For [1,[2]] the outer list opens, 1 is read,
  // the comma gives a second slot, the inner list opens, 2 is read, and the two brackets empty
  // `open`. The root must be null on entry, and a reader serves for one text, as its position
  // isn't reset.
  bool Read(Json* root) {
    if (!text_.empty() && Byte(0) == 0xEF) {
      if (text_.size() < 3 || Byte(1) != 0xBB || Byte(2) != 0xBF) return Fail(0, "a whole byte order mark");
      at_ = 3;
    }
    // The lists and objects not yet closed, innermost last. Each is an item or member of the one before it,
    // which grows only once it is closed, so the pointers stay good.
    std::vector<Json*> open;
    Json* slot = root;  // where the next value goes
    for (;;) {
      const Step step = Value(&slot, &open);
      if (step == Step::kFailed) return false;
      // The new container's first slot is already in `slot`, so no comma or closing bracket is
      // looked for yet.
      if (step == Step::kOpened) continue;
      // After a value: the next item or member of the innermost open list or object, or its end.
      for (;;) {
        SkipBlanks();
        // A zero byte ends the text where a value could go on (the files' readers have always stopped there).
        if (open.empty()) return Peek() <= 0 || Fail(at_, "the end of the text");
        Json& container = *open.back();
        const bool list = container.IsList();
        if (Peek() == (list ? ']' : '}')) {
          ++at_;
          open.pop_back();
          continue;
        }
        if (Peek() != ',') return Fail(at_, list ? "',' or ']'" : "',' or '}'");
        ++at_;
        // The comma is already taken, so a value must follow: in [1,] the new slot meets ']' and
        // the reading fails with "a value" expected.
        slot = list ? NextItem(container) : NextMember(container);
        if (!slot) return false;
        break;
      }
    }
  }

 private:
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }
  // An int, so that the end of the text (-1) differs from each possible byte, a zero byte and 0xFF
  // included.
  int Peek() const { return at_ < text_.size() ? Byte(at_) : -1; }
  // Answers false so that a caller can report and give up in one statement. Reading stops at the
  // first fault, so none is written over by a later one.
  bool Fail(std::size_t at, const char* wanted) {
    if (fault_) *fault_ = {at, std::string("expected ") + wanted};
    return false;
  }
  void SkipBlanks() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  static Json* NextItem(Json& list) { return &list.items_.emplace_back(); }

  // A member's name and colon; the member's value goes into the answer (none when they are wrong).
  Json* NextMember(Json& object) {
    SkipBlanks();
    std::string name;
    if (Peek() != '"') {
      Fail(at_, "a member's name");
      return nullptr;
    }
    if (!String(&name)) return nullptr;
    SkipBlanks();
    if (Peek() != ':') {
      Fail(at_, "':'");
      return nullptr;
    }
    ++at_;
    // A repeated name has its old value emptied first, since Value fills only null slots.
    // {"a":1,"b":2,"a":3} ends as a = 3, then b = 2.
    if (Json* kept = object.Find(name)) {
      *kept = Json();
      return kept;
    }
    return &object.members_.emplace_back(std::move(name), Json()).second;
  }

  enum class Step { kFailed, kRead, kOpened };

  // One value into `*slot`. A list or an object that isn't empty is left open (kOpened), with `*slot` its
  // first item's or member's place.
  Step Value(Json** slot, std::vector<Json*>* open) {
    SkipBlanks();
    Json& value = **slot;
    bool read = false;
    switch (Peek()) {
      case '{':
      case '[': {
        const bool list = Peek() == '[';
        ++at_;
        value.Become(list ? Json::Kind::kList : Json::Kind::kObject);
        SkipBlanks();
        // An empty list or object is finished at once and never goes on `open`, so it counts as a
        // value read.
        if (Peek() == (list ? ']' : '}')) {
          ++at_;
          return Step::kRead;
        }
        // Most objects of the files have a few members: room for them at once spares their moves.
        if (!list) value.members_.reserve(5);
        // `value` goes on the stack before its first slot is asked for. Its address stays good
        // because the container around it gains nothing until this one is closed.
        open->push_back(&value);
        *slot = list ? NextItem(value) : NextMember(value);
        return *slot ? Step::kOpened : Step::kFailed;
      }
      case '"':
        value.Become(Json::Kind::kText);
        read = String(&value.text_);
        break;
      case 't':
      case 'f': {
        const bool yes = Peek() == 't';
        read = Literal(yes ? "true" : "false");
        value.kind_ = Json::Kind::kBool;
        value.bool_ = yes;
        break;
      }
      case 'n':
        // Nothing is stored, as the slot is null already.
        read = Literal("null");
        break;
      // Whatever starts no other value is tried as a number, so a stray character or the end of
      // the text is reported as "a value" expected.
      default:
        read = Number(&value);
    }
    return read ? Step::kRead : Step::kFailed;
  }

  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Fail(at_, "a literal (true, false or null)");
    at_ += word.size();
    return true;
  }

  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  // Goes over the number's grammar first and converts it after, so that strtod sees only what JSON
  // allows and not forms such as hex or "inf". A leading 0 stands alone: in 01 the number ends
  // after the 0, and the 1 is then refused by Read.
  bool Number(Json* slot) {
    const std::size_t start = at_;
    const bool negative = Peek() == '-';
    if (negative) ++at_;
    if (Peek() == '0')
      ++at_;
    else if (!Digits())
      return Fail(at_, "a value");
    bool whole = true;
    if (Peek() == '.') {
      ++at_;
      whole = false;
      if (!Digits()) return Fail(at_, "a digit after '.'");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      whole = false;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digits()) return Fail(at_, "a digit in the exponent");
    }
    if (whole) {
      // Whole numbers that fit 64 bits stay whole; past them they are doubles.
      uint64_t magnitude = 0;
      bool fits = true;
      for (std::size_t i = start + (negative ? 1 : 0); i < at_ && fits; ++i) {
        const auto digit = static_cast<uint64_t>(text_[i] - '0');
        // Tests before multiplying whether the next digit still fits. After 1844674407370955161 a
        // 5 fits, giving the largest 64-bit number, but a 6 does not. The loop then stops, and the
        // wrapped magnitude goes unused.
        fits = magnitude <= (UINT64_MAX - digit) / 10;
        magnitude = magnitude * 10 + digit;
      }
      if (fits && !negative) {
        slot->kind_ = Json::Kind::kUnsigned;
        slot->unsigned_ = magnitude;
        return true;
      }
      // The negative side reaches one further than the positive: -9223372036854775808 stays whole,
      // and -9223372036854775809 goes on to become a double.
      if (fits && magnitude <= uint64_t{1} << 63) {
        slot->kind_ = Json::Kind::kInteger;
        // 2^63 does not fit int64_t as a positive number, so it can't be cast and then negated
        // like the others.
        slot->integer_ = magnitude == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(magnitude);
        return true;
      }
    }
    // strtod needs a closing zero, which a view into the middle of the text doesn't have.
    const std::string number(text_.substr(start, at_ - start));
    const double value = std::strtod(number.c_str(), nullptr);
    // A number too large comes back from strtod as infinity and is refused at its first character.
    // One too small to hold comes back as zero or close to it and is taken.
    if (!std::isfinite(value)) return Fail(start, "a number within the range of a double");
    slot->kind_ = Json::Kind::kFloat;
    slot->float_ = value;
    return true;
  }

  // Four hex digits of a "\u" escape; -1 when they aren't.
  int Unit() {
    // The position is at most the text's size here, so the unsigned subtraction can't wrap. It
    // moves on only once all four digits are good, so a fault points just after the "u".
    if (text_.size() - at_ < 4) return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_ + static_cast<std::size_t>(i)];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    at_ += 4;
    return unit;
  }

  // The first byte tells the length and takes the top bits, and each byte after it takes six more.
  // E9 gives C3 A9, and 20AC gives E2 82 AC.
  static void AppendUtf8(uint32_t c, std::string* out) {
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  // Called just after the backslash. When the text ends there, Peek gives -1 and the default case
  // reports the end of the text as the place of the fault.
  bool Escape(std::string* out) {
    const int c = Peek();
    ++at_;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out->push_back(static_cast<char>(c));
        return true;
      case 'b':
        out->push_back('\b');
        return true;
      case 'f':
        out->push_back('\f');
        return true;
      case 'n':
        out->push_back('\n');
        return true;
      case 'r':
        out->push_back('\r');
        return true;
      case 't':
        out->push_back('\t');
        return true;
      case 'u': {
        const int first = Unit();
        if (first < 0) return Fail(at_, "four hex digits after \\u");
        uint32_t c32 = static_cast<uint32_t>(first);
        if (first >= 0xDC00 && first <= 0xDFFF) return Fail(at_, "a high surrogate before a low one");
        if (first >= 0xD800 && first <= 0xDBFF) {
          if (text_.substr(at_, 2) != "\\u") return Fail(at_, "a low surrogate after a high one");
          at_ += 2;
          const int second = Unit();
          if (second < 0) return Fail(at_, "four hex digits after \\u");
          if (second < 0xDC00 || second > 0xDFFF) return Fail(at_, "a low surrogate after a high one");
          // Each half gives ten bits, counted from 0x10000. D83D and DE00 give 0x10000 + 0xF400 +
          // 0x200 = 0x1F600.
          c32 = 0x10000 + ((c32 - 0xD800) << 10) + (static_cast<uint32_t>(second) - 0xDC00);
        }
        AppendUtf8(c32, out);
        return true;
      }
      default:
        return Fail(at_ - 1, "an escape (\\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t or \\u)");
    }
  }

  // The bytes after a lead byte of UTF-8: their count and the range of the first (the others are 80..BF).
  bool Continuation(std::size_t count, unsigned char low, unsigned char high) {
    if (text_.size() - at_ < count) return Fail(at_, "UTF-8");
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char c = Byte(at_ + i);
      if (c < (i == 0 ? low : 0x80) || c > (i == 0 ? high : 0xBF)) return Fail(at_ + i, "UTF-8");
    }
    at_ += count;
    return true;
  }

  // Called with the position on the opening quote, and appends to `out` without clearing it. Plain
  // ASCII is copied in runs, and an escape, a character of several bytes, the closing quote or a
  // fault ends a run.
  bool String(std::string* out) {
    ++at_;  // the opening quote
    for (;;) {
      const std::size_t plain = at_;
      while (at_ < text_.size()) {
        const unsigned char c = Byte(at_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++at_;
      }
      out->append(text_.data() + plain, at_ - plain);
      if (at_ == text_.size()) return Fail(at_, "a closing quote");
      const unsigned char c = Byte(at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        ++at_;
        if (!Escape(out)) return false;
        continue;
      }
      if (c < 0x20) return Fail(at_, "no control character in a text");
      // The lead byte decides how many bytes follow and how the first of them is narrowed. After
      // E0 and F0 low values would be overlong forms, after ED high ones would be surrogates, and
      // after F4 high ones would pass U+10FFFF. C0, C1, F5 and up, and a stray 80..BF start no
      // character.
      const std::size_t lead = at_++;
      bool ok = false;
      if (c >= 0xC2 && c <= 0xDF)
        ok = Continuation(1, 0x80, 0xBF);
      else if (c == 0xE0)
        ok = Continuation(2, 0xA0, 0xBF);
      else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        ok = Continuation(2, 0x80, 0xBF);
      else if (c == 0xED)
        ok = Continuation(2, 0x80, 0x9F);
      else if (c == 0xF0)
        ok = Continuation(3, 0x90, 0xBF);
      else if (c >= 0xF1 && c <= 0xF3)
        ok = Continuation(3, 0x80, 0xBF);
      else if (c == 0xF4)
        ok = Continuation(3, 0x80, 0x8F);
      else
        return Fail(lead, "UTF-8");
      if (!ok) return false;
      out->append(text_.data() + lead, at_ - lead);
    }
  }

  std::string_view text_;
  JsonFault* fault_;
  std::size_t at_ = 0;
};

// The old value is freed before reading starts, so `text` must not be a view into `*out`. When the
// reading fails, `*out` keeps what was read before the fault.
bool ReadJson(std::string_view text, Json* out, JsonFault* fault) {
  *out = Json();
  return JsonReader(text, fault).Read(out);
}

}  // namespace standin
