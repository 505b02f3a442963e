/*
 * Turns a document into JSON text and back. Reading goes from the text to a parsed tree, then
 * through ApplyFile: the compact sections are made first, and the lists of raw records are laid
 * over them, so a later step overrides an earlier one. Writing runs the other way and leans on the
 * reader: Sections says what it can compactly, DocumentText applies that to a scratch document,
 * and whatever still differs is added as raw records. Refusals travel as FileError, which points
 * into the parsed tree, so the tree must be alive wherever the message is made. Sections and
 * ApplySections have to agree on each default that is left out of the file.
 */
#include "standin/host/JsonDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "library/host/KivLayoutRecords.h"
#include "standin/host/FrameHolders.h"
#include "standin/host/HexText.h"
#include "standin/host/JsonText.h"
#include "standin/host/JsonValues.h"
#include "standin/host/Layout.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/Staves.h"
#include "standin/rc/RcEncoding.h"

namespace standin {
namespace {

// Sections writes this number and ApplyFile accepts no other, so raising it makes files of the
// earlier number refused.
constexpr int kFormat = 1;
// The most measures a document may have (a view's systems keep the measure after their last in 16 bits).
constexpr int kMostMeasures = kKivMostMeasures;
// The time signatures that the compact sections write: beats and beat durations of 1 to 32767 (the
// others, and composite ones whose record numbers pass that, go into "records" as they are).
constexpr int kMostTimeUnits = 32767;
// 1 << 20 is 1048576 bytes, which a file spells as 2097152 hex digits.
constexpr std::size_t kMostRecordBytes = 1 << 20;

// Shared by the reader, which counts measures as it makes them, and by Sections, which refuses to
// write a count that the reader would not take.
std::string TooManyMeasures() {
  return "more than " + std::to_string(kMostMeasures) + " measures (a document has 1 to " +
         std::to_string(kMostMeasures) + ")";
}

// A mistake in the file, and the value of the file it is in (for the message to say where).
struct FileError : std::runtime_error {
  // The pointer is not owned: it points at a value inside the parsed tree, and Refusal looks that
  // address up to name the place. Null gives a message without a place.
  explicit FileError(const std::string& what, const Json* at = nullptr) : std::runtime_error(what), at(at) {}
  const Json* at;
};

// An object of the file holds only the members it may have: a misspelt member ("musik") would otherwise
// leave out what it holds without a word.
void OnlyMembers(const Json& object, std::initializer_list<const char*> members, std::string_view what) {
  // Refusing a non-object here lets the callers go on to Find, Has and At without testing the type
  // again.
  if (!object.IsObject())
    throw FileError(std::string(what) + " is an object {...}, not " + ValueText(object), &object);
  for (const Json::Member& item : object.Members()) {
    const std::string& name = item.first;
    // The names are compared one by one, and the first unknown member ends the reading with the
    // list of allowed names in the message.
    bool known = false;
    for (const char* member : members) known = known || name == member;
    if (known) continue;
    std::string list;
    for (const char* member : members) list += (list.empty() ? "" : ", ") + std::string(member);
    throw FileError(std::string(what) + " has no member \"" + name + "\" (its members: " + list + ")",
                    &object);
  }
}

// A member that an object (checked by OnlyMembers) must have.
const Json& Member(const Json& object, const char* name, std::string_view what) {
  // A missing member has no value to point at, so the error points at the object that lacks it.
  // The reference returned lives as long as the tree.
  const Json* member = object.Find(name);
  if (!member) throw FileError(std::string(what) + " needs a member \"" + name + "\"", &object);
  return *member;
}

// A value that must be a text, a list or true/false.
const std::string& Text(const Json& value, std::string_view what) {
  // The text is returned by reference into the tree, so a caller that keeps it longer must copy
  // it.
  if (!value.IsText())
    throw FileError(std::string(what) + " is a text \"...\", not " + ValueText(value), &value);
  return value.Text();
}
const Json& List(const Json& value, std::string_view what) {
  if (!value.IsList())
    throw FileError(std::string(what) + " is a list [...], not " + ValueText(value), &value);
  return value;
}
bool Flag(const Json& value, std::string_view what) {
  if (!value.IsBool())
    throw FileError(std::string(what) + " is true or false, not " + ValueText(value), &value);
  return value.Bool();
}

// A whole number of [low, high], checked before it is converted to T.
template <typename T>
T Bounded(const Json& value, int64_t low, int64_t high, std::string_view what) {
  // The conversion to T loses nothing as long as the caller's range fits T. With a range up to
  // 65535, a 70000 in the file is refused here, where a bare cast to 16 bits would have made it
  // 4464.
  const std::optional<int64_t> n = WholeNumberIn(value, low, high);
  if (!n)
    throw FileError(std::string(what) + " is " + WholeNumberRange(low, high) + ", not " + ValueText(value),
                    &value);
  return static_cast<T>(*n);
}

std::string Utf8(const std::u16string& text) {
  return rc::ToUtf8(text);
}
std::u16string Utf16(const Json& value, std::string_view what) {
  std::u16string out;
  // Text checks the type first, so a number here is refused as not being a text, and a text that
  // fails to decode gets the second message.
  if (!rc::DecodeCodePage(Text(value, what), rc::kCodePageUtf8, &out))
    throw FileError(std::string(what) + " is a text of UTF-8", &value);
  return out;
}

// --- tags, keys and bytes ---

std::string TagName(uint32_t tag) {
  std::string text;
  // The characters are taken from the lowest byte up: 0x534F4D53 gives 0x53, 0x4D, 0x4F, 0x53,
  // which is "SMOS".
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
    // One byte that is a space, a control character, a quote, a backslash or above 0x7E turns the
    // whole tag into its hex form, and the characters gathered so far are dropped. The ten
    // characters of that form let ParseTag tell it from a plain tag by length.
    if (c < 0x21 || c > 0x7E || c == '"' || c == '\\') {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", tag);
      return hex;
    }
    text += c;
  }
  return text;
}

uint32_t ParseTag(const Json& value) {
  const std::string text = Text(value, "a record tag");
  // The length decides the form, so a text of four characters that begins with "0x" is still taken
  // as four characters and not as a number.
  if (text.size() == 4) return Tag({text[0], text[1], text[2], text[3], 0});
  if (text.size() == 10 && text.rfind("0x", 0) == 0) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + 2, &end, 16);
    if (*end == 0) return static_cast<uint32_t>(value);
  }
  // Reached for a text of another length, and for a hex form with something other than a digit in
  // it. The pointer is to the JSON value, since the number of the same name lives in the block
  // above.
  throw FileError("a record tag is four characters or 0x and eight hex digits: \"" + text + "\"", &value);
}

Json KeyJson(uint32_t tag, const RecordKey& key) {
  // A record of a tag the host doesn't keep has no key the reader takes: the document is not written.
  const RecordTag* known = FindRecordTag(tag);
  if (!known) throw std::invalid_argument("the host keeps no record " + TagText(tag));
  // The family decides how many numbers are written, and ReadRecordJson passes the same count to
  // KeyOf. A kOther key with cmper1 3 and inci 0 becomes [3, 0]: its cmper2 is not written, while
  // a kDetail key shows all three numbers.
  switch (known->family) {
    case KeyFamily::kOther:
    case KeyFamily::kEntry:
      return Json::List({key.cmper1, key.inci});
    case KeyFamily::kDetail:
      return Json::List({key.cmper1, key.cmper2, key.inci});
    case KeyFamily::kPref:
    case KeyFamily::kStaffPosition:
      return Json::List({key.cmper1});
  }
  return Json::List();
}

