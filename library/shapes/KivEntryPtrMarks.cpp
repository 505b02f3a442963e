// Moving an entry's smart-shape marks, with the ends of their shapes, onto another entry.
#include <map>

#include "library/base/KivErrors.h"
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

}  // namespace

uint16_t KivEntryPtr::MoveSmartShapeMarks(KivEntryPtr& destination, KivEntryPtr& source, uint32_t tag,
                                          const std::map<uint16_t, uint16_t>* noteIds) {
  for (int marks = 0; marks < kMostMarks; ++marks) {
    KivSmartShapeAssignSimple from(source, 0, tag);
    if (!from.Load()) return 1;
    KivSmartShape shape(static_cast<int16_t>(from.Shape()));
    if (!shape.IsLoaded()) {
      KivException::Raise(KivLoadEDataFailed(kContext, KivSmartShapeBase::kTag));
      return 0;
    }
    const KivSmartShape before = shape;
    const bool moved = MoveEnds(shape, destination, source.EntryNumber(), noteIds);
    // The new mark first: until the source's mark goes, every step can be taken back.
    KivSmartShapeAssignSimple to(destination, -1, tag);
    to.CopyAttributes(from, 0);
    if (!to.Commit(destination)) {
      if (to.Inci() >= 0) to.Delete(destination);  // made, but not read back
      return 0;
    }
    if (moved && !shape.Commit()) {
      to.Delete(destination);
      return 0;
    }
    if (!from.Delete(source)) {
      if (moved) KivSmartShape(before).Commit();
      to.Delete(destination);
      return 0;
    }
  }
  KivException::Raise(KivAppError(kContext, "Too many smart shape marks."));
  return 0;
}
