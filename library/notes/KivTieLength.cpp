// How long a tie is drawn, and whether its note lies inside the staff's lines.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/layout/KivMetricsCache.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffAt.h"
#include "library/notes/KivTie.h"

namespace {

constexpr char kLengthContext[] = "KivTie::Length";
constexpr double kScaleUnit = 10000.0;
// A tie that leaves the notehead's side starts this far into the gap; one that reaches a notehead's side
// stops this far before it.
constexpr int32_t kSideGap = 6;
// Where over the notehead a tie leaves (reaches) the note when it keeps to the outside of the chord.
constexpr double kOuterStart = 0.4375;
constexpr double kOuterEnd = 0.5625;

// The frame metrics' fields (the 68 bytes that come with an entry's metrics).
template <typename T>
T FieldAt(const EMeasureMetrics& metrics, std::size_t offset) {
  T value{};
  std::memcpy(&value, metrics.bytes + offset, sizeof value);
  return value;
}
uint16_t LineWord(const EMeasureMetrics& m) { return FieldAt<uint16_t>(m, 0); }
int32_t ViewReduction(const EMeasureMetrics& m) { return FieldAt<int32_t>(m, 6); }
int16_t MeasureWidth(const EMeasureMetrics& m) { return FieldAt<int16_t>(m, 10); }
int32_t StaffScale(const EMeasureMetrics& m) { return FieldAt<int32_t>(m, 18); }
int32_t LeftEdge(const EMeasureMetrics& m) { return FieldAt<int32_t>(m, 38); }
int16_t EndAllowance(const EMeasureMetrics& m) { return FieldAt<int16_t>(m, 46); }

// The metrics of a note: its entry's (the note's record found by its id, else at its index) and the frame's.
struct NoteDrawing {
  EEntryMetrics entry{};
  EMeasureMetrics frame{};
  int32_t x = 0;
  int16_t width = 0;
};

bool Draw(const KivNotePtr& note, NoteDrawing& out) {
  const EXENTRY* entry = note.Entry();
  if (entry == nullptr || !note.GetEntryMetrics(out.entry, nullptr, &out.frame)) {
    KivException::Raise(KivNoEntryMetrics(kLengthContext, static_cast<uint16_t>(entry ? entry->entryNumber : 0),
                                          static_cast<int16_t>(note.StaffId()),
                                          static_cast<int16_t>(note.MeasureNumber()),
                                          static_cast<int16_t>(note.LayerIndex())));
    return false;
  }
  const int16_t listed = std::clamp<int16_t>(out.entry.header.noteCount, 0, 12);
  int16_t index = -1;
  for (int16_t i = 0; i < listed && index < 0; ++i)
    if (out.entry.notes[i].noteId == note.NoteId()) index = i;
  if (index < 0) index = std::clamp<int16_t>(note.NoteIndex(), 0, 11);
  out.x = out.entry.notes[index].x;
  out.width = out.entry.notes[index].width;
  return true;
}

// The frame metrics of a frame, or none; an error the host's answer leaves is not the tie's.
bool FrameDrawing(const KivTGFPtr& frame, EMeasureMetrics& out) {
  const bool pendingBefore = KivException::IsPending();
  const bool found = frame.Frame() != nullptr && frame.GetEntryMetrics(&out) != 0;
  if (!pendingBefore && KivException::IsPending()) KivException::DiscardPending();
  return found;
}

}  // namespace

uint16_t KivTie::CurrentViewWord() {
  FXWindowInfo info{};
  return FX_GetCurrentWindowInfo(&info) ? info.pageView : 0;
}