Bytes ParseHex(const Json& value) {
  Bytes bytes;
  // A wrong digit and a text past the limit end in the same refusal, so the message names both
  // rules.
  if (!ParseHexText(Text(value, "record bytes"), &bytes, kMostRecordBytes))
    throw FileError("record bytes are whole bytes of hex digits, " + std::to_string(kMostRecordBytes) +
                        " at most",
                    &value);
  return bytes;
}

// Null bytes make the form of the "absent" lists, which name a record by tag and key alone.
Json RecordJson(uint32_t tag, const RecordKey& key, const Bytes* bytes) {
  Json record = Json::Object({{"tag", TagName(tag)}, {"key", KeyJson(tag, key)}});
  if (bytes) record.Set("bytes", HexText(*bytes));
  return record;
}

// A record of the file: its tag, key and (when wanted) bytes, checked against the host's tag table.
struct FileRecord {
  uint32_t tag;
  RecordKey key;
  Bytes bytes;
};

// Used by each of the lists of raw records. The tag is settled first, because its family decides
// the range of the key numbers, how the key is folded and how many bytes are expected.
FileRecord ReadRecordJson(const Json& item, bool withBytes) {
  FileRecord record;
  const Json& tag = Member(item, "tag", "a record");
  record.tag = ParseTag(tag);
  const RecordTag* known = FindRecordTag(record.tag);
  // Records of the kStaffPosition family are refused with the same words as an unknown tag.
  if (!known || known->family == KeyFamily::kStaffPosition)
    throw FileError("the host keeps no record " + TagText(record.tag), &tag);
  const Json& key = List(Member(item, "key", "a record"), "a record's key");
  std::vector<int32_t> numbers;
  // Outside the entry family a number may be written as signed or unsigned 16 bits, hence the
  // range from -32768 to 65535. Entry numbers are wider and may go up to 0x7FFFFFFF.
  for (const Json& n : key)
    numbers.push_back(Bounded<int32_t>(n, -32768, known->family == KeyFamily::kEntry ? 0x7FFFFFFF : 65535,
                                       "a key number of record " + TagText(record.tag)));
  // KeyOf reports a key that it can't make with std::invalid_argument, which knows nothing of the
  // file. It is caught and thrown again so that the message points at the key. An empty list, or
  // one of four numbers or more, takes the same path through the default case.
  try {
    switch (numbers.size()) {
      case 1:
        record.key = KeyOf(record.tag, {numbers[0]});
        break;
      case 2:
        record.key = KeyOf(record.tag, {numbers[0], numbers[1]});
        break;
      case 3:
        record.key = KeyOf(record.tag, {numbers[0], numbers[1], numbers[2]});
        break;
      default:
        throw std::invalid_argument("a key has 1 to 3 numbers");
    }
  } catch (const std::invalid_argument& e) {
    throw FileError(e.what(), &key);
  }
  // Folds both spellings into one key: 65535 and -1 both become -1. Without this the two would
  // count as different records in RecordsNamedOnce and in the store. Entry keys are left alone,
  // since the cast would cut their numbers to 16 bits.
  if (known->family != KeyFamily::kEntry) {
    record.key.cmper1 = static_cast<int16_t>(record.key.cmper1);
    record.key.cmper2 = static_cast<int16_t>(record.key.cmper2);
  }
  if (withBytes) {
    const Json& bytes = Member(item, "bytes", "a record");
    record.bytes = ParseHex(bytes);
    // A stored size of 0 means that the tag has no fixed size to check, so any length within the
    // limit passes.
    if (known->StoredSize() != 0 && record.bytes.size() != known->StoredSize())
      throw FileError("record " + TagText(record.tag) + " has " + std::to_string(known->StoredSize()) + " bytes",
                      &bytes);
  }
  return record;
}

// The records that the lists of records name, so that a record named twice is refused where it stands: a file
// names each record once ("records" with "absent" for the score's, "partRecords" and "viewRecords" with
// "viewAbsent" for a part's), as its writer does; a second naming, with other bytes or the same, would keep
// one of the two without a word.
class RecordsNamedOnce {
 public:
  // The store is part of the name, so one tag and key may stand once in the score, once as a
  // part's version and once in that part's view without a clash.
  enum Store { kScore, kPartVersion, kPartView };
  explicit RecordsNamedOnce(const Json& file) : file_(file) {}
  // Must run before the record is put or dropped, so that a second naming is refused before it
  // changes anything. It uses just the tag and key, and the bytes may be moved away afterwards.
  void Name(Store store, int16_t part, const FileRecord& record, const Json& item) {
    // emplace keeps the first naming when the key is taken, so "at" then leads to the earlier
    // item, whose path goes into the message.
    const auto [at, added] = named_.emplace(std::make_tuple(store, part, record.tag, record.key), &item);
    if (added) return;
    std::string key;
    KeyJson(record.tag, record.key).Dump(&key);
    throw FileError("record " + TagText(record.tag) + " " + key +
                        " is named twice: " + JsonPath(file_, at->second) + " names it too",
                    &item);
  }

 private:
  // The tree is held by reference and its items by address, so this object must not outlive the
  // parsed file.
  const Json& file_;
  std::map<std::tuple<Store, int16_t, uint32_t, RecordKey>, const Json*> named_;
};

// --- the compact sections ---

uint16_t KeyValueOf(const Json& value) {
  const auto sharps = Bounded<int8_t>(value, -7, 7, "a key's sharps (flats below 0)");
  // The sign stays in the low byte: three flats are -3, which becomes 0xFD and then 0x00FD. A
  // direct cast to 16 bits would give 0xFFFD and fill the high byte, where the minor bit lives.
  return static_cast<uint16_t>(static_cast<uint8_t>(sharps));
}

// A measure's key: sharps, {"sharps": n, "minor": true}, or {"value": n} (the host's key value).
uint16_t ReadMeasureKey(const Json& key) {
  // A bare number is the short form for a major key.
  if (!key.IsObject()) return KeyValueOf(key);
  OnlyMembers(key, {"sharps", "minor", "value"}, "a measure's key");
  // A "value" settles the key by itself: the other two members are not looked at when it is there.
  if (const Json* value = key.Find("value")) return Bounded<uint16_t>(*value, 0, 0xFFFF, "a key value");
  const Json* sharps = key.Find("sharps");
  const uint16_t value = sharps ? KeyValueOf(*sharps) : uint16_t{0};
  const Json* minor = key.Find("minor");
  const bool isMinor = minor && Flag(*minor, "a key's minor");
  // Minor is bit 0x100 above the sharps, so {"sharps": -3, "minor": true} gives 0x00FD | 0x100 =
  // 0x01FD.
  return isMinor ? static_cast<uint16_t>(value | 0x100) : value;
}

