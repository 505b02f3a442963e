// The record calls, over the current document's records (RecordStore) as its current part sees them: the
// records of a per-view tag (RecordTags.h) are the current view's own (Document::ViewRecords).
//
// Each call carries the record's tag, its key block (as the tag's family lays it out, RecordTags.h), and
// the record's own version word; the calls with data carry the record's size. A tag the host doesn't know,
// a version word it has no layout for, or a size other than that layout's is refused (the call answers 0)
// and noted as a violation. With no document open every call answers 0.
//
// Under an older layout of a tag (a smaller size) a call reads and writes the first bytes of the record.
// A raw staff record is read from the staff's record, and one that is saved or created updates the staff
// (Staves.h: ApplyRawStaff); a staff at a position has the staff styles in force there (StaffStyles.h). A
// shape that is written or deleted takes its raw shape along (Shapes.h). A second tag of a record reaches the
// record itself (RecordTags.h: StoredTag). A new bookmark gets a name text (Bookmarks.h), a new
// measure-number region its id (NumberRegions.h). A marking category is read and walked as the host
// assembles it from its raw record and its name, and cannot be written (Expressions.h).
//
// A load without a data buffer asks whether the record exists (and its size); with inci -1 (0xFFFF) in the
// key it asks whether any record with the key's other numbers exists.
//
// A linked part sees the score's measure records with its own widths and beat charts where it keeps them,
// and writes those into its own spacing (PartSpacing.h).
//
// The items of a measure's list of clef changes ("ECto") are kept in the order of their positions: creating
// an item at an inci that the list has moves that item and the later ones one inci up, and a create with
// the list number -1 starts a new list under the next free number.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

#include "standin/host/Bookmarks.h"
#include "standin/host/Expressions.h"
#include "standin/host/FrameHolders.h"
#include "standin/host/FxFunctions.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/Shapes.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/Staves.h"

namespace {

using standin::Bytes;
using standin::Document;
using standin::Host;
using standin::KeyFamily;
using standin::RecordKey;
using standin::RecordLayout;
using standin::RecordTag;

uint16_t Word(const uint8_t* key, int index) {
  return static_cast<uint16_t>(key[2 * index] | key[2 * index + 1] << 8);
}
void SetWord(uint8_t* key, int index, uint16_t value) {
  key[2 * index] = static_cast<uint8_t>(value);
  key[2 * index + 1] = static_cast<uint8_t>(value >> 8);
}

RecordKey ReadKey(KeyFamily family, const void* block) {
  const auto* key = static_cast<const uint8_t*>(block);
  switch (family) {
    case KeyFamily::kOther:
      return {static_cast<int16_t>(Word(key, 0)), -1, static_cast<int16_t>(Word(key, 1))};
    case KeyFamily::kDetail:
      return {static_cast<int16_t>(Word(key, 0)), static_cast<int16_t>(Word(key, 1)),
              static_cast<int16_t>(Word(key, 2))};
    case KeyFamily::kPref:
      return {static_cast<int16_t>(Word(key, 0)), -1, 0};
    case KeyFamily::kEntry:
      return {static_cast<int32_t>(Word(key, 0) | static_cast<uint32_t>(Word(key, 1)) << 16), -1,
              static_cast<int16_t>(Word(key, 2))};
    case KeyFamily::kStaffPosition:  // the staff and the measure; the position doesn't change the staff
      return {static_cast<int16_t>(Word(key, 0)), static_cast<int16_t>(Word(key, 1)), 0};
  }
  return {};
}

void WriteKey(KeyFamily family, const RecordKey& key, void* block) {
  auto* out = static_cast<uint8_t*>(block);
  switch (family) {
    case KeyFamily::kOther:
      SetWord(out, 0, static_cast<uint16_t>(key.cmper1));
      SetWord(out, 1, static_cast<uint16_t>(key.inci));
      break;
    case KeyFamily::kDetail:
      SetWord(out, 0, static_cast<uint16_t>(key.cmper1));
      SetWord(out, 1, static_cast<uint16_t>(key.cmper2));
      SetWord(out, 2, static_cast<uint16_t>(key.inci));
      break;
    case KeyFamily::kPref:
      SetWord(out, 0, static_cast<uint16_t>(key.cmper1));
      break;
    case KeyFamily::kEntry:
      SetWord(out, 0, static_cast<uint16_t>(key.cmper1));
      SetWord(out, 1, static_cast<uint16_t>(static_cast<uint32_t>(key.cmper1) >> 16));
      SetWord(out, 2, static_cast<uint16_t>(key.inci));
      break;
    case KeyFamily::kStaffPosition:
      break;
  }
}

// One record call: its document, tag entry and layout, once the call passed the host's checks.
struct RecordCall {
  Document* document = nullptr;
  const RecordTag* tag = nullptr;
  uint32_t stored = 0;  // the tag the store keeps the record under (StoredTag)
  const RecordLayout* layout = nullptr;
  int16_t part = 0;

