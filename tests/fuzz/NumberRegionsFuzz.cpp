// Measure-number regions: their records as a damaged document may hold them, read against the measure texts
// a user types, and their serialized images. The first byte of an input picks the way:
//   bit 0 clear: region 1's record (the next byte gives its size, 0 to 414 bytes in steps of two, where the
//     host's has 398) and the rest as a measure text (UTF-16 units): the text is read as a displayed number
//     of the region (whose answer, when it lies in the region, must be a measure of it), looked up over the
//     regions and in region 1, and read as a user's measure text ("#5", "2:iv", a number).
//   bit 0 set: the rest is a region's image, put into region 1; the region's own image is then made and put
//     into another, which must read the same (its range, style, prefix and suffix); with bit 1 the region is
//     committed.
// The document has eight measures and two fonts; whatever a run writes, it is put back after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "standin/host/RecordStore.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int16_t kRegion = 1;

void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  kivfuzz::ScoreWorld(standin::Score().Measures(8));
  kivfuzz::WorldDocument().Fonts() = {u"Times", u"Arial"};
}

bool SameReading(const KivMeasNumberRegion& a, const KivMeasNumberRegion& b) {
  return a.FirstMeasure() == b.FirstMeasure() && a.EndMeasure() == b.EndMeasure() &&
         a.NumberOffset() == b.NumberOffset() && a.FirstSymbol() == b.FirstSymbol() && a.Base() == b.Base() &&
         a.StyleFlags() == b.StyleFlags() && a.Prefix() == b.Prefix() && a.Suffix() == b.Suffix();
}

void FromRecord(kivfuzz::Input& input) {
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(2u * (input.Byte() % 208), &length);
  kivfuzz::WorldDocument().Records().Put(KivMeasNumberRegion::kTag, standin::RecordKey{kRegion, -1, 0},
                                         standin::Bytes(bytes, bytes + length));
  const std::u16string text = input.Units();
  KivMeasNumberRegion region(kRegion);
  if (region.Load()) {
    bool inRange = false;
    const int32_t number = region.ParseDisplayText(text.c_str(), text.size(), &inRange);
    const int32_t measure = region.MeasureFromNumber(number);
    if (inRange && (measure < region.FirstMeasure() || measure >= region.EndMeasure()))
      kivfuzz::Broken("a number read as in a region stood for a measure outside it");
  }
  for (int16_t which : {int16_t{0}, kRegion}) {
    int16_t measure = 0;
    KivMeasNumberRegion::FindMeasureByDisplayText(measure, text.c_str(), text.size(), which);
  }
  KivMeas measure(1, false);
  measure.SetFromMeasureText(text.c_str(), text.size());
}

void FromImage(kivfuzz::Input& input, bool commit) {
  std::size_t length = 0;
  const uint8_t* image = input.Take(input.Left(), &length);
  KivMeasNumberRegion region(kRegion);
  if (!PutSerialized(region, image, static_cast<uint32_t>(length))) return;
  std::vector<uint8_t> own(SerializedSize(region));
  if (!GetSerialized(region, own.data(), static_cast<uint32_t>(own.size()), 0))
    kivfuzz::Broken("a number region that took an image gave none of its own");
  KivMeasNumberRegion again(kRegion);
  if (!PutSerialized(again, own.data(), static_cast<uint32_t>(own.size())) || !SameReading(region, again))
    kivfuzz::Broken("a number region's own image didn't give it back");
  if (commit) region.Commit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    if (how & 1)
      FromImage(input, (how & 2) != 0);
    else
      FromRecord(input);
  }
  kivfuzz::EndRun();
  return 0;
}
