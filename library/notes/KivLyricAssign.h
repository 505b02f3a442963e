// The lyrics of an entry: a syllable of a lyric text on the entry (KivLyricAssign, under the lyric's kind:
// "EvdS" a verse, "HcdS" a chorus, "EsdS" a section; several per entry) and the entry's lyric information
// ("ELde"). All four tags share entry bit 0x100000, which stays while any of them has a record.
//
// Two syllables are the same when they are the same syllable of the same kind of lyric: of the same lyric
// text within one document; across documents (the other's entry pointer carrying the copy cache) of lyric
// texts that read the same, whatever their numbers. A syllable copied into another document brings its
// lyric text along (or finds the same text there).
#pragma once

#include <cstdint>

#include "library/host/KivTag.h"
#include "library/notes/KivEntryRecordWrappers.h"

class KivLyricAssign : public KivLyricAssignBase {
 public:
  static constexpr uint32_t kVerse = KivTag("EvdS");
  static constexpr uint32_t kChorus = KivTag("HcdS");
  static constexpr uint32_t kSection = KivTag("EsdS");

  explicit KivLyricAssign(const KivEntryPtr& entry = KivEntryPtr(), uint32_t tag = kVerse, int16_t inci = -1)
      : KivLyricAssignBase(entry, tag, inci) {}

  uint16_t Lyric() const { return Record().lyric; }
  uint16_t Syllable() const { return Record().syllable; }
  // The tag of the lyric text a syllable of this kind comes from ("evxt", "hcxt", "esxt").
  uint32_t TextTag() const;

  // Another kind of detail: error 29999.
  uint16_t IsSame(const KivEntryDetail& other) const override;
  // The other's record; with keep this syllable keeps its own lyric.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  // A syllable of no lyric.
  uint16_t IsDataZero() const override { return Record().lyric == 0 ? 1 : 0; }
  uint16_t HasAnyRecord() override { return AnyLyricRecord(EntryPointer(), Version()); }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  uint16_t CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                uint16_t forceNew) override;

  // Whether an entry has a record at inci 0 under any of the four tags that share entry bit 0x100000.
  static uint16_t AnyLyricRecord(const KivEntryPtr& entry, uint32_t version);
};

class KivLyricEntryInfo : public KivLyricEntryInfoBase {
 public:
  explicit KivLyricEntryInfo(const KivEntryPtr& entry = KivEntryPtr()) : KivLyricEntryInfoBase(entry) {}

  uint16_t HasAnyRecord() override { return KivLyricAssign::AnyLyricRecord(EntryPointer(), Version()); }
};
