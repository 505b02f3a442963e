/*
 * Prepares the alteration record of a beam that runs from a first to a last entry. The constructor
 * fills the record with defaults and, if the first entry has the alteration flag, loads the entry
 * detail stored under the tag for the beam's stem direction. StemDirection settles that direction
 * by falling priority: a fixed stem in the group, the stems as drawn, then the note positions. It
 * reads sameFrame_, which must therefore be set before the constructor calls it.
 */
#include "library/notes/KivBeam.h"

#include <cstdlib>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/notes/KivNotePtr.h"

namespace {

// The beam preferences' field at offset 10 (their structure's sixth word).
constexpr int kBeamPrefsWord10 = 5;
constexpr uint32_t kBeamRecordVersion = kKivInterfaceVersion;

bool Loads(KivEnigmaData& prefs) {
  if (prefs.Load()) return true;
  KivException::Raise(KivLoadEDataFailed("KivBeam::InitPrefs", prefs.Tag()));
  return false;
}

}  // namespace

KivBeam::KivBeam(const KivEntryPtr& first, const KivEntryPtr& last) : first_(first), last_(last) {
  sameFrame_ =
      (first_.Frame() != nullptr && first_.Frame() == last_.Frame()) ||
              (first_.DocumentId() == last_.DocumentId() && first_.StaffId() == last_.StaffId() &&
               first_.MeasureNumber() == last_.MeasureNumber() && first_.LayerIndex() == last_.LayerIndex())
          ? 1
          : 0;
  const bool loaded = Loads(beamPrefs_) && Loads(stemPrefs_);
  // Comes before the early returns, so the record is filled in however the constructor ends.
  SetDefaults();
  if (!loaded) return;
  if (!first_.Entry()) {
    KivException::Raise(KivAppError("KivBeam::KivBeam", "Attempted to create a beam with null endpoints."));
    return;
  }
  if (!(first_.Flags() & kEntryBeamAlterations)) return;
  loadedTag_ = StemDirection() == 1 ? kUpTag : kDownTag;
  if (!first_.LoadEntryDetail(loadedTag_, 0, record_, kRecordBytes, kBeamRecordVersion)) {
    loadedTag_ = 0;
    SetDefaults();
    return;
  }
  uint16_t word10 = 0;
  std::memcpy(&word10, record_ + 10, 2);
  // A stored record counts only while its word at offset 10 equals the preference; otherwise the
  // defaults replace it, while loadedTag_ stays set.
  if (word10 != beamPrefs_.Fields().words[kBeamPrefsWord10]) SetDefaults();
}

void KivBeam::SetDefaults() {
  std::memset(record_, 0, kRecordBytes);
  const uint16_t word10 = beamPrefs_.Fields().words[kBeamPrefsWord10];
  const uint16_t none = 0xFFFF;
  std::memcpy(record_ + 10, &word10, 2);
  std::memcpy(record_ + 12, &none, 2);
}

int32_t KivBeam::StemDirection() const {
  if (!first_.Entry() || !last_.Entry()) return 99;
  const uint16_t stay = sameFrame_;
  const uint32_t lastNumber = last_.EntryNumber();
  const bool single = first_.EntryNumber() == lastNumber;
  // 1. A fixed direction in the group.
  for (KivEntryPtr at = first_.Sharing(); at.Entry(); at = at.NextSkippingBit28(stay)) {
    const int32_t fixed = at.FixedStemDirection();
    if (fixed == 1 || fixed == 2) return fixed;
    if (at.EntryNumber() == lastNumber) break;
  }
  // 2. Where the host drew the stems.
  if ((first_.Flags() & kEntryNote) && first_.Entry()->duration < 4096) {
    const int32_t drawn = first_.StemDirectionFromMetrics();
    // Unless both ends were drawn the same way, the note positions decide.
    if (drawn != 99 && (single || last_.StemDirectionFromMetrics() == drawn)) return drawn;
  }
  // 3. The notes farthest from the staff's reference position.
  int32_t top = -32768, bottom = 32767;
  int entries = 0, above = 0, below = 0;
  for (KivEntryPtr at = first_.Sharing(); at.Entry(); at = at.NextSkippingBit28(stay)) {
    if (!at.IsGrace()) {
      ++entries;
      const int16_t count = static_cast<int16_t>(at.Entry()->noteCount);
      uint16_t highPosition = 0, lowPosition = 0, reference = 0;
      if (!KivNotePtr(at, static_cast<int16_t>(count - 1)).GetStaffInfo(&highPosition, nullptr, &reference) ||
          !KivNotePtr(at, 0).GetStaffInfo(&lowPosition, nullptr, nullptr))
        return 99;
      // The positions come in unsigned words but are read as signed: 0xFFFE is -2.
      const int32_t high = static_cast<int16_t>(highPosition) - static_cast<int16_t>(reference);
      const int32_t low = static_cast<int16_t>(lowPosition) - static_cast<int16_t>(reference);
      if (high > top) top = high;
      if (low < bottom) bottom = low;
      // On a tie the high note wins: low -3 and high 3 count as above.
      const int32_t farther = std::abs(low) > std::abs(high) ? low : high;
      if (farther > 0) ++above;
      if (farther < 0) ++below;
    }
    if (at.EntryNumber() == lastNumber) break;
  }
  // 4.-6.
  if (entries == 0) return 1;
  // Equal extremes on both sides leave it to the majority: one entry above and two below give 1,
  // an even split gives 2.
  if (bottom < 0 && bottom == -top && !single) return above < below ? 1 : 2;
  // Bottom -5 and top 2 pick -5 and give 1; a single entry with -3 and 3 picks the top and gives
  // 2.
  const int32_t farther = std::abs(bottom) > std::abs(top) ? bottom : top;
  return farther < 0 ? 1 : 2;
}
