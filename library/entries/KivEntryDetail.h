// KivEntryDetail: the root of the wrappers of records attached to one entry, keyed by the entry number and
// an inci (key block: entry number u32, inci u16; 6 bytes). The entry's flag words carry a bit per kind of
// detail; a kind that exists for up- and down-stem entries carries a second tag and a second mask.
//
//   KivEntDetTemplate<record, tag, second tag, entry mask, word select, version>
//   KivNullEntryDetail<mask, second mask, test mask, word select, version>     (no record: flag bits only)
//
// What binds a detail to its entry (the entry pointer) and the detail's own protocol come with the entries.
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaKey.h"
#include "library/host/KivHostRecords.h"

class KivEntryDetail {
 public:
  static constexpr uint16_t kKeyBytes = 6;

  KivEntryDetail(uint32_t tag, uint32_t secondTag, uint32_t mask, uint32_t secondMask, uint32_t testMask,
                 uint16_t wordSelect, uint32_t version, int16_t inci = -1)
      : version_(version),
        tag_(tag),
        secondTag_(secondTag),
        mask_(mask),
        secondMask_(secondMask),
        testMask_(testMask),
        wordSelect_(wordSelect),
        inci_(inci) {}
  KivEntryDetail(const KivEntryDetail&) = default;
  KivEntryDetail& operator=(const KivEntryDetail&) = default;
  virtual ~KivEntryDetail() = default;

  // The record's data block (none for the details that are flag bits only).
  virtual void* GetDataBuffer() = 0;
  virtual uint32_t DataSize() const = 0;

  // The host key block of the detail of an entry.
  uint16_t FillKey(uint32_t entryNumber, KivEnigmaKey& key) const {
    key = KivEnigmaKey{};
    key.SetWord(0, static_cast<uint16_t>(entryNumber));
    key.SetWord(1, static_cast<uint16_t>(entryNumber >> 16));
    key.SetWord(2, static_cast<uint16_t>(inci_));
    return kKeyBytes;
  }

  uint32_t Version() const { return version_; }
  uint32_t Tag() const { return tag_; }
  void SetTag(uint32_t tag) { tag_ = tag; }
  uint32_t SecondTag() const { return secondTag_; }
  uint32_t EntryFlagMask() const { return mask_; }
  uint32_t SecondEntryFlagMask() const { return secondMask_; }
  uint32_t TestMask() const { return testMask_; }
  // 0: the presence bits are in the entry's 32-bit flag word; 1: in its 16-bit second flag word.
  uint16_t WordSelect() const { return wordSelect_; }
  int16_t Inci() const { return inci_; }
  void SetInci(int16_t inci) { inci_ = inci; }

 private:
  uint32_t version_;
  uint32_t tag_;
  uint32_t secondTag_;
  uint32_t mask_;
  uint32_t secondMask_;
  uint32_t testMask_;
  uint16_t wordSelect_;
  int16_t inci_;
};

template <typename R, uint32_t ExTag, uint32_t SecondExTag, uint32_t Mask, uint16_t Word,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivEntDetTemplate : public KivEntryDetail {
 public:
  using HostRecord = R;
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivEntDetTemplate(int16_t inci = -1)
      : KivEntryDetail(ExTag, SecondExTag, Mask, 0, 0, Word, VersionWord, inci) {}

  void* GetDataBuffer() override { return &record_; }
  uint32_t DataSize() const override { return sizeof(R); }
  R& Record() { return record_; }
  const R& Record() const { return record_; }

 private:
  R record_{};
};

template <uint32_t FlagMask, uint32_t SecondFlagMask, uint32_t FlagTestMask, uint16_t Word,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivNullEntryDetail : public KivEntryDetail {
 public:
  static constexpr uint32_t kTag = 0;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivNullEntryDetail(uint32_t tag = 0, int16_t inci = -1)
      : KivEntryDetail(tag, 0, FlagMask, SecondFlagMask, FlagTestMask, Word, VersionWord, inci) {}

  void* GetDataBuffer() override { return nullptr; }
  uint32_t DataSize() const override { return 0; }
};
