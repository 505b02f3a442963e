// Two entries compared as the same music, as a count of repeated measures needs them: what they sound and
// how they are written, not their numbers or their details.
#include <algorithm>

#include "library/measures/KivStaff.h"
#include "library/notes/KivEntryPtr.h"

namespace {

constexpr uint32_t kComparedFlags = 0xC0888000;
constexpr uint16_t kComparedFlags2 = 0x0080;
constexpr uint32_t kNoteTies = 0x60000000;
constexpr uint32_t kNoteTopFlag = 0x80000000;
// Under this notation (slashes) the notes themselves are not shown.
constexpr int16_t kNotesNotShown = 2;
constexpr int16_t kMostNotes = 12;

}  // namespace

int16_t KivEntryPtr::AlternateNotationStyle() const {
  const EXENTRY* entry = Entry();
  if (entry == nullptr) return 0;
  const KivStaff staff(StaffId(), static_cast<int16_t>(MeasureNumber()), entry->elapsed);
  if (!staff.IsLoaded()) return 0;
  const uint16_t notation = staff.Record().notation;
  if (((notation >> 4) & 0x0F) != LayerIndex()) return 0;
  return static_cast<int16_t>(notation & kStaffNotationStyle);
}

uint16_t KivEntryPtr::IsSameContent(const KivEntryPtr& other) const {
  const EXENTRY* a = Entry();
  const EXENTRY* b = other.Entry();
  if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
  if (a->duration != b->duration || (a->flags & kComparedFlags) != (b->flags & kComparedFlags) ||
      (a->flags2 & kComparedFlags2) != (b->flags2 & kComparedFlags2) || a->elapsed != b->elapsed ||
      a->actualDuration != b->actualDuration)
    return 0;
  const int16_t style = AlternateNotationStyle();
  if (style != other.AlternateNotationStyle()) return 0;
  if (style == kNotesNotShown) return 1;
  if (a->noteCount != b->noteCount) return 0;
  // The stored count comes from the host: never beyond the entry's notes.
  const int16_t count = std::clamp<int16_t>(a->noteCount, 0, kMostNotes);
  for (int16_t i = 0; i < count; ++i) {
    const EXNOTE& x = a->notes[i];
    const EXNOTE& y = b->notes[i];
    if (((x.flags & kNoteTies) != 0) != ((y.flags & kNoteTies) != 0)) return 0;
    if ((x.flags & kNoteTopFlag) != (y.flags & kNoteTopFlag)) return 0;
    if (x.displacement != y.displacement || x.alteration != y.alteration) return 0;
  }
  return 1;
}