  explicit operator bool() const { return document != nullptr; }
  // The store that holds the call's records, as the current view sees it.
  standin::RecordStore& Records() const { return document->RecordsFor(tag->tag, part); }
};

constexpr uint32_t kRawStaff = standin::Tag("SI\6O");

// After a save, create or delete: a raw staff record updates its staff, a shape's raw shape follows it.
void AfterWrite(const RecordCall& call, uint32_t tag, const RecordKey& key) {
  if (tag == standin::tags::kShape) standin::MatchRawShape(call.Records(), key.cmper1);
  if (tag != kRawStaff) return;
  if (const Bytes* raw = call.Records().Find(tag, key))
    standin::ApplyRawStaff(*call.document, static_cast<uint16_t>(key.cmper1), *raw);
}

// Checks a call: a document is open, the tag is known, the version word has a layout, a key block is
// given, and (with data) the size is the layout's. `size` none: the call has no size to check.
RecordCall Check(Host& host, const char* function, uint32_t tag, uint32_t version, const void* key,
                 const void* data, const uint32_t* size) {
  RecordCall call;
  if (host.TakeRefusal(function)) return call;
  Document* document = host.CurrentDocument();
  if (document == nullptr) return call;
  char text[160];
  const RecordTag* known = standin::FindRecordTag(tag);
  if (known == nullptr) {
    std::snprintf(text, sizeof text, "%s: the host has no record %s", function,
                  standin::TagText(tag).c_str());
    host.Violation(text);
    return call;
  }
  const RecordLayout* layout = known->LayoutFor(version);
  if (layout == nullptr) {
    std::snprintf(text, sizeof text, "%s: record %s (%s) called with version word 0x%08X", function,
                  standin::TagText(tag).c_str(), known->name, version);
    host.Violation(text);
    return call;
  }
  if (key == nullptr) {
    std::snprintf(text, sizeof text, "%s: record %s without a key", function, standin::TagText(tag).c_str());
    host.Violation(text);
    return call;
  }
  if (data != nullptr && size != nullptr && layout->size != 0 && *size != layout->size) {
    std::snprintf(text, sizeof text, "%s: record %s (%s) of %u bytes, the host's has %u", function,
                  standin::TagText(tag).c_str(), known->name, *size, layout->size);
    host.Violation(text);
    return call;
  }
  const bool writes =
      std::strcmp(function, "FX_SaveEData") == 0 || std::strcmp(function, "FX_CreateEData") == 0;
  if ((known->family == KeyFamily::kStaffPosition && std::strcmp(function, "FX_LoadEData") != 0) ||
      (tag == standin::tags::kCategory && writes)) {
    std::snprintf(text, sizeof text, "%s: record %s (%s) is read only", function,
                  standin::TagText(tag).c_str(), known->name);
    host.Violation(text);
    return call;
  }
  call.document = document;
  call.tag = known;
  call.stored = standin::StoredTag(tag);
  call.layout = layout;
  call.part = document->CurrentPart();
  return call;
}

// Copies a stored record into the caller's buffer (the layout's size, or for a record of variable length as
// much as fits). A frame holder's layer array is filled through the caller's pointer.
void CopyOut(const RecordCall& call, uint32_t tag, const RecordKey& key, const Bytes& record, void* data,
             uint32_t size) {
  if (tag == standin::tags::kFrameHolder) {
    standin::CopyOutFrameHolder(*call.document, key, record, data, Host::Current().MaxLayers());
    return;
  }
  const std::size_t n =
      std::min<std::size_t>(record.size(), call.layout->size != 0 ? call.layout->size : size);
  if (n > 0) std::memcpy(data, record.data(), n);  // a damaged document may hold a record of no bytes
}

// The record as the caller wrote it, within the stored record (an older, smaller layout writes its first
// bytes and keeps the rest).
Bytes Merge(const Bytes* stored, const RecordTag& tag, const RecordLayout& layout, const void* data,
            uint32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (layout.size == 0) return Bytes(bytes, bytes + size);
  Bytes record = stored ? *stored : Bytes(tag.StoredSize(), 0);
  record.resize(std::max<std::size_t>(record.size(), tag.StoredSize()), 0);
  std::memcpy(record.data(), bytes, layout.size);
  return tag.tag == standin::tags::kFrameHolder ? standin::StoredFrameHolder(record) : record;
}

constexpr uint32_t kChart = standin::Tag("CBto");

// Where a call reads a record of its key, and where it writes one.
const standin::RecordStore& ReadStore(const RecordCall& call, uint32_t tag, const RecordKey& key) {
  if (tag == kChart) return standin::ChartRecords(*call.document, call.part, key.cmper1);
  return call.document->RecordsFor(tag, call.part);
}
standin::RecordStore& WriteStore(const RecordCall& call, uint32_t tag, const RecordKey& key) {
  if (tag == kChart) return standin::ChartRecordsToWrite(*call.document, call.part, key.cmper1);
  return call.Records();
}

// A walk (Next, Previous): the record found, copied out, and its key written back.
uint16_t Walk(const RecordCall& call, bool forward, uint32_t tag, void* key, void* data, uint32_t size) {
  RecordKey at = ReadKey(call.tag->family, key);
  const standin::RecordStore& records = call.Records();
  if (tag == standin::tags::kCategory) {
    // Categories are walked by their raw records.
    if (!(forward ? records.Next(standin::tags::kCategoryRaw, at)
                  : records.Previous(standin::tags::kCategoryRaw, at)))
      return 0;
    if (data != nullptr) CopyOut(call, tag, at, *standin::AssembledCategory(records, at.cmper1), data, size);
    WriteKey(call.tag->family, at, key);
    return 1;
  }
  if (tag == kChart && call.part > 0) {
    if (!standin::WalkChart(*call.document, call.part, forward, at)) return 0;
  } else if (!(forward ? records.Next(tag, at) : records.Previous(tag, at))) {
    return 0;
  }
  const Bytes* record = ReadStore(call, tag, at).Find(tag, at, call.part);
  if (data != nullptr) {
    if (tag == standin::tags::kMeasure && call.part > 0)
      CopyOut(call, tag, at, standin::MeasureAsSeen(*call.document, call.part, at.cmper1, *record), data, size);
    else
      CopyOut(call, tag, at, *record, data, size);
  }
  WriteKey(call.tag->family, at, key);
  return 1;
}

// A key that names no record: -1 as cmper1 is "none" to the host, and nothing is stored under it.
bool NamesNothing(const RecordKey& key) {
  return key.cmper1 == -1;
}


}  // namespace

