// KivMeasOther: the base of the records attached to a measure (expression assignments, smart-shape measure
// links, clef changes, multimeasure rests, beat-chart elements, chords, measure texts). It knows the bit of
// the measure record that marks the kind, the region being copied and the cache through which items of
// another document are read.
//
// The two templates bind a host record:
//   KivMeasOtherTemplate<record, tag, mask, flag-word selector, version>    key measure (cmper1), inci
//   KivMeasDetailTemplate<record, tag, mask, flag-word selector, version>   key staff (cmper1), measure
//                                                                            (cmper2), inci
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordTemplates.h"

class KivEnigmaCache;
class KivRegion;

class KivMeasOther : public KivOther {
 public:
  // The measure's flag words that hold the mask: 0 = word 14, 1 = word 12, 2 = word 20; any other: none.
  static constexpr uint32_t kNoFlagWord = 0xFFFFFFFF;

  KivMeasOther(uint32_t tag, int16_t cmper1, int16_t inci, uint32_t version, uint16_t mask, uint32_t flagWord,
               KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr)
      : KivOther(tag, cmper1, inci, version),
        mask_(mask),
        flagWord_(flagWord),
        region_(region),
        copyCache_(copyCache) {}

  uint16_t MeasureFlagMask() const { return mask_; }
  uint32_t FlagWordSelector() const { return flagWord_; }
  KivRegion* Region() const { return region_; }
  void SetRegion(KivRegion* region) { region_ = region; }
  KivEnigmaCache* CopyCache() const { return copyCache_; }
  void SetCopyCache(KivEnigmaCache* cache) { copyCache_ = cache; }

 private:
  uint16_t mask_;
  uint32_t flagWord_;
  KivRegion* region_;          // not owned
  KivEnigmaCache* copyCache_;  // not owned
};

template <typename R, uint32_t ExTag, uint16_t Mask, uint32_t FlagWord,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivMeasOtherTemplate : public KivWithRecord<KivMeasOther, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivMeasOtherTemplate(int16_t measure = 0, int16_t inci = 0, KivRegion* region = nullptr,
                                KivEnigmaCache* copyCache = nullptr)
      : KivWithRecord<KivMeasOther, R>(ExTag, measure, inci, VersionWord, Mask, FlagWord, region, copyCache) {
    this->Reset(inci);
  }
};

template <typename R, uint32_t ExTag, uint16_t Mask, uint32_t FlagWord,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivMeasDetailTemplate : public KivWithRecord<KivMeasOther, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivMeasDetailTemplate(int16_t staff = 0, int16_t measure = 0, int16_t inci = 0,
                                 KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr)
      : KivWithRecord<KivMeasOther, R>(ExTag, staff, inci, VersionWord, Mask, FlagWord, region, copyCache) {
    this->SetCmper2(measure);
    this->Reset(inci);
  }

  uint16_t FillKey(KivEnigmaKey& key) const override { return this->FillDetailKey(key); }
  void TakeKey(const KivEnigmaKey& key) override { this->TakeDetailKey(key); }
  uint16_t KeyEquals(const KivEnigmaKey& key) const override { return this->DetailKeyEquals(key); }
};
