/*
 * Gives changed noteheads and changed accidentals their shared behaviour through templates over
 * the two record types. Clearing sets the size to 100, the no-change test accepts that size as
 * well as 0, and copying carries the attributes over before translating the font number for the
 * target's document.
 */
#include "library/entries/KivNoteMods.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "library/base/KivErrors.h"
#include "library/enigma/KivDoc.h"
#include "library/entries/KivNoteAlts.h"

namespace {

constexpr uint16_t kNormalSize = 100;

// Every byte of the record after the note id and the size is 0, the size 0 or 100.
template <typename R>
uint16_t NoChange(const R& record) {
  // Works on a copy, so the note id and size can be blanked without touching the record.
  uint8_t bytes[sizeof(R)];
  std::memcpy(bytes, &record, sizeof bytes);
  std::memset(bytes, 0, sizeof record.noteId);
  // The size is taken to follow the note id directly. A size of 100 is blanked and passes; one of
  // 75 stays in the bytes and counts as a change.
  if (record.percent == kNormalSize) std::memset(bytes + sizeof record.noteId, 0, sizeof record.percent);
  return std::all_of(std::begin(bytes), std::end(bytes), [](uint8_t b) { return b == 0; }) ? 1 : 0;
}

// The source's own font (0 when it uses none), named in the target's document, for a target that uses its
// own font.
template <typename R>
void TranslateFont(R& target, const R& source, uint16_t sourceDocument, uint16_t targetDocument) {
  // Bit 1 of the flags marks a font of the detail's own; without it the target's font number is
  // left alone.
  if (!(target.flags & 1)) return;
  const uint16_t font = (source.flags & 1) ? source.font : 0;
  target.font = KivDoc(targetDocument).MapFontFromDoc(font, sourceDocument);
}

template <typename Mods>
uint16_t CopyMods(Mods& target, const KivEntryDetail& other, uint16_t keep, const char* context) {
  // The source must be of the same class, since its record is read below for the font; otherwise
  // an error is raised and nothing is copied.
  const auto* source = dynamic_cast<const Mods*>(&other);
  if (!source) {
    KivException::Raise(KivAppError(context, "dynamic_cast failed."));
    return 0;
  }
  // The qualified call bypasses virtual dispatch, which would lead back into the override that
  // called this template. It must come before TranslateFont, which tests the target's flags as
  // they stand after the copy.
  target.KivNoteDetail::CopyAttributes(other, keep);
  TranslateFont(target.Record(), source->Record(), source->EntryPointer().DocumentId(),
                target.EntryPointer().DocumentId());
  return 1;
}

}  // namespace

void KivNoteheadMods::Clear(int16_t inci) {
  KivEntryDetail::Clear(inci);
  // Set after the base Clear, so that whatever that call does to the record, the size ends up as
  // 100.
  Record().percent = kNormalSize;
}

uint16_t KivNoteheadMods::IsDataZero() const {
  return NoChange(Record());
}

uint16_t KivNoteheadMods::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  return CopyMods(*this, other, keep,
                  "short __cdecl KivNoteheadMods::CopyAttributes(const class KivEntryDetail &,const short)");
}

uint16_t KivNoteheadMods::HasAnyRecord() {
  return KivNoteAlts::AnyAlterationRecord(EntryPointer(), Version());
}

void KivAccidentalMods::Clear(int16_t inci) {
  KivEntryDetail::Clear(inci);
  Record().percent = kNormalSize;
}

uint16_t KivAccidentalMods::IsDataZero() const {
  return NoChange(Record());
}

uint16_t KivAccidentalMods::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  return CopyMods(
      *this, other, keep,
      "short __cdecl KivAccidentalMods::CopyAttributes(const class KivEntryDetail &,const short)");
}

uint16_t KivAccidentalMods::HasAnyRecord() {
  return KivNoteAlts::AnyAlterationRecord(EntryPointer(), Version());
}
