// Moving an entry's smart-shape marks, with the ends of their shapes, onto another entry.
#include <map>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/enigma/KivStaffView.h"
#include "library/notes/KivEntryPtr.h"
#include "library/shapes/KivSmartShape.h"
#include "library/shapes/KivSmartShapeAssignSimple.h"

namespace {

constexpr const char* kContext = "KivEntryPtr::MoveSmartShapeMarks";
// The marks an entry can carry under one tag, at most: a walk that finds more stops.
constexpr int kMostMarks = 0x7FFF;

// The id a note attachment takes on the destination entry (0, the entry itself, stays).
uint16_t MovedNote(uint16_t attach, const std::map<uint16_t, uint16_t>* noteIds) {
  if (attach == 0 || noteIds == nullptr) return attach;
  const auto found = noteIds->find(attach);
  return found == noteIds->end() ? attach : found->second;
}

// Puts the shape's ends that name the entry `from` on the entry `to`; true when an end moved.
bool MoveEnds(KivSmartShape& shape, const KivEntryPtr& to, uint32_t from,
              const std::map<uint16_t, uint16_t>* noteIds) {
  EDTSmartShape& record = shape.Record();
  bool moved = false;
  if (record.start == from) {
    record.startStaff = static_cast<int16_t>(to.StaffId());
    record.startMeasure = static_cast<int16_t>(to.MeasureNumber());
    record.start = to.EntryNumber();
    record.startAttach = MovedNote(record.startAttach, noteIds);
    moved = true;
  }
  if (record.end == from) {
    record.endStaff = static_cast<int16_t>(to.StaffId());
    record.endMeasure = static_cast<int16_t>(to.MeasureNumber());
    record.end = to.EntryNumber();
    record.endAttach = MovedNote(record.endAttach, noteIds);
    moved = true;
  }
  return moved;
}

// A version of a shape whose ends moved: the view it was written in and what it was before.
struct Written {
  KivStaffView view;
  KivSmartShape before;
};

// Writes back, in their views and in reverse order, the versions a refused move had written.
void PutBack(const std::vector<Written>& written) {
  KivRememberedView remembered;
  for (auto version = written.rbegin(); version != written.rend(); ++version) {
    version->view.MakeCurrent();
    KivSmartShape(version->before).Commit();
  }
}

// Moves the ends that name the entry `from` onto `to` in the score's record of the shape and in each part's
// own version of it: an entry is the same in every view, and a shape saved in a part becomes that part's
// alone, which would leave the score and the other parts naming the entry the marks left. Each version
// written is kept in `written`. 0 when the shape can't be read in the score or a write is refused (what was
// written is put back).
uint16_t MoveEndsInEveryView(int16_t number, const KivEntryPtr& to, uint32_t from,
                             const std::map<uint16_t, uint16_t>* noteIds, std::vector<Written>& written) {
  KivRememberedView remembered;
  KivSwitchToScore();
  KivSmartShape score(number);
  if (!score.IsLoaded()) {
    KivException::Raise(KivLoadEDataFailed(kContext, KivSmartShapeBase::kTag));
    return 0;
  }
  const KivSmartShape scoreBefore = score;
  if (MoveEnds(score, to, from, noteIds)) {
    if (!score.Commit()) return 0;
    written.push_back({KivScoreView(), scoreBefore});
  }
  // A part that sees the score's record finds its ends moved already; one with a version of its own that
  // names the entry moves them there too.
  KivStaffView view;
  view.SetCmper1(-1);
  while (view.MoveToNextPart()) {
    if (!view.IsLoaded() || view.PartId() < 1) continue;
    view.MakeCurrent();
    KivSmartShape version(number);
    if (!version.IsLoaded()) continue;
    const KivSmartShape before = version;
    if (!MoveEnds(version, to, from, noteIds)) continue;
    if (!version.Commit()) {
      PutBack(written);
      written.clear();
      return 0;
    }
    written.push_back({view, before});
  }
  return 1;
}

}  // namespace

uint16_t KivEntryPtr::MoveSmartShapeMarks(KivEntryPtr& destination, KivEntryPtr& source, uint32_t tag,
                                          const std::map<uint16_t, uint16_t>* noteIds) {
  for (int marks = 0; marks < kMostMarks; ++marks) {
    KivSmartShapeAssignSimple from(source, 0, tag);
    if (!from.Load()) return 1;
    const auto number = static_cast<int16_t>(from.Shape());
    if (!KivSmartShape(number).IsLoaded()) {
      KivException::Raise(KivLoadEDataFailed(kContext, KivSmartShapeBase::kTag));
      return 0;
    }
    // The new mark first: until the source's mark goes, every step can be taken back.
    KivSmartShapeAssignSimple to(destination, -1, tag);
    to.CopyAttributes(from, 0);
    if (!to.Commit(destination)) {
      if (to.Inci() >= 0) to.Delete(destination);  // made, but not read back
      return 0;
    }
    std::vector<Written> written;
    if (!MoveEndsInEveryView(number, destination, source.EntryNumber(), noteIds, written)) {
      to.Delete(destination);
      return 0;
    }
    if (!from.Delete(source)) {
      PutBack(written);
      to.Delete(destination);
      return 0;
    }
  }
  KivException::Raise(KivAppError(kContext, "Too many smart shape marks."));
  return 0;
}