// The inverse of ReadMeasureKey, picking the shortest form that reads back as the same 16 bits.
Json MeasureKeyJson(uint16_t key) {
  // The cast brings the sign back: the low byte of 0x01FD is 0xFD, which is -3.
  const int sharps = static_cast<int8_t>(key & 0xFF);
  // The sharps form covers a high byte of 0 or 1 with -7 to 7 sharps. Any other key goes out as
  // its raw value: 0x0208 has a high byte of 2 and is written {"value": 520}.
  const bool standard = (key >> 8) <= 1 && sharps >= -7 && sharps <= 7;
  if (!standard) return Json::Object({{"value", key}});
  if (key >> 8) return Json::Object({{"sharps", sharps}, {"minor", true}});
  return Json(sharps);
}

void ReadTime(const Json& time, uint16_t* beats, uint16_t* beatDuration) {
  // The list form gives the beat duration directly in EDU, for durations that no "beats/value" can
  // say, such as [2, 1536].
  if (time.IsList()) {
    if (time.Size() != 2)
      throw FileError("a time signature is [beats, beat duration] or \"beats/value\", not " + ValueText(time),
                      &time);
    *beats = Bounded<uint16_t>(time[0], 1, kMostTimeUnits, "a time signature's beats");
    *beatDuration = Bounded<uint16_t>(time[1], 1, kMostTimeUnits, "a time signature's beat duration (EDU)");
    return;
  }
  if (!time.IsText())
    throw FileError("a time signature is \"beats/value\" or [beats, beat duration], not " + ValueText(time), &time);
  // Two whole numbers, each compared with its range as it is written (a number past 64 bits is taken as the
  // largest), never cut to a narrower type first: "4294967300/4" is no 4/4.
  const std::string& text = time.Text();
  // Parses in place and follows the end pointers. The slash must come straight after the first
  // number, and the second number must reach the end of the text, so "4/4x" and "4 /4" are
  // refused.
  const char* start = text.c_str();
  char* end = nullptr;
  const long long count = std::strtoll(start, &end, 10);
  const bool counted = end != start && *end == '/';
  start = counted ? end + 1 : start;
  const long long value = counted ? std::strtoll(start, &end, 10) : 0;
  // A power of 2 has a single bit set, so value & (value - 1) is 0 for 8 but 4 for 6. The value
  // divides 4096, the EDU of a whole note: "6/8" gives 6 beats of 4096 / 8 = 512.
  if (!counted || end == start || end != text.c_str() + text.size() || count < 1 || count > kMostTimeUnits ||
      value < 1 || value > 64 || (value & (value - 1)) != 0)
    throw FileError("a time signature is \"beats/value\" (beats 1 to " + std::to_string(kMostTimeUnits) +
                        ", a value 1 to 64 that is a power of 2), not \"" + text + "\"",
                    &time);
  *beats = static_cast<uint16_t>(count);
  *beatDuration = static_cast<uint16_t>(4096 / value);
}

Json TimeJson(uint16_t beats, uint16_t beatDuration) {
  // Tries the values 1, 2, 4 and so on up to 64, the ones that ReadTime takes. A duration of 1024
  // matches at 4 and 3 beats become "3/4". A duration of 1536 matches none and falls through to
  // the list form.
  for (int value = 1; value <= 64; value *= 2)
    if (4096 / value == beatDuration) return std::to_string(beats) + "/" + std::to_string(value);
  return Json::List({beats, beatDuration});
}

