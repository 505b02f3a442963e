// The record tags the stand-in host knows: for each tag its key family (the key block the record calls
// carry), the layouts it accepts (a version word and the record's size under it) and whether the record is
// kept per linked part. A record call with a tag, a version word or a size that this table doesn't give is a
// protocol fault: the host refuses it and notes a violation.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "library/host/KivTag.h"

namespace standin {

enum class KeyFamily : uint8_t {
  kOther,          // cmper1, inci (4 bytes)
  kDetail,         // cmper1, cmper2, inci (6 bytes)
  kPref,           // cmper1 (2 bytes)
  kEntry,          // entry number (u32), inci (6 bytes)
  kStaffPosition,  // staff, measure, position (u32) (8 bytes): a staff as it is at a place, read only
};

// How a tag's records relate to the linked parts of a document.
enum class PartBehaviour : uint8_t {
  kShared,   // one record for the score and every part
  kLinked,   // a part may hold its own version of a score record (see RecordStore)
  kPerView,  // the score and each part keep records of their own (layout: Document::ViewRecords)
};

// Whether the records of a tag are kept per view (the score and each linked part apart).
bool IsPerViewTag(uint32_t tag);

struct RecordLayout {
  uint32_t version;
  uint32_t size;  // 0: any size (a record of variable length)
};

struct RecordTag {
  uint32_t tag;
  const char* name;  // what the record is, for messages
  KeyFamily family;
  RecordLayout layouts[2];  // the second is {0, 0} when there is one layout
  PartBehaviour parts;

  // The layout of a version word; none when the tag has no layout under it.
  const RecordLayout* LayoutFor(uint32_t version) const;
  // The size the store keeps (the largest layout's).
  uint32_t StoredSize() const;
};

// The tag's entry; none for a tag the host doesn't know.
const RecordTag* FindRecordTag(uint32_t tag);
// Every entry of the host's table, in its order.
std::span<const RecordTag> KnownRecordTags();

// The tag under which the store keeps a tag's records: the tag itself, or for a second tag of a record the
// record's own tag (both read and write one record).
uint32_t StoredTag(uint32_t tag);

// The length of a family's key block.
uint16_t KeyBytes(KeyFamily family);

// A tag from its four bytes in memory order ("SMOS" is 0x534F4D53), as the library writes it (KivTag).
constexpr uint32_t Tag(const char (&bytes)[5]) {
  return KivTag(bytes);
}

// A tag as text: its four bytes in memory order when printable ("SMOS"), else its hexadecimal value.
std::string TagText(uint32_t tag);
// A kind of record as a message names it: the tag's text when its four bytes print ("'SMOS'"), else what the
// record is and the tag's hexadecimal value, as a document file writes it ("multimeasure rest 0x4F025849").
std::string RecordKindText(uint32_t tag);

}  // namespace standin
