// The measure-level copy of the items attached to measures, from records a damaged document may hold: the
// items of source measures 1-4 (staff 2 for the kinds kept by staff) go into measures 5-8 of the same
// document (no cache), or are cached and copied into measures 1-4 of another document. An input is:
//   byte 0   bit 0: into the other document; bit 1: the copy makes new definitions (copy flag)
//   word     the kinds to copy (KivMeasureItemKind bits)
//   then records, until the input ends, each: a byte whose low nibble picks the kind (an item attached to
//   measures, a staff's own time and key, a frame holder, a measure record), a byte for the source measure
//   (1-4) and staff (1-3), a byte for its size (a kind the host keeps at one size has that size), and its
//   bytes (then zeros). An item goes to the next inci of its measure
//   with the measure's bit of its kind set, as the host keeps it; the others replace the record there.
// After the copy each target measure's bits must agree with the items it holds (the copy keeps them in
// step). Whatever a run writes into either document, it is put back after it.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "library/copy/KivMeasureItemsCopy.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/host/KivTag.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordTags.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int16_t kMeasures = 8;
constexpr uint16_t kSourceStaff = 2;

// The records an input may put into a source measure: the kinds attached to measures, then records the
// copy reads beside them.
constexpr uint32_t kItems[] = {KivTag("YDOS"), KivTag("xMto"), KivTag("UROS"), KivTag("ECto"), KivTag("IX\2O"),
                               KivTag("CBto"), KivTag("hCDS"), KivTag("tmtd"), KivTag("IM\4D")};
constexpr uint32_t kOthers[] = {standin::tags::kMeasureFloat, standin::tags::kFrameHolder,
                                standin::tags::kMeasure};

standin::Document* other = nullptr;

void Furnish() {
  if (other) return;
  const standin::Score score = standin::Score().Staves(3).Measures(kMeasures).Music(2, 1, "4:c4 4:d4 2:e4");
  kivfuzz::ScoreWorld(score);
  standin::Document& world = kivfuzz::WorldDocument();
  other = &score.Build(kivfuzz::World());
  kivfuzz::World().SetCurrentDocument(world.Id());
}

// Puts one record of the input into the source document; false at the input's end.
bool PutRecord(kivfuzz::Input& input, standin::Document& source) {
  if (input.Left() < 3) return false;
  const uint8_t which = input.Byte() & 0x0F;
  const uint8_t place = input.Byte();
  const auto measure = static_cast<uint16_t>(1 + place % 4);
  const auto staff = static_cast<uint16_t>(1 + (place >> 2) % 3);
  const uint32_t tag = which < std::size(kItems) ? kItems[which]
                                                 : kOthers[(which - std::size(kItems)) % std::size(kOthers)];
  // A record of a kind the host keeps at one size has that size (the input's bytes, then zeros).
  const standin::RecordTag* known = standin::FindRecordTag(tag);
  const uint8_t sizeByte = input.Byte();
  const std::size_t wanted = known && known->StoredSize() != 0 ? known->StoredSize() : sizeByte;
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(wanted, &length);
  standin::Bytes record(bytes, bytes + length);
  record.resize(wanted, 0);
  if (which < std::size(kItems)) {
    const standin::MeasureItemKind* kind = standin::FindMeasureItemKind(kItems[which]);
    try {
      standin::PutMeasureItem(source, kItems[which], measure, record, kind->perStaff ? staff : 0);
    } catch (const std::invalid_argument&) {
      // a record of a size the host doesn't keep for its kind
    }
    return true;
  }
  const standin::RecordKey key = tag == standin::tags::kMeasure ? standin::RecordKey{measure, -1, 0}
                                                                 : standin::RecordKey{staff, static_cast<int16_t>(measure), 0};
  // A record replaced keeps its size: the host hands out records of the size it keeps.
  if (const standin::Bytes* held = source.Records().Find(tag, key)) {
    standin::Bytes replaced = *held;
    for (std::size_t i = 0; i < replaced.size() && i < record.size(); ++i) replaced[i] = record[i];
    source.Records().Put(tag, key, replaced);
  }
  return true;
}

KivRegion RegionOf(uint16_t document, int16_t first, int16_t last) {
  KivRegion region;
  const EREGION record{0, kSourceStaff, static_cast<uint16_t>(first), 0, 0, kSourceStaff,
                       static_cast<uint16_t>(last), KivRegion::kToMeasureEnd};
  region.Assign(&record);
  region.SetDocumentId(document);
  return region;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  standin::Host& host = kivfuzz::World();
  standin::Document& source = kivfuzz::WorldDocument();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  const uint32_t kinds = input.Word();
  const bool elsewhere = (how & 1) != 0;
  const auto copyFlag = static_cast<int16_t>((how >> 1) & 1);
  {
    kivfuzz::WorldEdit edit;
    other->BeginEdit();
    while (PutRecord(input, source)) {
    }
    standin::Document& target = elsewhere ? *other : source;
    KivRegion from = RegionOf(source.Id(), 1, 4);
    KivRegion to = RegionOf(target.Id(), elsewhere ? 1 : 5, elsewhere ? 4 : kMeasures);
    if (elsewhere) {
      KivEnigmaCache cache(source.Id(), 0, 0);
      for (int16_t measure = 1; measure <= 4; ++measure) {
        KivMeas record(measure);
        if (record.CacheThis(cache, 0, 1)) CacheMeasureItems(record, kinds, from, cache);
      }
      host.SetCurrentDocument(target.Id());
      CopyMeasureItemsInRegion(to, kinds, from, &cache, copyFlag);
      host.SetCurrentDocument(source.Id());
    } else {
      CopyMeasureItemsInRegion(to, kinds, from, nullptr, copyFlag);
    }
    if (!standin::MeasureItemFlagDisagreements(target).empty() &&
        standin::MeasureItemFlagDisagreements(source).empty())
      kivfuzz::Broken("the copy left a target measure's bits out of step with its items");
    other->CancelEdit();
  }
  kivfuzz::EndRun();
  return 0;
}