std::string HexWordText(uint32_t value) {
  // Eight digits and the closing zero are the most that 32 bits need. No leading zeros are
  // written, so 0x0080 becomes "80".
  char text[12];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// A hexadecimal word of the file ("4200"), at most `most`.
uint32_t HexWord(const Json& value, uint32_t most, const char* what) {
  const std::string text = Text(value, what);
  // Checking the length and the digits first means that stoul reads the whole text and has at most
  // 32 bits to hold. It also keeps out a "0x" prefix or a sign, which stoul itself would take.
  if (text.empty() || text.size() > 8 ||
      text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw FileError(std::string(what) + " is not a hexadecimal word", &value);
  const unsigned long n = std::stoul(text, nullptr, 16);
  if (n > most) throw FileError(std::string(what) + " is a hexadecimal word up to " + HexWordText(most), &value);
  return static_cast<uint32_t>(n);
}

// An adjustment of a smart shape's end or piece: [x, y, "flags"].
EDTSmartShapeAdjust ReadAdjust(const Json& value) {
  // All three values are needed even when some are 0. An adjustment that is zero throughout is
  // left out as a member instead.
  if (!value.IsList() || value.Size() != 3)
    throw FileError("an adjustment is [x, y, \"flags\"], not " + ValueText(value), &value);
  return {Bounded<int16_t>(value[0], -32768, 32767, "an adjustment's x"),
          Bounded<int16_t>(value[1], -32768, 32767, "an adjustment's y"),
          static_cast<uint16_t>(HexWord(value[2], 0xFFFF, "an adjustment's flags"))};
}

Json AdjustJson(const EDTSmartShapeAdjust& adjust) {
  return Json::List({int{adjust.x}, int{adjust.y}, HexWordText(adjust.flags)});
}

// SmartShapesJson leaves such an adjustment out, and the reader gets the zeros back from the
// value-initialised shape.
bool IsZero(const EDTSmartShapeAdjust& adjust) {
  return adjust.x == 0 && adjust.y == 0 && adjust.flags == 0;
}

// The "smartShapes" section: each shape with its links, its centre shapes and, for a shape attached to
// entries, the marks on its entries (PutSmartShape).
void ReadSmartShapes(Document& document, const Json& list) {
  for (const Json& item : List(list, "smartShapes")) {
    OnlyMembers(item,
                {"number", "type", "flags", "start", "end", "startAdjust", "startBreak", "endAdjust",
                 "endBreak", "notes", "customLine", "centres"},
                "a smart shape");
    // Zeroed first, so that each optional member left out of the file reads as 0.
    EDTSmartShape shape{};
    // The range starts at 1 and stays within the signed 16 bits of the record key.
    const auto number = Bounded<int16_t>(Member(item, "number", "a smart shape"), 1, 32767, "a smart shape's number");
    shape.type = Bounded<int16_t>(Member(item, "type", "a smart shape"), 0, 32767, "a smart shape's type");
    if (const Json* flags = item.Find("flags"))
      shape.flags = HexWord(*flags, 0xFFFFFFFF, "a smart shape's flags");
    // The last number is a position in EDU or an entry number, depending on the attachment bits of
    // the flags, so it takes the full 32 bits.
    struct End {
      int16_t staff;
      int16_t measure;
      uint32_t where;
    };
    // Checks just the form and the ranges of an end.
    auto readEnd = [](const Json& value) {
      if (!value.IsList() || value.Size() != 3)
        throw FileError("a smart shape's end is [staff, measure, position or entry], not " + ValueText(value),
                        &value);
      return End{Bounded<int16_t>(value[0], 1, 32767, "a smart shape's staff"),
                 Bounded<int16_t>(value[1], 1, 32767, "a smart shape's measure"),
                 Bounded<uint32_t>(value[2], 0, 0xFFFFFFFF, "a smart shape's position")};
    };
    const End start = readEnd(Member(item, "start", "a smart shape"));
    const End end = readEnd(Member(item, "end", "a smart shape"));
    shape.startStaff = start.staff;
    shape.startMeasure = start.measure;
    shape.start = start.where;
    shape.endStaff = end.staff;
    shape.endMeasure = end.measure;
    shape.end = end.where;
    if (const Json* adjust = item.Find("startAdjust")) shape.startAdjust = ReadAdjust(*adjust);
    if (const Json* adjust = item.Find("startBreak")) shape.startBreak = ReadAdjust(*adjust);
    if (const Json* adjust = item.Find("endAdjust")) shape.endAdjust = ReadAdjust(*adjust);
    if (const Json* adjust = item.Find("endBreak")) shape.endBreak = ReadAdjust(*adjust);
    if (const Json* given = item.Find("notes")) {
      // The pair is given together, and a 0 in it stands for an end that is attached to no
      // particular note.
      const Json& notes = *given;
      if (!notes.IsList() || notes.Size() != 2)
        throw FileError("a smart shape's notes are [start, end], not " + ValueText(notes), &notes);
      shape.startAttach = Bounded<uint16_t>(notes[0], 0, 65535, "a note id");
      shape.endAttach = Bounded<uint16_t>(notes[1], 0, 65535, "a note id");
    }
    if (const Json* line = item.Find("customLine"))
      shape.customLine = Bounded<uint16_t>(*line, 0, 65535, "a custom line");
    // Keyed by measure: the file doesn't give the centre shapes numbers of their own.
    std::map<int16_t, EDTCenterShape> centres;
    if (const Json* given = item.Find("centres"))
      for (const Json& centre : List(*given, "a smart shape's centres")) {
        OnlyMembers(centre, {"measure", "start", "end"}, "a centre shape");
        EDTCenterShape record{};
        record.startAdjust = ReadAdjust(Member(centre, "start", "a centre shape"));
        record.endAdjust = ReadAdjust(Member(centre, "end", "a centre shape"));
        centres[Bounded<int16_t>(Member(centre, "measure", "a centre shape"), 1, 32767, "a centre shape's measure")] = record;
      }
    // Tested before PutSmartShape, so that a repeated number is refused while the first shape
    // still stands as it was read.
    if (document.Records().Find(tags::kSmartShape, RecordKey{number, -1, 0}))
      throw FileError("two smart shapes numbered " + std::to_string(number), &item);
    try {
      PutSmartShape(document, shape, centres, number);
    } catch (const std::invalid_argument& e) {
      throw FileError(e.what(), &item);
    }
  }
}

// Whether the "smartShapes" section can say the shape: its measures exist, and so do its entries, each with
// the bit of the marks that the section gives them (an entry the shape starts or ends on that lacks it, as a
// syllable's entry whose mark is a lyric's, goes with the shape into "records" as it stands).
bool SayableShape(const Document& document, const RecordKey& key, const EDTSmartShape& shape) {
  // The lower bounds are those that ReadSmartShapes enforces. A shape outside them, once written
  // to the section, would make the reader refuse the whole file, so it is left to "records", which
  // has no such limits.
  if (key.cmper1 < 1 || key.cmper2 != -1 || key.inci != 0 || shape.type < 0 || shape.startStaff < 1 ||
      shape.endStaff < 1 || shape.startMeasure < 1 || shape.endMeasure < 1 ||
      shape.endMeasure > MeasureCount(document))
    return false;
  // A shape placed by position puts no marks on entries, so there is nothing further to compare.
  if (!(shape.flags & (kShapeEntryAttached | kShapeEntryAttachedOther))) return true;
  const auto marked = [&document](int16_t staff, int16_t measure, uint32_t entry) {
    FrameKey at;
    std::size_t index = 0;
    // The entry has to be in the very staff and measure that the shape names. An entry found
    // nowhere there makes the shape unsayable.
    const Frame* frame = document.Frames().FindEntry(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                                                     entry, &at, &index);
    return frame != nullptr && (frame->entries[index].flags2 & 0x20) != 0;
  };
  // Both ends must pass, since the section marks both. If one end lacked the bit, reading the
  // section back would add a mark that the document doesn't have.
  return marked(shape.startStaff, shape.startMeasure, shape.start) &&
         marked(shape.endStaff, shape.endMeasure, shape.end);
}

// The entries that the "smartShapes" section marks (their second flag word's bit 0x20 comes with the marks).
std::set<uint32_t> EntriesMarkedBySection(const Document& document) {
  std::set<uint32_t> marked;
  const RecordStore& records = document.Records();
  for (const RecordKey& key : records.Keys(tags::kSmartShape)) {
    // Makes the same choice as SmartShapesJson through SayableShape. The two must stay in step: an
    // entry whose bit is taken off the music needs a shape in the section to put it back.
    const auto shape = ReadRecord<EDTSmartShape>(records, tags::kSmartShape, key);
    if (!shape || !(shape->flags & (kShapeEntryAttached | kShapeEntryAttachedOther)) ||
        !SayableShape(document, key, *shape))
      continue;
    // Copied into a temporary first, because insert takes a reference and a field of a packed
    // record can't be bound to one.
    marked.insert(uint32_t{shape->start});
    marked.insert(uint32_t{shape->end});
  }
  return marked;
}

Json SmartShapesJson(const Document& document) {
  const RecordStore& records = document.Records();
  Json list = Json::List();
  for (const RecordKey& key : records.Keys(tags::kSmartShape)) {
    const auto shape = ReadRecord<EDTSmartShape>(records, tags::kSmartShape, key);
    // A shape skipped here is not lost: DocumentText finds its records missing from the scratch
    // document and writes them out raw.
    if (!shape || !SayableShape(document, key, *shape)) continue;
    Json item = Json::Object({{"number", key.cmper1}, {"type", int{shape->type}}});
    if (shape->flags != 0) item.Set("flags", HexWordText(shape->flags));
    // Each field read by value: the record is packed.
    item.Set("start", Json::List({int{shape->startStaff}, int{shape->startMeasure}, uint32_t{shape->start}}));
    item.Set("end", Json::List({int{shape->endStaff}, int{shape->endMeasure}, uint32_t{shape->end}}));
    const std::pair<const char*, const EDTSmartShapeAdjust*> adjusts[] = {
        {"startAdjust", &shape->startAdjust},
        {"startBreak", &shape->startBreak},
        {"endAdjust", &shape->endAdjust},
        {"endBreak", &shape->endBreak}};
    // Zero adjustments are dropped to keep the file short.
    for (const auto& [name, adjust] : adjusts)
      if (!IsZero(*adjust)) item.Set(name, AdjustJson(*adjust));
    // One attached end is enough to write the pair, and the other end then shows as 0.
    if (shape->startAttach != 0 || shape->endAttach != 0)
      item.Set("notes", Json::List({int{shape->startAttach}, int{shape->endAttach}}));
    if (shape->customLine != 0) item.Set("customLine", int{shape->customLine});
    Json centres = Json::List();
    for (const auto& [measure, number] : SmartShapeLinks(document, static_cast<uint16_t>(key.cmper1))) {
      // A centre number of 0 means that the link in this measure names no centre shape.
      if (number == 0) continue;
      const auto centre = ReadRecord<EDTCenterShape>(records, tags::kCentreShape,
                                                     RecordKey{key.cmper1, static_cast<int16_t>(number), 0});
      // The number of the centre shape is not written, just its measure. If reading the section
      // back gives it another number, the comparison in DocumentText brings the differing records
      // out.
      if (centre)
        centres.Add(Json::Object({{"measure", measure},
                                  {"start", AdjustJson(centre->startAdjust)},
                                  {"end", AdjustJson(centre->endAdjust)}}));
    }
    if (!centres.Empty()) item.Set("centres", std::move(centres));
    list.Add(std::move(item));
  }
  return list;
}

// Makes what the compact sections say (everything but "records", "absent" and "partRecords").
void ApplySections(Document& document, const Json& file) {
  // The order of the sections below matters: staves come before the parts that show them, staves
  // and measures before music, music before the shapes that mark its entries, and the layout comes
  // last.
  RecordStore& records = document.Records();
  if (file.Has("fonts")) {
    // A "fonts" member replaces the whole list. Without one the document keeps the fonts it
    // started with, which is why Sections compares with a new document before writing them.
    document.Fonts().clear();
    for (const Json& font : List(file.At("fonts"), "fonts"))
      document.Fonts().push_back(Utf16(font, "a font name"));
  }
  std::vector<uint16_t> order;
  if (file.Has("staves"))
    for (const Json& staff : List(file.At("staves"), "staves")) {
      if (staff.IsObject()) OnlyMembers(staff, {"id", "name"}, "a staff");
      // A staff is a bare id or an object with an id and a name, and the id is handled alike in
      // both.
      const Json& id = staff.IsObject() ? Member(staff, "id", "a staff") : staff;
      order.push_back(Bounded<uint16_t>(id, 1, 32767, "a staff id"));
      // The staff record is made before the name, so that NameStaff finds a staff to name.
      WriteRecord(records, tags::kStaff, RecordKey{order.back(), -1, 0}, DefaultStaff());
      if (staff.IsObject() && staff.Has("name"))
        NameStaff(document, order.back(), Utf16(staff.At("name"), "a staff's name"));
    }
  // Runs without a "staves" member too, and the score's list is then set to empty.
  SetStaffList(document, 0, order);
  if (file.Has("parts"))
    for (const Json& part : List(file.At("parts"), "parts")) {
      if (part.IsObject()) OnlyMembers(part, {"id", "name", "staves", "measures-per-system"}, "a part");
      const Json& id = part.IsObject() ? Member(part, "id", "a part") : part;
      const int16_t number = Bounded<int16_t>(id, 1, 32767, "a part id");
      // A part that doesn't list its staves shows all of the score's, in the score's order.
      // Sections relies on this when it leaves the member out.
      std::vector<uint16_t> staves = order;
      if (part.IsObject() && part.Has("staves")) {
        staves.clear();
        for (const Json& staff : List(part.At("staves"), "a part's staves")) {
          staves.push_back(Bounded<uint16_t>(staff, 1, 32767, "a staff id"));
          // The offending number itself is blamed, so the message leads to its index in the part's
          // list.
          if (std::find(order.begin(), order.end(), staves.back()) == order.end())
            throw FileError("a part shows a staff that the document doesn't have", &staff);
        }
      }
      const bool named = part.IsObject() && part.Has("name");
      document.AddPart(number, named ? Utf16(part.At("name"), "a part's name") : u"", staves);
      if (part.IsObject() && part.Has("measures-per-system"))
        document.SetMeasuresPerSystem(
            number, Bounded<int>(part.At("measures-per-system"), 1, 999, "measures per system"));
    }
  // Counts the measures made so far, over all runs. The music section uses it below as the number
  // of the last measure.
  int measure = 0;
  if (file.Has("measures"))
    for (const Json& run : List(file.At("measures"), "measures")) {
      OnlyMembers(run, {"count", "time", "key"}, "a run of measures");
      const int count =
          run.Has("count") ? Bounded<int>(run.At("count"), 1, kMostMeasures, "a measure count") : 1;
      // A run without a time is in 4/4: four beats of 1024 EDU.
      uint16_t beats = 4, beatDuration = 1024;
      if (run.Has("time")) ReadTime(run.At("time"), &beats, &beatDuration);
      EDTMeasureSpec2014 record = DefaultMeasure(beats, beatDuration);
      record.key = run.Has("key") ? ReadMeasureKey(run.At("key")) : 0;
      // Runs follow one another, so counts of 3 and 2 make measures 1 to 3 and then 4 and 5.
      for (int i = 0; i < count; ++i) {
        // Each run's count is within the limit by itself, but several together may pass it, so the
        // sum is tested at each measure before it is written.
        if (++measure > kMostMeasures) throw FileError(TooManyMeasures(), &run);
        WriteRecord(records, tags::kMeasure, RecordKey{measure, -1, 0}, record);
      }
    }
  if (file.Has("keyScales"))
    for (const Json& scale : List(file.At("keyScales"), "keyScales")) {
      OnlyMembers(scale, {"id", "divisions", "steps", "tonalCenter"}, "a key scale");
      const auto id = Bounded<uint16_t>(Member(scale, "id", "a key scale"), 2, 65534, "a key format id");
      const auto divisions =
          Bounded<uint16_t>(Member(scale, "divisions", "a key scale"), 1, 1000, "divisions of the octave");
      std::vector<uint16_t> steps;
      for (const Json& step : List(Member(scale, "steps", "a key scale"), "a key scale's steps"))
        steps.push_back(Bounded<uint16_t>(step, 0, 65535, "a scale step"));
      const uint16_t centre = scale.Has("tonalCenter")
                                  ? Bounded<uint16_t>(scale.At("tonalCenter"), 0, 1000, "a tonal centre")
                                  : uint16_t{0};
      // Rules of the scale beyond these ranges are left to PutKeyScale, whose refusal is tied here
      // to the scale in the file.
      try {
        PutKeyScale(document, id, divisions, steps, centre);
      } catch (const std::invalid_argument& e) {
        throw FileError(e.what(), &scale);
      }
    }
  // Stands after the staves and measures are made and before the first music is put into them.
  EnsureFrameHolders(document);
  if (file.Has("music"))
    for (const Json& cell : List(file.At("music"), "music")) {
      OnlyMembers(cell, {"staff", "measure", "layer", "frame", "entries"}, "a frame of music");
      FrameKey key;
      key.staff = Bounded<uint16_t>(Member(cell, "staff", "a frame of music"), 1, 32767, "a staff");
      key.measure = Bounded<uint16_t>(Member(cell, "measure", "a frame of music"), 1, 32767, "a measure");
      // The file counts layers from 1 and the frame key from 0, so "layer": 2 is key.layer 1 and a
      // missing layer is key.layer 0.
      key.layer = static_cast<uint16_t>(
          (cell.Has("layer") ? Bounded<uint16_t>(cell.At("layer"), 1, 64, "a layer") : uint16_t{1}) - 1);
      // A 0 tells PutMusic that the file gives no frame number, and the range from 1 keeps a file
      // from saying 0 itself.
      const uint16_t number =
          cell.Has("frame") ? Bounded<uint16_t>(cell.At("frame"), 1, 65535, "a frame") : 0;
      // The staff is looked up by its record and the measure by the count above, so measures that
      // are added later through "records" can't hold music from this section.
      if (!records.Find(tags::kStaff, RecordKey{key.staff, -1, 0}) || key.measure > measure)
        throw FileError("music of a staff or measure that the document doesn't have", &cell);
      const Json& entries = Member(cell, "entries", "a frame of music");
      try {
        PutMusic(document, key, Text(entries, "a frame's entries"), number);
      } catch (const std::invalid_argument& e) {
        throw FileError(e.what(), &entries);
      }
    }
  if (file.Has("items"))
    for (const Json& item : List(file.At("items"), "items")) {
      const std::string what = "an item attached to a measure";
      OnlyMembers(item, {"tag", "measure", "staff", "bytes"}, what);
      const uint32_t tag = ParseTag(Member(item, "tag", what));
      // Both tables must know the tag: one says that it attaches to measures, the other how many
      // bytes it has.
      const MeasureItemKind* kind = FindMeasureItemKind(tag);
      const RecordTag* known = FindRecordTag(tag);
      if (!kind || !known)
        throw FileError("no record attached to measures is " + TagText(tag), &item.At("tag"));
      const auto at = Bounded<uint16_t>(Member(item, "measure", what), 1, 32767, "a measure");
      // 0 stands for an item given without a staff, and the range from 1 keeps the two cases
      // apart.
      const uint16_t staff =
          item.Has("staff") ? Bounded<uint16_t>(item.At("staff"), 1, 32767, "a staff") : uint16_t{0};
      const Bytes bytes = ParseHex(Member(item, "bytes", what));
      // The same test as for raw records, where a stored size of 0 leaves the length open.
      if (known->StoredSize() != 0 && bytes.size() != known->StoredSize())
        throw FileError("record " + TagText(tag) + " has " + std::to_string(known->StoredSize()) + " bytes",
                        &item.At("bytes"));
      try {
        PutMeasureItem(document, tag, at, bytes, staff);
      } catch (const std::invalid_argument& e) {
        throw FileError(e.what(), &item);
      }
    }
  if (file.Has("smartShapes")) ReadSmartShapes(document, file.At("smartShapes"));
  // A file that doesn't mention the layout gets it worked out.
  const std::string layout = file.Has("layout") ? Text(file.At("layout"), "layout") : "update";
  // Done after the other sections, so that the layout is made from the finished music, items and
  // shapes.
  if (layout == "update")
    UpdateAllLayouts(document);
  else if (layout != "none")
    throw FileError("layout is \"update\" or \"none\", not \"" + layout + "\"", &file.At("layout"));
}

// Makes everything the file says.
void ApplyFile(Document& document, const Json& file) {
  // The format is tested before the member names, so some other kind of JSON is told that it is no
  // document file and not that one of its members is unknown.
  if (!file.IsObject() || !file.Has("kiv-document") ||
      !WholeNumberIn(file.At("kiv-document"), kFormat, kFormat))
    throw FileError("not a document file of format 1 (\"kiv-document\": 1)");
  OnlyMembers(
      file,
      {"kiv-document", "path", "fonts", "staves", "parts", "measures", "keyScales", "music", "items",
       "smartShapes", "layout", "selection", "records", "absent", "partRecords", "viewRecords", "viewAbsent"},
      "a document");
  // The raw lists below correct what the sections made, so they have to come after them.
  ApplySections(document, file);
  RecordStore& records = document.Records();
  RecordsNamedOnce named(file);
  // "absent" and "records" share the kScore store, so a record can't be both dropped and put by
  // one file.
  if (file.Has("absent"))
    for (const Json& item : List(file.At("absent"), "absent")) {
      OnlyMembers(item, {"tag", "key"}, "an absent record");
      const FileRecord record = ReadRecordJson(item, false);
      named.Name(RecordsNamedOnce::kScore, 0, record, item);
      records.Drop(record.tag, record.key);
    }
  if (file.Has("records"))
    for (const Json& item : List(file.At("records"), "records")) {
      OnlyMembers(item, {"tag", "key", "bytes"}, "a record");
      FileRecord record = ReadRecordJson(item, true);
      named.Name(RecordsNamedOnce::kScore, 0, record, item);
      records.Put(record.tag, record.key, std::move(record.bytes));
    }
  // The two lists of a part's view run through one loop and share the kPartView store, so a record
  // can't stand in both. They differ in whether bytes are wanted and in the last step.
  for (const char* member : {"viewAbsent", "viewRecords"})
    if (file.Has(member))
      for (const Json& item : List(file.At(member), member)) {
        const bool absent = std::string(member) == "viewAbsent";
        if (absent)
          OnlyMembers(item, {"part", "tag", "key"}, "an absent record of a part's layout");
        else
          OnlyMembers(item, {"part", "tag", "key", "bytes"}, "a record of a part's layout");
        FileRecord record = ReadRecordJson(item, !absent);
        const int16_t part = Bounded<int16_t>(Member(item, "part", "a record of a part's layout"), 1, 32767,
                                              "a part id");
        // The part must have been made by the "parts" section, and the tag must be one that a part
        // keeps for itself.
        if ((!IsPerViewTag(record.tag) && !IsPartSpacingTag(record.tag)) || !document.HasPart(part))
          throw FileError(
              "a record of a part's own layout or spacing: a part of the document and a per-view, measure or "
              "beat-chart record",
              &item);
        named.Name(RecordsNamedOnce::kPartView, part, record, item);
        if (absent)
          document.ViewRecords(part).Drop(record.tag, record.key);
        else
          document.ViewRecords(part).Put(record.tag, record.key, std::move(record.bytes));
      }
  if (file.Has("partRecords"))
    for (const Json& item : List(file.At("partRecords"), "partRecords")) {
      OnlyMembers(item, {"part", "tag", "key", "bytes"}, "a part's record");
      FileRecord record = ReadRecordJson(item, true);
      const int16_t part = Bounded<int16_t>(Member(item, "part", "a part's record"), 1, 32767, "a part id");
      // Tested after "records" has been read, so a part's version may rest on a score record that
      // came from that list.
      if (!records.Find(record.tag, record.key))
        throw FileError("a part's version of a record the score lacks", &item);
      named.Name(RecordsNamedOnce::kPartVersion, part, record, item);
      records.Put(record.tag, record.key, std::move(record.bytes), part);
    }
  // Raw measure records bypass the count in ApplySections, so the limit is tested once more on the
  // largest measure number in the store.
  if (records.LargestCmper1(tags::kMeasure) > kMostMeasures)
    throw FileError("more than " + std::to_string(kMostMeasures) + " measures");
  // The times of the entries follow the records read last (tuplets): the frames whose times change are put
  // again.
  std::vector<std::pair<FrameKey, std::vector<EXENTRY>>> retimed;
  std::vector<EXENTRY> entries;
  // Changed frames are gathered first and put after the loop, because putting one while walking
  // the same collection could upset the walk. Comparing the bytes leaves frames whose times
  // already agree untouched.
  for (const auto& [key, frame] : document.Frames().All()) {
    entries = frame.entries;
    Retime(records, entries);
    if (std::memcmp(entries.data(), frame.entries.data(), entries.size() * sizeof(EXENTRY)) != 0)
      retimed.emplace_back(key, std::move(entries));
  }
  for (auto& [key, changed] : retimed) document.Frames().Put(key, std::move(changed));
  // Read last, so that ParseSelection sees the staves, measures and times as the finished document
  // has them.
  if (file.Has("selection")) {
    std::string why;
    auto region = ParseSelection(document, Text(file.At("selection"), "the selection"), &why);
    if (!region) throw FileError(why, &file.At("selection"));
    document.Select(region);
  }
}

Json Sections(const Document& document) {
  const RecordStore& records = document.Records();
  Json file = Json::Object({{"kiv-document", kFormat}, {"path", Utf8(document.Path())}});
  // An empty document that shows the defaults: what equals them is left out, and the reader starts
  // from the same ones.
  const Document fresh(0, u"");
  if (document.Fonts() != fresh.Fonts()) {
    Json& fonts = file.Set("fonts", Json::List());
    for (const auto& font : document.Fonts()) fonts.Add(Utf8(font));
  }
  Json& staves = file.Set("staves", Json::List());
  for (uint16_t staff : StaffList(document, 0)) {
    const std::u16string name = StaffName(document, staff);
    // The bare id is used when there is no name, which matches the two forms that the reader
    // takes.
    staves.Add(name.empty() ? Json(staff) : Json::Object({{"id", staff}, {"name", Utf8(name)}}));
  }
  if (!document.Parts().empty()) {
    Json& parts = file.Set("parts", Json::List());
    for (int16_t part : document.Parts()) {
      Json item = Json::Object({{"id", part}});
      if (!document.PartName(part).empty()) item.Set("name", Utf8(document.PartName(part)));
      const std::vector<uint16_t> shown = StaffList(document, 0, part);
      // Left out when the part shows the same staves in the same order as the score, since the
      // reader fills in that list.
      if (shown != StaffList(document, 0)) item.Set("staves", Json::List(shown));
      if (document.MeasuresPerSystem(part) != fresh.MeasuresPerSystem(part))
        item.Set("measures-per-system", document.MeasuresPerSystem(part));
      // A size of 1 means that just the id was set, so the short form says it all.
      parts.Add(item.Size() == 1 ? Json(part) : std::move(item));
    }
  }
  // No more measures than a document may have: the file would say a count its reader refuses.
  if (MeasureCount(document) > kMostMeasures) throw std::length_error(TooManyMeasures());
  // Runs of measures alike in time signature and key.
  struct Run {
    int count;
    uint16_t beats, beatDuration, key;
  };
  std::vector<Run> runs;
  for (uint16_t m = 1; m <= MeasureCount(document); ++m) {
    // A measure without a record counts as plain 4/4 here. The scratch document then has a record
    // that the document lacks, and DocumentText lists it under "absent".
    auto record = ReadRecord<EDTMeasureSpec2014>(records, tags::kMeasure, RecordKey{m, -1, 0});
    const EDTMeasureSpec2014 s = record ? *record : DefaultMeasure(4, 1024);
    // A time signature outside the compact range is written as 4/4 for the moment. The record made
    // from that differs from the real one, so DocumentText adds the real bytes to "records".
    const bool compact =
        s.beats >= 1 && s.beats <= kMostTimeUnits && s.beatDuration >= 1 && s.beatDuration <= kMostTimeUnits;
    const Run run{1, compact ? s.beats : uint16_t{4}, compact ? s.beatDuration : uint16_t{1024}, s.key};
    // Extends the last run or starts a new one: measures in 4/4, 4/4 and 3/4 with one key give a
    // run of 2 and a run of 1. Other differences between the measure records don't split a run.
    if (!runs.empty() && runs.back().beats == run.beats && runs.back().beatDuration == run.beatDuration &&
        runs.back().key == run.key)
      ++runs.back().count;
    else
      runs.push_back(run);
  }
  Json& measures = file.Set("measures", Json::List());
  for (const Run& run : runs) {
    Json& item = measures.Add(Json::Object());
    // A count of 1, like a key of 0 below, is what the reader assumes, so it is left out.
    if (run.count != 1) item.Set("count", run.count);
    item.Set("time", TimeJson(run.beats, run.beatDuration));
    if (run.key != 0) item.Set("key", MeasureKeyJson(run.key));
  }
  Json& music = file.Set("music", Json::List());
  const std::set<uint32_t> marked = EntriesMarkedBySection(document);
  for (const auto& [key, frame] : document.Frames().All()) {
    Json& cell = music.Add(Json::Object({{"staff", key.staff}, {"measure", key.measure}}));
    if (key.layer != 0) cell.Set("layer", key.layer + 1);
    // Written for each frame, so that the reader is told the number and doesn't pass 0 for it.
    cell.Set("frame", frame.number);
    bool unmark = false;
    // Looks for a marked entry first, so that most frames can be formatted without being copied.
    for (const EXENTRY& entry : frame.entries) unmark = unmark || marked.count(uint32_t{entry.entryNumber});
    if (!unmark) {
      cell.Set("entries", FormatMusic(frame.entries));
      continue;
    }
    std::vector<EXENTRY> entries = frame.entries;
    // Takes bit 0x20 off the copy, not the document. PutSmartShape brings the bit back on reading,
    // once the entries are there to be marked.
    for (EXENTRY& entry : entries)
      if (marked.count(uint32_t{entry.entryNumber})) entry.flags2 = static_cast<uint16_t>(entry.flags2 & ~0x20);
    cell.Set("entries", FormatMusic(entries));
  }
  Json shapes = SmartShapesJson(document);
  if (!shapes.Empty()) file.Set("smartShapes", std::move(shapes));
  // A document without system records says "none", or reading it would work out a layout that it
  // doesn't have.
  file.Set("layout", records.Keys(tags::kSystem).empty() ? "none" : "update");
  return file;
}

// The selection as the file names it. A selection the document doesn't hold (the integrity check names it)
// is not written: the reader would refuse the file for it, and the document is worth more than where its
// selection stood.
void SetSelection(const Document& document, Json& file) {
  if (document.Selection() && SelectionFits(document, *document.Selection()))
    file.Set("selection", SelectionText(document, *document.Selection()));
}

// The file's text: one member a line, and one line for each frame and record.
std::string Layout(const Json& file) {
  std::string text = "{\n";
  const std::vector<Json::Member>& members = file.Members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& [name, value] = members[i];
    text += "  ";
    AppendJsonText(name, &text);
    text += ": ";
    // The first element decides the form. A list that starts with a bare number, such as plain
    // staff ids, goes on one line, and the JSON is valid either way.
    if (value.IsList() && !value.Empty() && value[0].IsObject()) {
      text += "[\n";
      for (std::size_t k = 0; k < value.Size(); ++k) {
        text += "    ";
        value[k].Dump(&text);
        text += k + 1 < value.Size() ? ",\n" : "\n";
      }
      text += "  ]";
    } else {
      value.Dump(&text);
    }
    // The comma goes after each member but the last, since JSON allows no trailing one.
    text += i + 1 < members.size() ? ",\n" : "\n";
  }
  return text + "}\n";
}

// A refusal as the reader tells it: the place in the file of the value at fault ("staves[2]: ...").
std::string Refusal(const Json& file, const FileError& e) {
  // With no value at fault, or an empty path for it, the message stands alone without a leading
  // colon.
  const std::string place = e.at ? JsonPath(file, e.at) : std::string();
  return place.empty() ? e.what() : place + ": " + e.what();
}

// The parsed trees of the texts read last, so that opening one document text again and again (as a test
// opening a fresh copy of its fixture for each run does) parses it once. A tree is kept by its whole text,
// so an opening finds only a tree that the same text made. The host runs on one thread.
std::shared_ptr<const Json> ParsedText(const std::string& text, std::string* error) {
  constexpr std::size_t kKept = 8;
  static std::list<std::pair<std::string, std::shared_ptr<const Json>>> kept;  // the latest first
  // Compares whole texts, so a hit can't come from two texts that merely look alike to a hash.
  for (auto at = kept.begin(); at != kept.end(); ++at)
    if (at->first == text) {
      // splice moves the node to the front without copying its text or tree, which keeps the list
      // in order of last use.
      kept.splice(kept.begin(), kept, at);
      return kept.front().second;
    }
  auto file = std::make_shared<Json>();
  // A text that fails to parse is not kept, so its error is worked out and reported at each
  // attempt.
  if (!ParseJsonText(text, file.get(), error)) return nullptr;
  kept.emplace_front(text, file);
  // Drops the tree used longest ago. A caller that still holds its shared pointer keeps that tree
  // alive.
  if (kept.size() > kKept) kept.pop_back();
  return file;
}

}  // namespace

