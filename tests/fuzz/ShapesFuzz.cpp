// Shapes from documents. The first byte of an input picks the way and the second gives a count of changes
// (0 to 7); then come the changes (a 16-bit offset and a byte each) and the first shape's data. The second
// shape is the first with the changes written over it, so that most pairs agree but for a few bytes.
//   SameShapeData compares the two both ways (the answers must agree) and the first with itself;
//   bit 0: the two are also stored as shapes 1 and 2 of the document, the second with the raw shape the
//     host writes beside it, the first with the raw shape bits 1 and 2 pick: none, one that says it draws
//     nothing, the host's, or the first twelve bytes of its data (fewer when it has fewer), as a damaged
//     document may hold them. The shapes are loaded and compared both ways, and the first one's stored
//     item is put back into the document (bit 3: always as a new shape, else matched against the shapes
//     there first).
// Whatever a run writes, the document is put back after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivShape.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Shapes.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

void BothWays(const uint8_t* a, const uint8_t* b, std::size_t size) {
  const uint16_t ab = KivShape::SameShapeData(a, size, b, size);
  if (ab != KivShape::SameShapeData(b, size, a, size))
    kivfuzz::Broken("SameShapeData answers one way and not the other");
}

// Stores shape 1's raw shape as `kind` says.
void PutRawShape(standin::RecordStore& records, const standin::Bytes& data, int kind) {
  const standin::RecordKey key{1, -1, 0};
  switch (kind) {
    case 0:
      records.Drop(standin::tags::kRawShape, key);
      break;
    case 1:
      records.Put(standin::tags::kRawShape, key, standin::Bytes(sizeof(EDTRawShape), 0));
      break;
    case 2:
      standin::MatchRawShape(records, 1);
      break;
    default:
      records.Put(standin::tags::kRawShape, key,
                  standin::Bytes(data.begin(), data.begin() + std::min<std::size_t>(data.size(), 12)));
  }
}

// Stores the two shapes, loads and compares them, and puts the first one's item back.
void FromRecords(const standin::Bytes& first, const standin::Bytes& second, uint8_t how) {
  standin::RecordStore& records = kivfuzz::WorldDocument().Records();
  records.Put(standin::tags::kShape, standin::RecordKey{1, -1, 0}, first);
  PutRawShape(records, first, (how >> 1) & 3);
  records.Put(standin::tags::kShape, standin::RecordKey{2, -1, 0}, second);
  standin::MatchRawShape(records, 2);

  KivShape one(1), two(2);
  if (!one.Load() || !two.Load()) return;
  KivEnigmaCache cache(kivfuzz::WorldDocument().Id(), 0, 0);
  if (one.IsSame(two, cache) != two.IsSame(one, cache))
    kivfuzz::Broken("two loaded shapes are the same one way and not the other");

  std::vector<uint8_t> item(one.GetSerializedItem(nullptr, 0));
  one.GetSerializedItem(item.data(), static_cast<uint32_t>(item.size()));
  KivShape target(-1), scratch(-1);
  const uint16_t forceNew = (how & 8) ? 1 : 0;
  target.ResolveTargetRecord(item.data(), static_cast<uint32_t>(item.size()), scratch, forceNew, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::World();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  struct Change {
    uint16_t offset;
    uint8_t value;
  };
  std::vector<Change> changes(input.Byte() % 8);
  for (Change& change : changes) {
    change.offset = input.Word();
    change.value = input.Byte();
  }
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(input.Left(), &length);
  const standin::Bytes first(bytes, bytes + length);
  standin::Bytes second = first;
  for (const Change& change : changes)
    if (!second.empty()) second[change.offset % second.size()] = change.value;

  BothWays(first.data(), second.data(), length);
  KivShape::SameShapeData(first.data(), length, first.data(), length);
  if (how & 1) {
    kivfuzz::WorldEdit edit;
    FromRecords(first, second, how);
  }
  kivfuzz::EndRun();
  return 0;
}