STANDIN_FX uint16_t FX_LoadEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  STANDIN_FX_ENTER(FX_LoadEData, tag, key, data, size);
  RecordCall call = Check(host, "FX_LoadEData", tag, version, key, data, size);
  if (!call || size == nullptr) return 0;
  tag = call.stored;
  RecordKey at = ReadKey(call.tag->family, key);
  const bool atPosition = call.tag->family == KeyFamily::kStaffPosition;
  if (atPosition) {
    // A staff at a position: the staff's record with the staff styles in force there (StaffStyles.h).
    uint32_t position;
    std::memcpy(&position, static_cast<const uint8_t*>(key) + 4, 4);
    const auto staff = standin::StaffAtPosition(*call.document, call.part, static_cast<uint16_t>(at.cmper1),
                                                at.cmper2, position);
    if (!staff) return 0;
    if (data == nullptr)
      *size = sizeof(*staff);
    else
      std::memcpy(data, &*staff, std::min<std::size_t>(*size, sizeof(*staff)));
    return 1;
  }
  if (tag == standin::tags::kRawStaff && data != nullptr) {
    // The raw staff record is the first bytes of the staff's own record.
    const Bytes* staff = call.document->Records().Find(standin::tags::kStaff, RecordKey{at.cmper1, -1, 0});
    if (staff == nullptr || at.inci != 0) return 0;
    std::memcpy(data, staff->data(), std::min<std::size_t>({*size, call.layout->size, staff->size()}));
    return 1;
  }
  const standin::RecordStore& records = ReadStore(call, tag, at);
  if (data == nullptr && at.inci == -1 && !NamesNothing(at) &&
      (call.tag->family == KeyFamily::kOther || call.tag->family == KeyFamily::kDetail)) {
    // A probe without an inci: whether the record's numbers have any record at all.
    RecordKey first = at;
    if (!records.Next(tag, first) || first.cmper1 != at.cmper1 || first.cmper2 != at.cmper2) return 0;
    *size = call.layout->size;
    return 1;
  }
  std::optional<Bytes> assembled;
  if (tag == standin::tags::kCategory && at.inci == 0)
    assembled = standin::AssembledCategory(records, at.cmper1);
  const Bytes* record = tag == standin::tags::kCategory ? (assembled ? &*assembled : nullptr)
                                                        : records.Find(tag, at, call.part);
  if (record == nullptr) return 0;
  if (data == nullptr) {
    *size = call.layout->size != 0 ? call.layout->size : static_cast<uint32_t>(record->size());
    return 1;
  }
  if (tag == standin::tags::kMeasure && call.part > 0)
    CopyOut(call, tag, at, standin::MeasureAsSeen(*call.document, call.part, at.cmper1, *record), data, *size);
  else
    CopyOut(call, tag, at, *record, data, *size);
  if (call.layout->size == 0) *size = static_cast<uint32_t>(record->size());
  return 1;
}