Document* OpenDocumentText(Host& host, const std::string& text, std::string* error) {
  // Held to the end of the function, because a FileError caught below points into this tree. It is
  // const, as later openings of the same text share it.
  const std::shared_ptr<const Json> parsed = ParsedText(text, error);
  if (!parsed) return nullptr;
  const Json& file = *parsed;
  std::u16string path;
  // The path is read before a document is made, since NewDocument needs it. A refusal here
  // therefore leaves the host untouched.
  try {
    if (file.IsObject() && file.Has("path")) path = Utf16(file.At("path"), "the path");
  } catch (const FileError& e) {
    if (error) *error = Refusal(file, e);
    return nullptr;
  }
  // Remembered before the new document is made, so that a failed opening can give the host its
  // current document back.
  const uint16_t previous = host.CurrentDocumentId();
  Document& document = host.NewDocument(path);
  try {
    ApplyFile(document, file);
  } catch (const std::exception& e) {
    // A FileError knows its place in the file. Other exceptions, such as those of the record
    // functions, give their bare message.
    const auto* refusal = dynamic_cast<const FileError*>(&e);
    if (error) *error = refusal ? Refusal(file, *refusal) : e.what();
    // The half-made document is closed before the earlier one is made current again, and the
    // reference to it must not be used after this.
    host.CloseDocument(document.Id());
    host.SetCurrentDocument(previous);
    return nullptr;
  }
  return &document;
}

