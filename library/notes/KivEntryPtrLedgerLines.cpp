// KivEntryPtr: the horizontal extent of an entry's noteheads that carry ledger lines, with the ledger lines'
// own extensions.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/layout/KivMetricsCache.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffAt.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivNotePtr.h"

namespace {

constexpr char kContext[] =
    "short __cdecl KivEntryPtr::GetExtentsForNoteheadsWithLedgerLines(const class KivEntryMetrics &,long "
    "&,long &,const short,const short) const";
constexpr int32_t kStepEvpu = 12;
// Beyond this distance a note counts as far outside the staff, whatever its step.
constexpr int32_t kFarOutside = 171;
// Only a size above 1 matters to the test in the loop; the sign just follows the note's position.
constexpr int32_t kFarSteps = 2048;

}  // namespace

// The extensions of one document are held at a time: a call for another document loads again, and
// document 0 loads on each call. A failed load leaves the outputs and the held values as they
// were.
uint16_t KivLedgerLines::Extensions(uint16_t document, int16_t* left, int16_t* right) {
  if (prefsDocument_ != document || document == 0) {
    KivCurrentDocument current(document);
    KivLinesPrefs prefs;
    if (!prefs.Load()) return 0;
    prefsDocument_ = document;
    left_ = static_cast<int16_t>(prefs.LedgerLeft());
    right_ = static_cast<int16_t>(prefs.LedgerRight());
  }
  *left = left_;
  *right = right_;
  return 1;
}

// A staff and measure already looked up is served from staves_. The lookup is made at elapsed 0,
// so one record stands for the whole measure. The reference points into this object and must not
// outlive it.
const EDTStaffSpec2014& KivLedgerLines::StaffAt(uint16_t document, uint16_t staff, uint16_t measure) {
  const auto key = std::make_tuple(document, staff, measure);
  auto found = staves_.find(key);
  if (found == staves_.end()) {
    KivCurrentDocument current(document);
    EDTStaffSpec2014 record{};
    KivStaffRecordAt(staff, static_cast<int16_t>(measure), 0, record);
    found = staves_.emplace(key, record).first;
  }
  return found->second;
}

// Notes first to last are taken, both included, with a negative first read as 0. When no note
// counts, the result is 0 and left and right hold INT32_MAX and INT32_MIN, so test the result
// before using them. Passing known lets several calls share the loaded facts.
uint16_t KivEntryPtr::GetExtentsForNoteheadsWithLedgerLines(const KivEntryMetrics& metrics, int32_t& left,
                                                            int32_t& right, int16_t first, int16_t last,
                                                            KivLedgerLines* known) const {
  left = INT32_MAX;
  right = INT32_MIN;
  const EXENTRY* entry = Entry();
  if (!entry || (entry->flags2 & kEntry2NoLedgerExtents)) return 0;
  KivLedgerLines own;
  KivLedgerLines& facts = known ? *known : own;
  int16_t leftExtension = 0, rightExtension = 0;
  if (!facts.Extensions(DocumentId(), &leftExtension, &rightExtension)) {
    KivException::Raise(KivLoadEDataFailed(kContext, KivLinesPrefs::kTag));
    return 0;
  }
  const double scale = metrics.Scale() / 10000.0;
  // A scale of 10000 is full size: at 7500 a left extension of 8 becomes -6, an offset to the
  // left. A negative extension counts as 0.
  const int32_t leftExt = leftExtension > 0 ? KivRoundHalfAway(-leftExtension * scale) : 0;
  const int32_t rightExt = rightExtension >= 0 ? KivRoundHalfAway(rightExtension * scale) : 0;
  const EDTStaffSpec2014& staff = facts.StaffAt(DocumentId(), StaffId(), MeasureNumber());
  const int16_t count = static_cast<int16_t>(StoredNoteCount());
  KivCurrentDocument current(DocumentId());
  for (int16_t i = std::max<int16_t>(first, 0); i <= last && i < count; ++i) {
    uint16_t position = 0;
    if (!KivNotePtr(Sharing(), i).GetStaffInfo(&position, nullptr, nullptr, facts.NoteFacts())) continue;
    const int32_t p = static_cast<int16_t>(position);
    const int32_t d = KivStaff::DistanceOutsideStaffLines(staff, kStepEvpu * p);
    const int32_t steps = std::abs(d) < kFarOutside ? d / kStepEvpu : (p < 0 ? -kFarSteps : kFarSteps);
    // The division drops the remainder: a distance of 23 gives 1 step and is passed over, while 24
    // gives 2 and counts.
    if (std::abs(steps) <= 1) continue;
    // A note the metrics don't list still counts, with x and width 0.
    const bool listed = i < metrics.NoteCount() && i < 12;
    const int32_t x = listed ? metrics.Record().notes[i].x : 0;
    const int32_t w = listed ? metrics.Record().notes[i].width : 0;
    left = std::min(left, x + leftExt);
    right = std::max(right, x + w + rightExt);
  }
  return left != INT32_MAX && right != INT32_MIN ? 1 : 0;
}
