// KivLyricText: the whole text of one verse ("evxt"), chorus ("hcxt") or section ("esxt"), a raw text
// numbered by its lyric number from 1 (65535: not numbered yet), from which the host cuts the syllables the
// entries show. Beside the raw text's protocol it compares two lyrics syllable by syllable, reuses an empty
// lyric number when a new one is created, and carries the lyric's document-wide baseline (KivLyricBaseline)
// along when it is copied into another document.
#pragma once

#include <cstdint>

#include "library/host/KivTag.h"
#include "library/measures/KivRawText.h"

class KivLyricText : public KivRawText {
 public:
  static constexpr uint32_t kVerseTag = KivTag("evxt");
  static constexpr uint32_t kChorusTag = KivTag("hcxt");
  static constexpr uint32_t kSectionTag = KivTag("esxt");

  // Lyric `number` of the kind (0: none, 65535), not loaded.
  explicit KivLyricText(uint32_t tag = kVerseTag, uint16_t number = kNone) : KivRawText(tag, number) {}

  uint16_t LyricNumber() const { return Cmper1(); }
  // How many syllables the host cuts from the text (0 without a text).
  uint32_t SyllableCount() const;

  // Not numbered yet: takes the number of the first lyric of the kind that is empty and writes over it;
  // a new number only when none is.
  uint16_t Create() override;
  // The same syllables (the host's cut), each compared without the font commands, hyphens and white space
  // before it and up to its end (a hyphen, white space or its end): spacing and hyphens don't count.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // The lyric's document-wide baseline, when it has one.
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // After the copy was committed in the target document: the source lyric's baseline becomes this lyric's
  // there (written over its baseline, or a new one).
  uint16_t CopyDependentStructsPostCommit(const KivEnigmaData& source, KivEnigmaCache& cache,
                                          int16_t forceNew) override;
};
