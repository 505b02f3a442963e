// The notes a tie joins: the entry that shows a cross-staffed note, and the note of the same pitch in the
// entry after (or before) in the same voice.
#include <utility>

#include "library/base/KivCurrentDocument.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivNotePtr.h"

namespace {

constexpr uint16_t kNoMatch = 0xFFFF;

// The next entry of an entry's voice: an entry that launches a second voice goes on in the first, and an
// entry of a second voice goes on in its run, which ends with the run (the first voice's entries that follow
// it in the frame stand earlier in time).
KivEntryPtr NextInVoice(const KivEntryPtr& from) {
  const uint32_t flags = from.Flags();
  return (flags & kEntryVoice2) || (flags & kEntryVoice2Launch) ? from.NextSkippingBit28(0) : from.Next(0);
}

// The entry before an entry in its voice: the first voice's entry before it, over the second voices' entries
// between (into the measure before); a second voice's entry before it in its run, which starts with the run.
KivEntryPtr PreviousInVoice(const KivEntryPtr& from) {
  return from.PreviousSkippingBit28(0);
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
