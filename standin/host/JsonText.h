// JSON values as the stand-in's files hold them (documents, registry files): read from a file's text, or made
// by a writer, and written as a text.
//
// A text is read as JSON is (RFC 8259), and exactly as the files' readers have always taken it:
// - a UTF-8 byte order mark at the very start is skipped; blanks are spaces, tabs, line feeds and returns; a
//   zero byte after the value ends the text (what follows it is not read);
// - a text is UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) with no control character
//   unescaped; "\u" escapes give surrogate pairs whole (a lone one is refused), "\u0000" is taken;
// - a number with no fraction or exponent is a whole number: unsigned when it has no minus sign, signed when
//   it has one ("-0" too), each while it fits 64 bits; every other number is a double, and one beyond any
//   double (5e2909) is refused;
// - an object keeps its members in the order of the text; a name given twice keeps its first place and its
//   last value.
// Lists and objects may nest as deep as a text goes: neither reading nor freeing a value recurses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace standin {

class Json {
 public:
  enum class Kind : uint8_t { kNull, kBool, kInteger, kUnsigned, kFloat, kText, kList, kObject };
  using Member = std::pair<std::string, Json>;

  Json() noexcept {}
  Json(std::nullptr_t) noexcept {}
  Json(bool value) noexcept : kind_(Kind::kBool) { bool_ = value; }
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Json(T value) noexcept {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::kInteger;
      integer_ = value;
    } else {
      kind_ = Kind::kUnsigned;
      unsigned_ = value;
    }
  }
  Json(double value) noexcept : kind_(Kind::kFloat) { float_ = value; }
  Json(std::string text) noexcept : kind_(Kind::kText) { new (&text_) std::string(std::move(text)); }
  Json(const char* text) : Json(std::string(text)) {}
  static Json List(std::initializer_list<Json> items = {});
  template <typename T>
  static Json List(const std::vector<T>& items) {
    Json list = List();
    list.items_.reserve(items.size());
    for (const T& item : items) list.items_.emplace_back(item);
    return list;
  }
  static Json Object(std::initializer_list<Member> members = {});

  Json(const Json& other);
  Json(Json&& other) noexcept;
  Json& operator=(const Json& other);
  Json& operator=(Json&& other) noexcept;
  ~Json();

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::kNull; }
  bool IsBool() const { return kind_ == Kind::kBool; }
  bool IsNumber() const {
    return kind_ == Kind::kInteger || kind_ == Kind::kUnsigned || kind_ == Kind::kFloat;
  }
  bool IsText() const { return kind_ == Kind::kText; }
  bool IsList() const { return kind_ == Kind::kList; }
  bool IsObject() const { return kind_ == Kind::kObject; }

  // The value each kind holds (false, 0 or empty for a value of another kind).
  bool Bool() const { return kind_ == Kind::kBool && bool_; }
  int64_t Integer() const { return kind_ == Kind::kInteger ? integer_ : 0; }
  uint64_t Unsigned() const { return kind_ == Kind::kUnsigned ? unsigned_ : 0; }
  double Float() const { return kind_ == Kind::kFloat ? float_ : 0; }
  const std::string& Text() const;

  // A list's items (none for another kind); Add appends one to a list (a null becomes an empty list first).
  const std::vector<Json>& Items() const;
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  const Json& operator[](std::size_t index) const { return Items()[index]; }
  Json& Add(Json item);
  std::vector<Json>::const_iterator begin() const { return Items().begin(); }
  std::vector<Json>::const_iterator end() const { return Items().end(); }

  // An object's members, in order (none for another kind). Find answers none for a name it lacks; Set puts
  // a member of an object in place of the one of that name, or at the end (a null becomes an empty object
  // first).
  const std::vector<Member>& Members() const;
  const Json* Find(std::string_view name) const;
  Json* Find(std::string_view name);
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  const Json& At(std::string_view name) const;  // a member it has (std::out_of_range for one it lacks)
  Json& Set(std::string_view name, Json value);
  bool Erase(std::string_view name);

  // Equal kinds and values; numbers compare by their value whatever their kind; members in order.
  bool operator==(const Json& other) const;
  bool operator!=(const Json& other) const { return !(*this == other); }

  // The value as a JSON text without blanks ({"count":2,"time":"4/4"}); a text escapes '"', '\' and the
  // control characters (\n, \u001f ...) and keeps every other character as it is.
  std::string Dump() const;
  void Dump(std::string* out) const;

 private:
  friend class JsonReader;
  // Makes a null value an empty value of a kind.
  void Become(Kind kind);
  // Frees what the value holds (its lists and objects one at a time), leaving a null.
  void Clear() noexcept;
  // Takes what `other` holds, leaving it null; this value holds nothing.
  void TakeFrom(Json& other) noexcept;
  bool HasChildren() const {
    return (kind_ == Kind::kList && !items_.empty()) || (kind_ == Kind::kObject && !members_.empty());
  }
  bool HasGrandchildren() const;
  // Moves the children that hold lists or objects with something in them into `pending`.
  void TakeChildren(std::vector<Json>* pending);

  Kind kind_ = Kind::kNull;
  // What the kind holds; a text, a list or an object is made and freed with the value.
  union {
    bool bool_;
    int64_t integer_;
    uint64_t unsigned_ = 0;
    double float_;
    std::string text_;
    std::vector<Json> items_;
    std::vector<Member> members_;
  };
};

// Where and why a text is not JSON: the byte it stops being JSON at (from 0) and what was wanted there.
struct JsonFault {
  std::size_t at = 0;
  std::string why;
};

// `text` read as one JSON value into `out`; false, with the fault, when it is not JSON.
bool ReadJson(std::string_view text, Json* out, JsonFault* fault);

// A text as JSON writes it, quotes included ("\"a\\tb\"").
void AppendJsonText(std::string_view text, std::string* out);

}  // namespace standin