STANDIN_FX uint16_t FX_NextEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  STANDIN_FX_ENTER(FX_NextEData, tag, key, data, size);
  RecordCall call = Check(host, "FX_NextEData", tag, version, key, data, &size);
  return call ? Walk(call, true, call.stored, key, data, size) : 0;
}

STANDIN_FX uint16_t FX_PreviousEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  STANDIN_FX_ENTER(FX_PreviousEData, tag, key, data, size);
  RecordCall call = Check(host, "FX_PreviousEData", tag, version, key, data, &size);
  return call ? Walk(call, false, call.stored, key, data, size) : 0;
}

// Writes the record; one that doesn't exist yet is added (with inci -1, at the next inci, written back).
STANDIN_FX uint16_t FX_SaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  STANDIN_FX_ENTER(FX_SaveEData, tag, key, data, size);
  RecordCall call = Check(host, "FX_SaveEData", tag, version, key, data, &size);
  if (!call || data == nullptr) return 0;
  tag = call.stored;
  RecordKey at = ReadKey(call.tag->family, key);
  if (NamesNothing(at)) return 0;
  standin::RecordStore& records = WriteStore(call, tag, at);
  const Bytes* stored = at.inci == -1 ? nullptr : records.Find(tag, at, call.part);
  if (stored != nullptr && tag == standin::tags::kMeasure && call.part > 0) {
    standin::SaveMeasureInPart(*call.document, call.part, at.cmper1,
                               Merge(stored, *call.tag, *call.layout, data, size));
  } else if (stored == nullptr) {
    if (!records.Create(tag, at, Merge(nullptr, *call.tag, *call.layout, data, size))) return 0;
    WriteKey(call.tag->family, at, key);
  } else {
    records.Put(tag, at, Merge(stored, *call.tag, *call.layout, data, size), call.part);
  }
  host.NoteWrite(call.document->Id(), tag, at);
  AfterWrite(call, tag, at);
  return 1;
}

// Adds a new record at the key, numbered by the host where the key leaves a number out, and writes the key
// back; 0 when the record exists already or no number is left to give (RecordStore::Create).
STANDIN_FX uint16_t FX_CreateEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  STANDIN_FX_ENTER(FX_CreateEData, tag, key, data, size);
  RecordCall call = Check(host, "FX_CreateEData", tag, version, key, data, &size);
  if (!call || data == nullptr) return 0;
  tag = call.stored;
  RecordKey at = ReadKey(call.tag->family, key);
  Bytes record = Merge(nullptr, *call.tag, *call.layout, data, size);
  const bool inserted = tag == standin::tags::kClefList && at.cmper1 != -1
                            ? call.Records().Insert(tag, at, std::move(record))
                            : WriteStore(call, tag, at).Create(tag, at, std::move(record));
  if (!inserted) return 0;
  if (tag == standin::tags::kBookmark) standin::NameNewBookmark(call.Records(), at);
  if (tag == standin::tags::kNumberRegion) standin::NumberNewRegion(call.Records(), at);
  WriteKey(call.tag->family, at, key);
  host.NoteWrite(call.document->Id(), tag, at);
  AfterWrite(call, tag, at);
  return 1;
}

STANDIN_FX uint16_t FX_DeleteEData(uint32_t tag, void* key, uint32_t version) {
  STANDIN_FX_ENTER(FX_DeleteEData, tag, key);
  RecordCall call = Check(host, "FX_DeleteEData", tag, version, key, nullptr, nullptr);
  if (!call) return 0;
  const RecordKey at = ReadKey(call.tag->family, key);
  if (call.stored == standin::tags::kCategory) {
    if (at.inci != 0 || !standin::RemoveCategory(call.Records(), at.cmper1)) return 0;
    host.NoteWrite(call.document->Id(), standin::tags::kCategoryRaw, RecordKey{at.cmper1, -1, 0});
    return 1;
  }
  if (!WriteStore(call, call.stored, at).Remove(call.stored, at)) return 0;
  host.NoteWrite(call.document->Id(), call.stored, at);
  AfterWrite(call, call.stored, at);
  return 1;
}
