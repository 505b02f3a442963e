// The integrity check's rule of definitions made twice (IntegrityCheck.h): a definition that an edit made,
// equal in every byte, with what it carries, to one the document held before.
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/MusicTags.h"

namespace standin {
namespace {

// Reports definitions that are new to a record store and equal in content to one already there.
// The two entry points differ only in how they tell new from old: one looks the key up in an
// earlier store, the other takes what the document made since its journal. Both hand that test to
// DuplicateDefinitions, which goes through the kinds one by one, turns each definition into a run
// of bytes through Contents, and looks up the new ones among the old. Contents replaces record
// numbers with the content they lead to, so copies that name equal records under different numbers
// still match.
constexpr uint32_t kArticulationDefinition = Tag("XI\4O");
constexpr uint32_t kCustomLine = Tag("slOS");
constexpr uint32_t kCustomLineText = Tag("ssxt");

// The kinds of definitions, in the order they are reported.
constexpr uint32_t kDefinitionTags[] = {tags::kTextExpression, tags::kShapeExpression, kArticulationDefinition,
                                        kCustomLine, tags::kCategoryRaw};

// Low byte first: 34 12 reads as 0x1234. Past the end of the record it gives 0, which the callers
// take as naming nothing.
uint16_t Word(const Bytes& bytes, std::size_t at) {
  return at + 2 <= bytes.size() ? static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)) : 0;
}
uint32_t Long(const Bytes& bytes, std::size_t at) {
  return at + 4 <= bytes.size() ? uint32_t{Word(bytes, at)} | (uint32_t{Word(bytes, at + 2)} << 16) : 0;
}
// Stops at the end of the record and never lengthens it, so records of different lengths still
// differ after clearing.
void Clear(Bytes& bytes, std::size_t at, std::size_t size) {
  for (std::size_t i = at; i < at + size && i < bytes.size(); ++i) bytes[i] = 0;
}

// An expression definition's category word: the category's number, and flags of what it takes from it.
constexpr std::size_t kCategoryWord = offsetof(EDTTextExpression2012, category);
// Contents::Of reads both kinds of expression at this one offset, so the two layouts must agree on
// it.
static_assert(offsetof(EDTShapeExpression2004, category) == kCategoryWord);
// Only the number's bits go; the flags beside them stay and still count in the comparison.
void ClearCategoryNumber(Bytes& bytes) {
  if (bytes.size() < kCategoryWord + 2) return;
  const uint16_t kept = Word(bytes, kCategoryWord) & ~kExpressionCategoryNumber;
  bytes[kCategoryWord] = static_cast<uint8_t>(kept);
  bytes[kCategoryWord + 1] = static_cast<uint8_t>(kept >> 8);
}

// What a definition is, byte for byte: its record with the numbers of the records it carries cleared, then,
// for each of them, that record's own content (a record that isn't there counts as none).
class Contents {
 public:
  // Only a reference is kept, so the store must outlive this object.
  explicit Contents(const RecordStore& records) : records_(records) {}