// Reads into a document that the caller supplies, and doesn't use the file's "path". Nothing is
// rolled back on a refusal: what was applied before it stays in the document.
bool ReadDocumentText(const std::string& text, Document& document, std::string* error) {
  Json file;
  if (!ParseJsonText(text, &file, error)) return false;
  try {
    ApplyFile(document, file);
  } catch (const std::exception& e) {
    const auto* refusal = dynamic_cast<const FileError*>(&e);
    if (error) *error = refusal ? Refusal(file, *refusal) : e.what();
    return false;
  }
  return true;
}

Document* OpenDocumentFile(Host& host, const std::filesystem::path& file, std::string* error) {
  // Binary mode hands the bytes to the parser as they are stored, without changes to line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return OpenDocumentText(host, text.str(), error);
}

std::string DocumentText(const Document& document) {
  // First the compact sections, then the corrections to them. The scratch document below must be
  // filled before any correction is added to the file.
  Json file = Sections(document);
  // What the sections make, against what the document holds: the rest goes into the file as it is. The
  // selection is no record: it is named once the sections are made, since a position in a staff's own time
  // lies within its measure only with the records that give the staff that time.
  Document made(0, document.Path());
  // Reads the sections with the same code that will read the finished file, so the differences are
  // measured against what a reader will really have. A refusal here goes to the caller as an
  // exception.
  ApplyFile(made, file);
  SetSelection(document, file);
  const RecordStore& records = document.Records();
  Json absent = Json::List(), written = Json::List(), parts = Json::List();
  // Records that the sections make and the document lacks. Without this list they would appear
  // when the file is read.
  for (const auto& [at, bytes] : made.Records().Score())
    if (!records.Score().count(at)) absent.Add(RecordJson(at.first, at.second, nullptr));
  for (const auto& [at, bytes] : records.Score()) {
    auto it = made.Records().Score().find(at);
    // A record is written when the sections don't make it or make it with other bytes, so a
    // document that they describe fully has no "records" at all.
    if (it == made.Records().Score().end() || it->second != bytes)
      written.Add(RecordJson(at.first, at.second, &bytes));
  }
  // Parts' versions are all written, without comparing them with the scratch document.
  for (const auto& [part, own] : records.Parts())
    for (const auto& [at, bytes] : own) {
      // Add gives back the item in the list, so the part is set on the stored copy.
      parts.Add(RecordJson(at.first, at.second, &bytes)).Set("part", part);
    }
  Json viewAbsent = Json::List(), viewWritten = Json::List();
  // The same two comparisons for each part's own view. The scratch document has these parts
  // because the "parts" section lists them.
  for (int16_t part : document.Parts()) {
    const RecordStore& own = document.ViewRecords(part);
    const RecordStore& madeOwn = made.ViewRecords(part);
    auto withPart = [part](Json record) {
      record.Set("part", part);
      return record;
    };
    for (const auto& [at, bytes] : madeOwn.Score())
      if (!own.Score().count(at)) viewAbsent.Add(withPart(RecordJson(at.first, at.second, nullptr)));
    for (const auto& [at, bytes] : own.Score()) {
      auto it = madeOwn.Score().find(at);
      if (it == madeOwn.Score().end() || it->second != bytes)
        viewWritten.Add(withPart(RecordJson(at.first, at.second, &bytes)));
    }
  }
  // Empty lists are left out, and the reader treats a missing list as nothing to do.
  if (!absent.Empty()) file.Set("absent", std::move(absent));
  if (!written.Empty()) file.Set("records", std::move(written));
  if (!parts.Empty()) file.Set("partRecords", std::move(parts));
  if (!viewAbsent.Empty()) file.Set("viewAbsent", std::move(viewAbsent));
  if (!viewWritten.Empty()) file.Set("viewRecords", std::move(viewWritten));
  return Layout(file);
}

