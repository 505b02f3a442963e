// The notes a tie joins: the entry that shows a cross-staffed note, and the note of the same pitch in the
// entry after (or before) in the same voice.
#include <utility>

#include "library/base/KivCurrentDocument.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivNotePtr.h"

namespace {

constexpr uint16_t kNoMatch = 0xFFFF;

// The entry that launches the run of second-voice entries that an entry of a frame belongs to: the entry
// before the run; -1 when none.
int16_t LauncherOf(const KivTGFPtr& frame, int16_t index) {
  while (index >= 0 && frame.EntryRecord(index) && (frame.EntryRecord(index)->flags & kEntryVoice2)) --index;
  return index;
}

// The first (or last) entry of a frame's first voice that takes time; -1 when none.
int16_t OuterOfFirstVoice(const KivTGFPtr& frame, bool last) {
  int16_t found = -1;
  for (int16_t i = 0; i < frame.EntryCount(); ++i) {
    const EXENTRY* entry = frame.EntryRecord(i);
    if (entry->flags & (kEntryVoice2 | kEntryGrace)) continue;
    found = i;
    if (!last) break;
  }
  return found;
}

// A second voice that ends a measure (its run launched by the first voice's last entry that takes time) goes
// on in the one that starts the next measure (launched by the first voice's first entry that takes time):
// from the last entry of such a run forward, the first entry of the other; from the first entry back, the
// last entry of the other. Empty when the entry's run is not such a run or the other measure has none.
KivEntryPtr SecondVoiceOverBarline(const KivEntryPtr& from, bool forward) {
  const int16_t launcher = LauncherOf(from, from.Index());
  if (launcher < 0 || launcher != OuterOfFirstVoice(from, forward)) return KivEntryPtr();
  KivTGFPtr frame = forward ? from.NextMeasureFrame() : from.PreviousMeasureFrame();
  const int16_t other = OuterOfFirstVoice(frame, !forward);
  if (other < 0) return KivEntryPtr();
  int16_t first = static_cast<int16_t>(other + 1);
  int16_t last = other;
  bool timed = false;
  for (int16_t i = first; i < frame.EntryCount() && (frame.EntryRecord(i)->flags & kEntryVoice2); ++i) {
    last = i;
    timed = timed || !(frame.EntryRecord(i)->flags & kEntryGrace);
  }
  if (!timed) return KivEntryPtr();
  return KivEntryPtr(forward ? first : last, std::move(frame));
}

// The next entry of an entry's voice: an entry that launches a second voice goes on in the first, and an
// entry of a second voice goes on in its run (the first voice's entries that follow it in the frame stand
// earlier in time), and from a run that ends the measure in the one that starts the next.
KivEntryPtr NextInVoice(const KivEntryPtr& from) {
  const uint32_t flags = from.Flags();
  if (!(flags & kEntryVoice2)) return (flags & kEntryVoice2Launch) ? from.NextSkippingBit28(0) : from.Next(0);
  KivEntryPtr next = from.NextSkippingBit28(0);
  return next.Entry() ? next : SecondVoiceOverBarline(from, true);
}

// The entry before an entry in its voice: the first voice's entry before it, over the second voices' entries
// between (into the measure before); a second voice's entry before it in its run, and from a run that starts
// the measure the one that ends the measure before.
KivEntryPtr PreviousInVoice(const KivEntryPtr& from) {
  KivEntryPtr previous = from.PreviousSkippingBit28(0);
  if (previous.Entry() || !(from.Flags() & kEntryVoice2)) return previous;
  return SecondVoiceOverBarline(from, false);
}

// The entry a tie search reaches from an entry, grace notes passed over: forward in its voice, or back.
KivEntryPtr Following(const KivEntryPtr& from, bool forward) {
  KivEntryPtr at = forward ? NextInVoice(from) : PreviousInVoice(from);
  while (at.Entry() && at.IsGrace()) at = forward ? NextInVoice(at) : PreviousInVoice(at);
  return at;
}

}  // namespace

