// The copy engine's copy of a kind of note detail, note by note, and how a target note finds the source note
// whose records it takes.
#include <cstdint>
#include <memory>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/notes/KivNoteDetail.h"
#include "library/notes/KivNotePtr.h"

namespace {

// Incis are 16-bit: no walk over an entry's records goes beyond them, whatever the host answers.
constexpr int32_t kLastInci = 0x7FFF;

// A note's pitch as the match by pitch compares it: its step in the key in force and its written
// alteration.
struct NotePitch {
  uint16_t step;
  uint16_t alteration;
  bool operator==(const NotePitch&) const = default;
};

NotePitch PitchOf(const KivNotePtr& note) {
  return NotePitch{note.KeyStep(nullptr), note.WrittenAlteration()};
}

}  // namespace

uint16_t KivNoteDetail::NoteCarriesFlag(const KivNotePtr& note) {
  const EXNOTE* record = note.Note();
  if (record == nullptr) return 0;
  const uint32_t value = NoteMaskInUse();
  return (record->flags & (noteTestMask_ ? noteTestMask_ : value)) == value ? 1 : 0;
}

uint16_t KivNoteDetail::SourceNotesUniform(const KivNoteDetail& source) {
  const KivEntryPtr& entry = source.EntryPointer();
  if (entry.Entry() == nullptr) return 0;
  // Two scratch wrappers: the first stands as the source did when asked, the second reads the records.
  std::unique_ptr<KivNoteDetail> a(source.Clone());
  std::unique_ptr<KivNoteDetail> b(source.Clone());
  if (!a || !b) return 0;
  // The records of a note, counted; -1 when one of them is not like the first scratch wrapper's, or when
  // the note lacks the kind's bits.
  auto recordsOf = [&](const KivNotePtr& note) -> int32_t {
    if (note.NoteIndex() < 0 || !b->NoteCarriesFlag(note)) return -1;
    b->Clear(-1);
    int32_t count = 0;
    for (; count <= kLastInci; ++count) {
      if (!b->LoadForNote(note, static_cast<uint16_t>(count))) break;
      if (!b->NoteCarriesFlag(note) || !a->IsSame(*b)) return -1;
    }
    return count;
  };
  const int32_t first = recordsOf(KivNotePtr(a->EntryPointer(), 0));
  if (first < 0) return 0;
  for (int16_t i = 1; i < entry.StoredNoteCount(); ++i)
    if (recordsOf(KivNotePtr(b->EntryPointer(), i)) != first) return 0;
  return 1;
}

int16_t KivNoteDetail::SourceNoteFor(KivNoteDetail& target, KivNoteDetail& source, int16_t t,
                                     uint16_t matchByPitch, bool uniform) {
  if (uniform) return 0;
  if (!matchByPitch) return t;
  const NotePitch wanted = PitchOf(KivNotePtr(target.EntryPointer(), t));
  for (int16_t s = 0; s < source.EntryPointer().StoredNoteCount(); ++s)
    if (PitchOf(KivNotePtr(source.EntryPointer(), s)) == wanted) return s;
  return -1;
}

int16_t KivNoteDetail::FindSourceNote(KivNoteDetail& target, KivNoteDetail& source, int16_t t,
                                      uint16_t matchByPitch) {
  return SourceNoteFor(target, source, t, matchByPitch, SourceNotesUniform(source) != 0);
}