bool SaveDocumentFile(const Document& document, const std::filesystem::path& file, std::string* error) {
  auto failed = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // What the reader would refuse is not written: the text is read back as it is made (DocumentText).
  std::string text;
  try {
    // Made in full before any file is touched, so a document that can't be written leaves the disk
    // as it was.
    text = DocumentText(document);
  } catch (const std::exception& e) {
    return failed(std::string("the document can't be written to a file: ") + e.what());
  }
  // Written whole or not at all: into a file beside it, then put in its place.
  std::filesystem::path partial = file;
  // Appends to the whole name, so "score.json" becomes "score.json.partial". Being in the same
  // directory, it can be put in place by a plain rename.
  partial += ".partial";
  std::error_code ignored;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed by hand so that a failure of the last flush, as on a full disk, shows in the stream's
    // state before it is tested. The file must also be closed before the rename.
    out.close();
    if (!out) {
      // Tidying up is best effort: an error in removing the partial file is ignored so that the
      // write failure is what gets reported.
      std::filesystem::remove(partial, ignored);
      return failed("cannot write " + file.string());
    }
  }
  std::error_code moved;
  // Replaces an earlier file of that name in one step. Up to here the earlier file is still whole,
  // and if the rename fails it stays.
  std::filesystem::rename(partial, file, moved);
  if (moved) {
    std::filesystem::remove(partial, ignored);
    return failed("cannot write " + file.string() + ": " + moved.message());
  }
  return true;
}

}  // namespace standin
