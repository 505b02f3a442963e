// The region walks of Omnibus's commands: each entry, staff measure or measure stack the library's walk hands
// over goes to the command of the menu item.
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/notes/KivTGFPtr.h"
#include "plugins/omnibus/Omnibus.h"

KivEntryPtr Omnibus::WalkEntry(EXTGF2005a* frame, EXENTRY* entry) {
  // The walk's own frame object knows the frame's document and durations without asking the host.
  const KivTGFPtr* walked = WalkFrame();
  const std::ptrdiff_t index = entry - frame->entries;
  if (walked != nullptr && walked->Frame() == frame && frame->entries && index >= 0 &&
      index < walked->EntryCount())
    return walked->EntryAt(static_cast<int16_t>(index));
  return KivEntryPtr(entry, frame);
}

uint16_t Omnibus::WalkInCommandEdit(const KivDriverArguments& arguments) {
  // The dispatcher's edit holds the whole command: the walk opens none of its own, so that one undo takes
  // the command back.
  const uint16_t undoable = UndoableEdit();
  SetUndoableEdit(0);
  const uint16_t result = ProcessAllOpenDocuments(arguments);
  SetUndoableEdit(undoable);
  return result;
}

uint16_t Omnibus::Succeeded(uint16_t walked) {
  return KivException::IsPending() || Cancelled() ? 0 : walked;
}

uint16_t Omnibus::WalkEntriesInCommandEdit() {
  KivDriverArguments entries;
  entries.mode = 2;
  return WalkInCommandEdit(entries);
}

bool Omnibus::PassOverUndrawn(bool errorBefore) {
  const KivException* error = KivException::Pending();
  if (errorBefore || !error) return false;
  if (error->StringId() != KivEntryNotVisibleError().StringId() &&
      error->StringId() != KivNotPageViewVisibleError().StringId())
    return false;
  KivException::DiscardPending();
  return true;
}

uint16_t Omnibus::ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t*, uint16_t) {
  switch (menuIndex_) {
    case kQuintelFill:
      return ProcessEntryForQuintelFill(frame, entry, modified);
    case kArpeggiatedTies:
      return ProcessEntryForArpeggiatedTies(frame, entry, modified);
    case kLaissezVibrerTies:
      return ProcessEntryForLaissezVibrer(frame, entry, modified);
    default:
      return 0;
  }
}

uint16_t Omnibus::ProcessMeas(uint16_t, uint16_t staff, uint16_t measure, uint16_t) {
  return menuIndex_ == kLaissezVibrerTies ? ProcessMeasForLaissezVibrer(staff, measure) : 0;
}

uint16_t Omnibus::ProcessMeasStack(uint16_t measure, uint16_t staffSystem) {
  return menuIndex_ == kPositionPageOriented ? ProcessMeasStackForPageOriented(measure, staffSystem) : 0;
}