void KivNotePtr::CrossStaffEntry(KivEntryPtr& out, uint16_t follow) const {
  const EXENTRY* entry = Entry();
  const uint16_t shown = follow && entry ? DisplayStaff() : StaffId();
  if (!follow || !entry || shown == StaffId()) {
    out = static_cast<const KivEntryPtr&>(*this);
    return;
  }
  KivCurrentDocument current(DocumentId());
  const auto measure = static_cast<int16_t>(MeasureNumber());
  KivGfhold holder(static_cast<int16_t>(shown), measure, 0);
  // The entry that starts at the same time on the other staff, with the same grace offset: the first voice's
  // preferred.
  const int32_t time = GlobalElapsed();
  const int32_t grace = Bit23RunValue();
  if (holder.Load()) {
    for (int16_t layer = 0; layer < holder.LayerCount(); ++layer) {
      if (holder.LayerFrame(layer) == 0) continue;
      KivTGFPtr frame(shown, MeasureNumber(), static_cast<uint16_t>(layer), DocumentId());
      int16_t found = -1;
      for (int16_t i = 0; i < frame.EntryCount() && found < 0; ++i)
        if (frame.GlobalTime(frame.EntryRecord(i)->elapsed) == time && frame.GraceOffset(i) == grace &&
            !(frame.EntryRecord(i)->flags & kEntryVoice2))
          found = i;
      if (found < 0) found = frame.FindEntry(time, grace, 0, 0, 1, 1);
      if (found >= 0) {
        out = KivEntryPtr(found, std::move(frame));
        return;
      }
    }
  }
  out = KivEntryPtr();
}

uint16_t KivEntryPtr::FindMatchingNote(const KivNotePtr& reference, uint32_t mask) const {
  const EXENTRY* entry = Entry();
  if (!entry || !(entry->flags & kEntryNote) || entry->noteCount < 1 || !reference.Note()) return kNoMatch;
  uint16_t alteration = 0;
  const auto step = static_cast<int16_t>(reference.KeyStep(&alteration));
  KivCurrentDocument current(DocumentId());
  const KivMeas measure(static_cast<int16_t>(MeasureNumber()));
  for (int16_t k = 0; k < entry->noteCount && k < 12; ++k) {
    const KivNotePtr note(*this, k);
    const auto key = static_cast<int16_t>(measure.GetKeySig(static_cast<int16_t>(note.DisplayStaff()), 0));
    uint16_t noteAlteration = 0;
    if (static_cast<int16_t>(note.KeyStepInKey(key, &noteAlteration)) != step || noteAlteration != alteration)
      continue;
    if (mask == 0 || (entry->notes[k].flags & mask)) return static_cast<uint16_t>(k);
  }
  return kNoMatch;
}

void KivNotePtr::FindTiedToNote(KivNotePtr& out, uint16_t searchOtherStaff) const {
  out = KivNotePtr();
  if (!Note()) return;
  const uint32_t mask = searchOtherStaff ? 0 : kNoteTieEnd;
  KivEntryPtr at;
  CrossStaffEntry(at, searchOtherStaff);
  while (at.Entry()) {
    at = Following(at, true);
    if (!at.Entry()) return;
    const uint16_t found = at.FindMatchingNote(*this, mask);
    if (found != kNoMatch) {
      out = KivNotePtr(std::move(at), static_cast<int16_t>(found));
      return;
    }
    if (at.Flags() & kEntryVoice2Launch) {
      KivEntryPtr after = at.Next(1);
      const uint16_t second = after.FindMatchingNote(*this, mask);
      if (second != kNoMatch) {
        out = KivNotePtr(std::move(after), static_cast<int16_t>(second));
        return;
      }
    }
    if (!searchOtherStaff || at.PassesStaffLayerSetting()) return;
  }
}

void KivNotePtr::FindTiedFromNote(KivNotePtr& out) const {
  out = KivNotePtr();
  if (!Note()) return;
  KivEntryPtr at = Following(*this, false);
  if (!at.Entry()) return;
  const uint16_t found = at.FindMatchingNote(*this, kNoteTieStart);
  if (found != kNoMatch) out = KivNotePtr(std::move(at), static_cast<int16_t>(found));
}
