// The record wrapper templates: a KivEnigmaData family bound at compile time to one host record structure
// (embedded in the wrapper after the library part: the data block), its tag, the version word passed to
// the host and a flag. The instances of the library are listed by family: enigma/KivRecordWrappers.h,
// measures/KivMeasureRecordWrappers.h, layout/KivLayoutRecordWrappers.h, notes/KivEntryRecordWrappers.h,
// regions/KivRegionRecordWrappers.h, shapes/KivShapeRecordWrappers.h, expressions/KivExpressionRecordWrappers.h.
//
//   KivOtherTemplate<record, tag, version, clear-on-reset>          key cmper1, inci
//   KivDetailTemplate<record, tag, version, clear-on-reset>         key cmper1, cmper2, inci
//   KivDetFloatExTagTemplate<record, version, clear-on-reset>       the same; the tag is a constructor
//   argument KivPrefTemplate<record, tag, version>                           key cmper1 (KivEnigmaPref)
//
// A template whose tag is 0 takes the class's tag as a constructor argument. Every template constructs as
// the host's records start: the current document, the key given, not loaded, then Reset(inci) (which
// zero-fills the record unless clear-on-reset is 0).
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaData.h"
#include "library/enigma/KivEnigmaPref.h"
#include "library/host/KivHostRecords.h"

// A family class with its host record embedded as the data block.
template <typename Family, typename R>
class KivWithRecord : public Family {
 public:
  using HostRecord = R;

  template <typename... Args>
  explicit KivWithRecord(Args... args) : Family(args...) {}

  void* GetDataBuffer() override { return &record_; }
  uint32_t DataSizeRaw() const override { return sizeof(R); }

  R& Record() { return record_; }
  const R& Record() const { return record_; }

 private:
  R record_{};
};

template <typename R, uint32_t ExTag, uint32_t VersionWord = kKivInterfaceVersion, uint16_t Flag = 1>
class KivOtherTemplate : public KivWithRecord<KivOther, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;
  static constexpr uint16_t kFlag = Flag;

  explicit KivOtherTemplate(int16_t cmper1 = 0, int16_t inci = 0, uint32_t tag = ExTag)
      : KivWithRecord<KivOther, R>(tag, cmper1, inci, VersionWord, Flag) {
    this->Reset(inci);
  }
};

template <typename R, uint32_t ExTag, uint32_t VersionWord = kKivInterfaceVersion, uint16_t Flag = 1>
class KivDetailTemplate : public KivWithRecord<KivDetail, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;
  static constexpr uint16_t kFlag = Flag;

  explicit KivDetailTemplate(int16_t cmper1 = 0, int16_t cmper2 = 0, int16_t inci = 0, uint32_t tag = ExTag)
      : KivWithRecord<KivDetail, R>(tag, cmper1, cmper2, inci, VersionWord, Flag) {
    this->Reset(inci);
  }
};

template <typename R, uint32_t VersionWord = kKivInterfaceVersion, uint16_t Flag = 1>
class KivDetFloatExTagTemplate : public KivWithRecord<KivDetail, R> {
 public:
  static constexpr uint32_t kTag = 0;
  static constexpr uint32_t kVersion = VersionWord;
  static constexpr uint16_t kFlag = Flag;

  KivDetFloatExTagTemplate(uint32_t tag, int16_t cmper1 = 0, int16_t cmper2 = 0, int16_t inci = 0)
      : KivWithRecord<KivDetail, R>(tag, cmper1, cmper2, inci, VersionWord, Flag) {
    this->Reset(inci);
  }
};

template <typename R, uint32_t ExTag, uint32_t VersionWord = kKivInterfaceVersion>
class KivPrefTemplate : public KivWithRecord<KivEnigmaPref, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivPrefTemplate(int16_t cmper1 = 0) : KivWithRecord<KivEnigmaPref, R>(ExTag, cmper1, VersionWord) {
    this->Reset(0);
  }
};