uint16_t KivTie::Length(uint16_t check) {
  if (!note_.Note()) return 0;
  KivCurrentDocument current(note_.DocumentId());
  NoteDrawing own;
  if (!Draw(note_, own)) return 0;
  NoteDrawing tied;
  bool tiedDrawn = false;
  if (!tieEnd_) {
    const KivNotePtr to = TiedToNote();
    if (to.NoteIndex() >= 0 && to.EntryCount() > 0) {
      if (!Draw(to, tied)) return 0;
      tiedDrawn = true;
    }
  }
  int32_t startType = kUndetermined, endType = kUndetermined;
  PlacementTypes(&startType, &endType, check);

  const int32_t reduction = ViewReduction(own.frame);
  const double v = check != 0 || reduction == 0 ? 1.0 : reduction / kScaleUnit;
  // A staff scale of 0 (metrics without their measure) counts as 100 %.
  const int32_t scale = StaffScale(own.frame) == 0 ? static_cast<int32_t>(kScaleUnit) : StaffScale(own.frame);
  const double k = scale / kScaleUnit;
  const double w = own.width;
  bool failed = false;

  double xs = 0;
  int32_t startLoss = 0;
  if (!tieEnd_) {
    xs = own.x / v;
    switch (startType) {
      case 0:
      case 1:
      case 4:
        xs += w;
        startLoss = kSideGap;
        break;
      case 2:
      case 3:
      case 5:
        xs += kOuterStart * w;
        break;
      default:
        KivException::Raise(KivAppError(kLengthContext, "Invalid Start Placement"));
        failed = true;
    }
  } else {
    xs = LeftEdge(own.frame) * k / v;
  }

  double xe = 0;
  int32_t endAllowance = 0;
  if (tieEnd_ || (tiedDrawn && LineWord(tied.frame) == LineWord(own.frame))) {
    xe = (tieEnd_ ? own.x : tied.x) / v;
    switch (endType) {
      case 0:
      case 1:
      case 5:
        endAllowance = -kSideGap;
        break;
      case 2:
      case 3:
      case 4:
        xe += kOuterEnd * w;
        break;
      default:
        KivException::Raise(KivAppError(kLengthContext, "Invalid End Placement"));
        failed = true;
    }
  } else {
    // The tie goes on past its line: it ends where the next measure starts on the same line, else at the
    // end of its own measure.
    const KivTGFPtr next = note_.NextMeasureFrame();
    EMeasureMetrics following{};
    if (FrameDrawing(next, following) && LineWord(following) == LineWord(own.frame)) {
      xe = LeftEdge(following) * k / v;
    } else {
      xe = (static_cast<double>(LeftEdge(own.frame)) + MeasureWidth(own.frame)) * k / v;
      endAllowance = EndAllowance(own.frame);
    }
  }
  if (failed) return 0;

  const EDTTieMods& record = Record();
  int16_t startOffset = record.startX, endOffset = record.endX;
  int16_t px = 0, py = 0;
  if (!(record.startOffsetFlags & kTieOffsetAbsolute)) {
    if (!PrefsOffset(&px, &py, startType, 0, check)) return 0;
    startOffset = static_cast<int16_t>(startOffset + px);
  }
  if (!(record.endOffsetFlags & kTieOffsetAbsolute)) {
    if (!PrefsOffset(&px, &py, endType, 1, check)) return 0;
    endOffset = static_cast<int16_t>(endOffset + px);
  }
  double span = xe - xs;
  if (scale != static_cast<int32_t>(kScaleUnit)) span /= k;
  const int32_t length =
      KivRoundHalfAway(span + (endOffset - startOffset - startLoss + endAllowance));
  // A tie drawn backwards (its end left of its start) has no length: it is not a long one.
  return static_cast<uint16_t>(std::clamp<int32_t>(length, 0, UINT16_MAX));
}

uint16_t KivTie::IsInsideStaff() {
  if (!note_.Note()) return 0;
  KivCurrentDocument current(note_.DocumentId());
  uint16_t position = 0, reference = 0;
  if (!note_.GetStaffInfo(&position, nullptr, &reference)) return 0;
  const int32_t p = static_cast<int16_t>(position);
  EDTStaffSpec2014 staff{};
  KivStaffRecordAt(note_.StaffId(), static_cast<int16_t>(note_.MeasureNumber()),
                   static_cast<uint32_t>(note_.GlobalElapsed()), staff);
  int32_t top = 0, bottom = 0;
  if (!KivStaff::LineSpan(staff, &top, &bottom)) return 0;
  if (top == bottom) return 0;
  if (p >= top) {
    if (p > top + 2 || Direction() != 2) return 0;
  }
  if (p > bottom) return 1;
  if (p >= bottom - 2) return Direction() == 1 ? 1 : 0;
  return 0;
}