  // Numbers are read from the untouched record and cleared in a copy, so clearing before reading
  // loses nothing. Two text expressions naming text blocks 5 and 9 come out equal if those blocks
  // hold the same content. A record that isn't there gives empty bytes.
  Bytes Of(uint32_t tag, const RecordKey& key) const {
    const Bytes* found = records_.Find(tag, key);
    if (!found) return {};
    Bytes own = *found;
    Bytes carried;
    // Each carried content goes in with its length, so "ab" then "c" can't be taken for "a" then
    // "bc".
    const auto carry = [&](const Bytes& content) { Append(carried, content); };
    if (tag == tags::kTextExpression) {
      Clear(own, 0, 2);
      carry(TextBlock(Word(*found, 0)));
      carry(Category(Word(*found, kCategoryWord) & kExpressionCategoryNumber));
      ClearCategoryNumber(own);
      // The enclosure is found under the definition's own number, not one stored in the record, so
      // there is nothing to clear for it.
      carry(Record(tags::kEnclosure, key.cmper1));
    } else if (tag == tags::kShapeExpression) {
      Clear(own, 0, 2);
      carry(Shape(Word(*found, 0)));
      carry(Category(Word(*found, kCategoryWord) & kExpressionCategoryNumber));
      ClearCategoryNumber(own);
    } else if (tag == kArticulationDefinition) {
      // A shape number is followed only when its flag is set. Without the flag it stays in the
      // record's bytes and is compared as it stands.
      const uint16_t flags = Word(*found, offsetof(EDTArticulationDefinition25_6, flags));
      const std::pair<uint16_t, std::size_t> shapes[] = {
          {kArticulationMainShape, offsetof(EDTArticulationDefinition25_6, mainShape)},
          {kArticulationFlippedShape, offsetof(EDTArticulationDefinition25_6, flippedShape)}};
      for (const auto& [bit, at] : shapes)
        if (flags & bit) {
          Clear(own, at, 2);
          carry(Shape(Word(*found, at)));
        }
    } else if (tag == kCustomLine) {
      // A cap's value is a shape number only when its kind is kCapShape; for other kinds the value
      // itself is part of the content and must not be cleared.
      const std::pair<std::size_t, std::size_t> caps[] = {
          {offsetof(EDTCustomLineDefinition2012, startCapKind), offsetof(EDTCustomLineDefinition2012, startCapValue)},
          {offsetof(EDTCustomLineDefinition2012, endCapKind), offsetof(EDTCustomLineDefinition2012, endCapValue)}};
      for (const auto& [kind, value] : caps)
        if (Word(*found, kind) == kCapShape) {
          Clear(own, value, 4);
          carry(Shape(static_cast<uint16_t>(Long(*found, value))));
        }
      // Five numbers, two bytes apart. A slot of 0 still adds an empty block, so the same text in
      // the first slot and in the second gives different content.
      for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t at = offsetof(EDTCustomLineDefinition2012, texts) + 2 * i;
        Clear(own, at, 2);
        carry(Record(kCustomLineText, Word(*found, at)));
      }
    } else if (tag == tags::kCategoryRaw) {
      // Category does its own clearing and following, so its result needs no further framing; it
      // is compared only with other categories.
      return Category(key.cmper1);
    }
    Bytes content;
    Append(content, own);
    content.insert(content.end(), carried.begin(), carried.end());
    return content;
  }

 private:
  // A block of content: its length, then its bytes; a record that isn't there, a length of 0xFFFFFFFF.
  static void Append(Bytes& to, const Bytes& content) {
    // Four bytes, low first: a length of 300 is written 2C 01 00 00.
    const uint32_t size = static_cast<uint32_t>(content.size());
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<uint8_t>(size >> (8 * i)));
    to.insert(to.end(), content.begin(), content.end());
  }
  // One byte of 0xFF, so Append writes it as 01 00 00 00 FF. That keeps a number leading to no
  // record apart from a number of 0, which is written 00 00 00 00.
  static Bytes None() { return Bytes{0xFF}; }

  Bytes Record(uint32_t tag, int32_t number) const {
    if (number == 0) return {};
    const Bytes* found = records_.Find(tag, RecordKey{number, -1, 0});
    return found ? *found : None();
  }
  // Both records under the number are kept, each with its own length; number 0 gives two empty
  // blocks.
  Bytes Shape(uint16_t number) const {
    Bytes content;
    Append(content, Record(tags::kShape, number));
    Append(content, Record(tags::kRawShape, number));
    return content;
  }
  Bytes TextBlock(uint16_t number) const {
    const Bytes* found = number ? records_.Find(tags::kTextBlock, RecordKey{number, -1, 0}) : nullptr;
    if (!found) return number ? None() : Bytes{};
    Bytes own = *found;
    Clear(own, offsetof(EDTTextBlock25_4, rawText), 2);
    Clear(own, offsetof(EDTTextBlock25_4, frameShape), 2);
    // The block's tag is the low half of the raw text's tag: 0x0001 gives 0x74780001, and 0 stands
    // for the usual kind.
    const uint16_t rawTag = Word(*found, offsetof(EDTTextBlock25_4, rawTextTag));
    Bytes content;
    Append(content, own);
    Append(content, Record(rawTag == 0 ? tags::kTextBlockRawText : 0x74780000u | rawTag,
                           Word(*found, offsetof(EDTTextBlock25_4, rawText))));
    Append(content, Shape(Word(*found, offsetof(EDTTextBlock25_4, frameShape))));
    return content;
  }
  // A category: its raw record (its staff list's number cleared), its name, and the staff list its
  // expressions use.
  Bytes Category(int32_t number) const {
    const Bytes* found = number ? records_.Find(tags::kCategoryRaw, RecordKey{number, -1, 0}) : nullptr;
    if (!found) return number ? None() : Bytes{};
    Bytes own = *found;
    const uint16_t list = Word(*found, offsetof(EDTMarkingCategoryRaw, staffList));
    Clear(own, offsetof(EDTMarkingCategoryRaw, staffList), 2);
    Bytes content;
    Append(content, own);
    Append(content, Chain(tags::kCategoryName, number));
    // The lists are found under the staff list's number, not the category's. List 0 gives three
    // empty blocks.
    for (const uint32_t tag : {tags::kStaffListScore, tags::kStaffListParts, tags::kStaffListName})
      Append(content, Chain(tag, list));
    return content;
  }
  // Joins the bytes of the records under a number without their keys or lengths; no records at all
  // gives empty content.
  Bytes Chain(uint32_t tag, int32_t number) const {
    Bytes content;
    if (number == 0) return content;
    for (const auto& [key, bytes] : records_.Under(tag, number)) content.insert(content.end(), bytes->begin(), bytes->end());
    return content;
  }

  const RecordStore& records_;
};

