/*
 * Fills documents for tests and checks keys and sizes against the host's table of tags. Put and
 * RecordOf both build their key through KeyOf, so the same numbers written and read meet the same
 * record. InPart sets the part for later Puts, and the tag's part behaviour decides which store
 * receives them.
 */
#include "standin/host/RecordBuilder.h"

#include <stdexcept>
#include <string>

namespace standin {
namespace {

const RecordTag& Known(uint32_t tag) {
  const RecordTag* known = FindRecordTag(tag);
  if (known == nullptr) throw std::invalid_argument("the host has no record " + TagText(tag));
  return *known;
}

}  // namespace

RecordKey KeyOf(uint32_t tag, std::initializer_list<int32_t> key) {
  const RecordTag& known = Known(tag);
  // The numbers are read only after expect has checked their count, so a short key throws before
  // it is read past its end.
  const int32_t* k = key.begin();
  auto expect = [&](std::size_t count) {
    if (key.size() != count)
      throw std::invalid_argument("a key of record " + TagText(tag) + " has " + std::to_string(count) +
                                  " numbers");
  };
  switch (known.family) {
    case KeyFamily::kOther:
      expect(2);
      // A family without a cmper2 holds -1 there; any other value would make a different key.
      return {k[0], -1, static_cast<int16_t>(k[1])};
    case KeyFamily::kDetail:
      expect(3);
      return {k[0], static_cast<int16_t>(k[1]), static_cast<int16_t>(k[2])};
    case KeyFamily::kPref:
      expect(1);
      return {k[0], -1, 0};
    case KeyFamily::kEntry:
      expect(2);
      return {k[0], -1, static_cast<int16_t>(k[1])};
    case KeyFamily::kStaffPosition:
      throw std::invalid_argument("record " + TagText(tag) + " is read only");
  }
  return {};
}

const Bytes* RecordOf(const Document& document, uint32_t tag, std::initializer_list<int32_t> key,
                      int16_t part) {
  return document.RecordsFor(tag, part).Find(tag, KeyOf(tag, key), part);
}

RecordBuilder& RecordBuilder::Parts(std::initializer_list<int16_t> parts) {
  for (int16_t part : parts) document_.AddPart(part);
  return *this;
}

RecordBuilder& RecordBuilder::InPart(int16_t part) {
  part_ = part;
  return *this;
}

RecordBuilder& RecordBuilder::Put(uint32_t tag, std::initializer_list<int32_t> key, Bytes bytes) {
  const RecordTag& known = Known(tag);
  // A stored size of 0 in the table turns the size check off.
  if (known.StoredSize() != 0 && bytes.size() != known.StoredSize())
    throw std::invalid_argument("record " + TagText(tag) + " has " + std::to_string(known.StoredSize()) +
                                " bytes");
  const RecordKey at = KeyOf(tag, key);
  // The view has a store of its own for these, so no part number is passed on.
  if (known.parts == PartBehaviour::kPerView) {
    document_.ViewRecords(part_).Put(tag, at, std::move(bytes));
    return *this;
  }
  // A part's own version needs the score's record under it.
  if (part_ > 0 && !document_.Records().Find(tag, at)) document_.Records().Put(tag, at, bytes);
  // The store ignores the part for a tag that isn't linked and writes the score's record.
  document_.Records().Put(tag, at, std::move(bytes), part_);
  return *this;
}

Bytes Filled(std::size_t size, uint8_t value) {
  return Bytes(size, value);
}

Bytes WithWord(Bytes bytes, std::size_t offset, uint16_t value) {
  // A word that doesn't fit whole changes nothing; 0x1234 is written as 0x34, 0x12.
  if (offset + 2 <= bytes.size()) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  return bytes;
}

}  // namespace standin
