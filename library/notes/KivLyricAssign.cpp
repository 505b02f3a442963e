/*
 * Decides when two lyric syllables count as the same and takes their lyric text along on a copy.
 * Tag and syllable number are compared first, then the lyric, by number or by text.
 * CacheDependentStructs puts the text into a cache; CopyDependentStructs hands a cache to the
 * text's copy and writes the resulting number into the record.
 */
#include "library/notes/KivLyricAssign.h"

#include <initializer_list>

#include "library/base/KivErrors.h"
#include "library/layout/KivLyricText.h"

uint32_t KivLyricAssign::TextTag() const {
  if (Tag() == kChorus) return KivLyricText::kChorusTag;
  if (Tag() == kSection) return KivLyricText::kSectionTag;
  return KivLyricText::kVerseTag;
}

uint16_t KivLyricAssign::AnyLyricRecord(const KivEntryPtr& entry, uint32_t version) {
  if (entry.Entry() == nullptr) return 0;
  for (uint32_t tag : {kVerse, kChorus, kSection, KivLyricEntryInfoBase::kTag})
    if (entry.LoadEntryDetail(tag, 0, nullptr, 0, version)) return 1;
  return 0;
}

uint16_t KivLyricAssign::IsSame(const KivEntryDetail& other) const {
  const auto* syllable = KivCastOrRaise<KivLyricAssign>(
      other, "short __cdecl KivLyricAssign::IsSame(const class KivEntryDetail &) const");
  if (syllable == nullptr) return 0;
  if (Syllable() != syllable->Syllable() || Tag() != syllable->Tag()) return 0;
  KivEnigmaCache* cache = syllable->EntryPointer().Cache();
  // A lyric number means something only within its own document, so lyric 2 here may equal lyric 5
  // there if the texts read the same. Without a cache the numbers decide.
  if (EntryPointer().DocumentId() != syllable->EntryPointer().DocumentId() && cache != nullptr) {
    KivLyricText theirs(syllable->TextTag(), syllable->Lyric());
    KivLyricText mine(TextTag(), Lyric());
    return mine.IsSameAsSource(theirs, *cache);
  }
  return Lyric() == syllable->Lyric() ? 1 : 0;
}

uint16_t KivLyricAssign::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  const auto* syllable = KivCastOrRaise<KivLyricAssign>(
      other, "short __cdecl KivLyricAssign::CopyAttributes(const class KivEntryDetail &,const short)");
  if (syllable == nullptr) return 0;
  const uint16_t lyric = Record().lyric;
  Record() = syllable->Record();
  // The whole record was just overwritten, so the saved number goes back: own lyric 3 stays 3
  // beside the other's syllable number.
  if (keep) Record().lyric = lyric;
  return 1;
}

uint16_t KivLyricAssign::CacheDependentStructs(KivEnigmaCache& cache) {
  if (Lyric() == 0) return 1;
  KivLyricText text(TextTag(), Lyric());
  // A text that doesn't load leaves nothing to cache and counts as success.
  if (!text.Load()) return 1;
  return text.CacheThis(cache, 1, 1);
}

uint16_t KivLyricAssign::CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                              uint16_t forceNew) {
  const auto* syllable = KivCastOrRaise<KivLyricAssign>(
      source,
      "short __cdecl KivLyricAssign::CopyDependentStructs(const class KivEntryDetail &,class KivEnigmaCache "
      "&,const short)");
  if (syllable == nullptr) return 0;
  if (syllable->Lyric() == 0) return 1;
  KivLyricText from(TextTag(), syllable->Lyric());
  KivLyricText target(TextTag(), KivLyricText::kNone);
  if (!target.CopyWithDependents(from, cache, forceNew, 1, 1)) return 0;
  // Set only after the copy succeeded, so a failure leaves the record's number unchanged.
  Record().lyric = target.LyricNumber();
  return 1;
}
