// KivNoteDetail: an entry detail that belongs to one note of the entry (its record begins with the note
// id); the note's own flag word carries presence bits beside the entry's.
//
//   KivNoteDetTemplate<record, tag, second tag, entry mask, word select, note mask, note flags unmanaged,
//                      version>
#pragma once

#include <cstdint>
#include <new>

#include "library/entries/KivEntryDetail.h"

class KivNoteDetail : public KivEntryDetail {
 public:
  KivNoteDetail(const KivEntryPtr& entry, uint32_t tag, uint32_t secondTag, uint32_t mask,
                uint16_t wordSelect, uint32_t noteMask, uint16_t noteFlagsUnmanaged, uint32_t version,
                int16_t inci = -1)
      : KivEntryDetail(entry, tag, secondTag, mask, 0, 0, wordSelect, version, inci),
        noteMask_(noteMask),
        noteFlagsUnmanaged_(noteFlagsUnmanaged) {}
  KivNoteDetail(const KivNoteDetail&) = default;
  KivNoteDetail& operator=(const KivNoteDetail&) = default;
  ~KivNoteDetail() override = default;

  // A heap copy of the same class; none when memory is short.
  virtual KivNoteDetail* Clone() const = 0;

  uint32_t NoteFlagMask() const { return noteMask_; }
  // 1: deleting the detail never clears the note's bits (ties, whose note bits are the tie itself).
  uint16_t NoteFlagsUnmanaged() const { return noteFlagsUnmanaged_; }

 private:
  uint32_t noteMask_;
  uint16_t noteFlagsUnmanaged_;
};

template <typename R, uint32_t ExTag, uint32_t SecondExTag, uint32_t Mask, uint16_t Word, uint32_t NoteMask,
          uint16_t Unmanaged, uint32_t VersionWord = kKivInterfaceVersion>
class KivNoteDetTemplate : public KivNoteDetail {
 public:
  using HostRecord = R;
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivNoteDetTemplate(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivNoteDetail(entry, ExTag, SecondExTag, Mask, Word, NoteMask, Unmanaged, VersionWord, inci) {}

  void* GetDataBuffer() override { return &record_; }
  uint32_t DataSize() const override { return sizeof(R); }
  R& Record() { return record_; }
  const R& Record() const { return record_; }

  KivNoteDetTemplate* Clone() const override { return new (std::nothrow) KivNoteDetTemplate(*this); }

 private:
  R record_{};
};