std::string Where(uint32_t tag, const RecordKey& key) {
  return RecordKindText(tag) + " " + KeyText(tag, key);
}

}  // namespace

std::vector<std::string> DuplicateDefinitions(const RecordStore& records,
                                              const std::function<bool(uint32_t, const RecordKey&)>& isNew) {
  std::vector<std::string> found;
  const Contents contents(records);
  for (const uint32_t tag : kDefinitionTags) {
    const std::vector<RecordKey> keys = records.Keys(tag);
    std::vector<RecordKey> made;
    for (const RecordKey& key : keys)
      if (isNew(tag, key)) made.push_back(key);
    // Without a new definition of this kind there is nothing to compare, and the content of the
    // old ones needn't be built.
    if (made.empty()) continue;
    // Keyed by the content as a string: mingw's g++ 12 takes a map of byte vectors' memcmp for an overread.
    const auto text = [&contents, tag](const RecordKey& key) {
      const Bytes content = contents.Of(tag, key);
      return std::string(content.begin(), content.end());
    };
    std::map<std::string, RecordKey> held;  // the content of each definition held before, the first of each
    // emplace leaves an earlier equal content in place, so the message names the first of several
    // equal old definitions.
    for (const RecordKey& key : keys)
      if (!isNew(tag, key)) held.emplace(text(key), key);
    // New definitions are looked up only among the old: two new ones equal to each other are not
    // reported for that.
    for (const RecordKey& key : made) {
      auto same = held.find(text(key));
      if (same != held.end())
        found.push_back(Where(tag, key) + ": equal in every byte, with what it carries, to " +
                        Where(tag, same->second) + ", which the document held before");
    }
  }
  return found;
}

// Newness goes by tag and key alone. A definition whose bytes changed under the same key counts as
// held before, and is compared with the content it has in `after`.
std::vector<std::string> NewDuplicateDefinitions(const RecordStore& before, const RecordStore& after) {
  return DuplicateDefinitions(after, [&before](uint32_t tag, const RecordKey& key) {
    return before.Find(tag, key) == nullptr;
  });
}

std::vector<std::string> DuplicateDefinitionsOfEdit(const Document& document) {
  const RecordStore& records = document.Records();
  // The tag is part of each element because different kinds can use the same key.
  std::set<std::pair<uint32_t, RecordKey>> made;
  for (const uint32_t tag : kDefinitionTags)
    for (const RecordKey& key : records.MadeSinceJournal(tag)) made.emplace(tag, key);
  if (made.empty()) return {};
  return DuplicateDefinitions(records, [&made](uint32_t tag, const RecordKey& key) {
    return made.count({tag, key}) != 0;
  });
}

}  // namespace standin
