// Time signatures and positions in time, from records a damaged document may hold: a measure's time
// signature (plain or composite), a staff's own signature, and the composite numerator and denominator
// lists they name, of any bytes; then positions in the measure read against them. An input is:
//   byte 0   flags of measure 1's signature: bit 0 composite numerator, bit 1 composite denominator, bit 2
//            staff 1 has its own signature
//   4 words  measure 1's beats and beat duration (or list ids), staff 1's own beats and duration
//   byte     staff 1's own flags (bit 0 composite numerator, bit 1 composite denominator)
//   byte n, then n 12-byte records: the numerator list of measure 1's beats (inci 0, 1, ...); byte m and m
//   records: the denominator list of its duration; then the same for staff 1's own lists
//   the rest: positions (EDU, 32 bits each) at which the beat is read
// Read: the signature in force on staves 1 and 2, its beats and their lengths, whether it is the same as
// itself (it must be, when its lists load), the beat of each position (a number, never NaN), the text of
// each position (terminated within its buffer), the measure's duration as the host and a region count it.
// Whatever a run writes, it is put back after it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/base/KivException.h"
#include "library/host/KivMeasureRecords.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivTimeSig.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr std::size_t kChainRecord = 12;
constexpr std::size_t kPositionTextUnits = 1024;
constexpr int kMostPositions = 16;

void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  kivfuzz::ScoreWorld(standin::Score().Staves(2).Measures(2).Music(1, 1, "4 4 4 4"));
}

// Up to 255 chained records of a list under its id.
void PutList(kivfuzz::Input& input, uint32_t tag, uint16_t id) {
  const uint8_t records = input.Byte();
  for (int inci = 0; inci < records && input.Left() > 0; ++inci) {
    std::size_t length = 0;
    const uint8_t* bytes = input.Take(kChainRecord, &length);
    standin::Bytes record(kChainRecord, 0);
    std::memcpy(record.data(), bytes, length);
    kivfuzz::WorldDocument().Records().Put(tag, standin::RecordKey{static_cast<int16_t>(id), -1, static_cast<int16_t>(inci)},
                                           record);
  }
}

void ReadSignature(int16_t staff) {
  KivMeas measure(1);
  if (!measure.IsLoaded()) return;
  KivTimeSig signature;
  measure.TimeSig(staff, signature);
  if (KivException::IsPending()) return;
  const uint16_t beats = signature.BeatCount();
  for (int16_t beat = 0; beat <= static_cast<int16_t>(std::min<uint16_t>(beats, 64)) + 1; ++beat)
    signature.BeatLength(beat);
  KivException::DiscardPending();
  if (!signature.IsSame(signature) && !KivException::IsPending())
    kivfuzz::Broken("a time signature whose lists loaded was not the same as itself");
  KivException::DiscardPending();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  standin::Document& document = kivfuzz::WorldDocument();
  kivfuzz::Input input(data, size);
  {
    kivfuzz::WorldEdit edit;
    standin::RecordStore& records = document.Records();
    const uint8_t flags = input.Byte();
    auto measure = *standin::ReadRecord<EDTMeasureSpec2014>(records, standin::tags::kMeasure, {1, -1, 0});
    measure.beats = input.Word();
    measure.beatDuration = input.Word();
    measure.flags12 = static_cast<uint16_t>((measure.flags12 & ~(kMeasureCompositeBeats | kMeasureCompositeDuration)) |
                                            (flags & 1 ? kMeasureCompositeBeats : 0) |
                                            (flags & 2 ? kMeasureCompositeDuration : 0));
    standin::WriteRecord(records, standin::tags::kMeasure, {1, -1, 0}, measure);
    EDTMeasureFloat2014 own{};
    own.beats = input.Word();
    own.beatDuration = input.Word();
    const uint8_t ownFlags = input.Byte();
    own.flags = static_cast<uint16_t>(kFloatIndependentTime | (ownFlags & 1 ? kMeasureCompositeBeats : 0) |
                                      (ownFlags & 2 ? kMeasureCompositeDuration : 0));
    if (flags & 4) {
      auto staff = *standin::ReadRecord<EDTStaffSpec2014>(records, standin::tags::kStaff, {1, -1, 0});
      staff.flags22 |= kStaffIndependentTime;
      standin::WriteRecord(records, standin::tags::kStaff, {1, -1, 0}, staff);
      standin::WriteRecord(records, standin::tags::kMeasureFloat, {1, 1, 0}, own);
    }
    PutList(input, standin::tags::kCompositeBeats, measure.beats);
    PutList(input, standin::tags::kCompositeDurations, measure.beatDuration);
    PutList(input, standin::tags::kCompositeBeats, own.beats);
    PutList(input, standin::tags::kCompositeDurations, own.beatDuration);

    for (int16_t staff : {int16_t{1}, int16_t{2}}) ReadSignature(staff);
    KivRegion region;
    const EREGION whole{0, 1, 1, 0, 0, 2, 2, KivRegion::kToMeasureEnd};
    region.Assign(&whole);
    region.CacheMeasureDurations();
    region.MeasureDuration(1);
    KivException::DiscardPending();
    KivMeas first(1);
    for (int i = 0; i < kMostPositions && input.Left() >= 4; ++i) {
      const auto position = static_cast<int32_t>(input.Word() | uint32_t{input.Word()} << 16);
      for (int16_t staff : {int16_t{0}, int16_t{1}}) {
        const double beat = first.BeatFromPosition(position, staff);
        if (std::isnan(beat)) kivfuzz::Broken("a position's beat was no number");
        KivException::DiscardPending();
      }
      char16_t text[kPositionTextUnits + 1];
      text[kPositionTextUnits] = u'!';
      const EREGION at{0, 1, 1, position, 0, 1, 1, position};
      MeasurePositionText(text, at, 0, 0);
      if (text[kPositionTextUnits - 1] != 0 || text[kPositionTextUnits] != u'!')
        kivfuzz::Broken("a position's text ran past its buffer or was not terminated");
      KivException::DiscardPending();
    }
  }
  kivfuzz::EndRun();
  return 0;
}