uint16_t KivNoteDetail::CopyNoteDetail(KivEntryDetail& sourceDetail, KivEntryPtr& target,
                                       uint16_t createMissing, uint16_t matchByPitch, uint16_t createNew,
                                       uint16_t* changed) {
  uint16_t localChanged = 0;
  if (changed == nullptr) changed = &localChanged;
  const bool create = createMissing || IsEntryAttribute();
  auto* source = dynamic_cast<KivNoteDetail*>(&sourceDetail);
  if (source == nullptr) {
    KivException::Raise(
        KivAppError("short __cdecl KivNoteDetail::CopyNoteDetail(class KivEntryDetail &,class "
                    "KivEntryPtr &,const short,const short,const short,short *)",
                    "dynamic_cast failed."));
    return 0;
  }
  // A tie may exist as its note bits alone.
  if (!source->EntryHasDetailFlag() && !(tieFlag_ && !noteFlagsUnmanaged_)) return 1;
  if (!create && !EntryHasDetailFlag()) return 1;
  const bool uniform = SourceNotesUniform(*source) != 0;
  const KivEntryPtr& from = source->EntryPointer();
  KivEnigmaCache* cache = from.Cache();
  // With the match by pitch each source note's pitch is worked out once for the whole entry.
  std::vector<NotePitch> sourcePitches;
  if (matchByPitch && !uniform)
    for (int16_t s = 0; s < from.StoredNoteCount(); ++s)
      sourcePitches.push_back(PitchOf(KivNotePtr(from, s)));
  for (int16_t t = 0; t < target.StoredNoteCount(); ++t) {
    int16_t s = uniform ? int16_t{0} : t;
    if (matchByPitch && !uniform) {
      const NotePitch wanted = PitchOf(KivNotePtr(EntryPointer(), t));
      s = -1;
      for (std::size_t k = 0; k < sourcePitches.size() && s < 0; ++k)
        if (sourcePitches[k] == wanted) s = static_cast<int16_t>(k);
    }
    if (s < 0) continue;
    if (s >= from.StoredNoteCount()) return 1;
    const KivNotePtr sourceNote(from, s);
    const EXENTRY* entry = target.Entry();
    int16_t index = -1;
    for (int16_t k = 0; k < entry->noteCount && k < 12 && index < 0; ++k)
      if (entry->notes[k].noteId == entry->notes[t].noteId) index = k;
    if (index < 0) continue;
    KivNotePtr targetNote(target, index);
    if (noteFlagsUnmanaged_ && !NoteCarriesFlag(targetNote)) continue;
    for (int32_t k = 0; k <= kLastInci; ++k) {
      source->LoadForNote(sourceNote, static_cast<uint16_t>(k));
      const bool loaded = source->IsLoaded() != 0;
      // Uniform notes have no record of the kind: one that loads now was not given when they were looked at
      // (a read the host refused), and the copy would put it on every target note.
      if (loaded && uniform) {
        KivException::Raise(KivLoadEDataFailed("KivNoteDetail::CopyNoteDetail", source->Tag()));
        return 0;
      }
      if (!loaded && (!source->tieFlag_ || !source->NoteCarriesFlag(sourceNote))) break;
      // The target note's record that stands for this one. Records of two notes are told apart by their
      // note ids: the source record is compared as the target note's own.
      bool match = false;
      Clear(-1);
      if (EntryHasDetailFlag() && NoteCarriesFlag(targetNote)) {
        const uint16_t sourceId = source->NoteId();
        if (loaded) source->SetNoteId(targetNote.NoteId());
        for (int32_t m = 0; m <= kLastInci && !match; ++m) {
          if (!LoadForNote(targetNote, static_cast<uint16_t>(m))) break;
          match = IsSame(*source) != 0;
        }
        source->SetNoteId(sourceId);
      }
      if (!match && !create) {
        if (loaded) continue;
        break;
      }
      if (loaded) {
        CopyAttributes(*source, match ? 1 : 0);
        if (!match && cache != nullptr && !cache->IsSourceView() &&
            !CopyDependentStructs(*source, *cache, createNew)) {
          KivException::Raise(KivAppError("KivNoteDetail::CopyNoteDetail", "CopyDependentStructs() failed."));
          return 0;
        }
      }
      if (!CommitForNote(targetNote)) return 0;
      if (!match) *changed = 1;
      if (!loaded) break;
    }
  }
  return 1;
}
