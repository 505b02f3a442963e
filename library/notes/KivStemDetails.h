// The details of an entry that change its stem: the stem alterations (KivStemAlt: "TSde" for a stem not
// under a beam, "tSde" for one under a beam), the custom stems (a shape drawn as the stem; "USde" up stems,
// "lsde" down stems), and, as entry bits alone, the frozen stem and the stem reversals (KivFlagOnlyDetail.h).
// They share entry bit 0x80 with the beam alterations (KivBeamAlt::AnySharedRecord).
#pragma once

#include <cstdint>

#include "library/host/KivTag.h"
#include "library/notes/KivBeamDetails.h"
#include "library/notes/KivEntryRecordWrappers.h"

class KivStaffView;

class KivStemAlt : public KivStemAltBase {
 public:
  static constexpr uint32_t kUnbeamed = KivTag("TSde");
  static constexpr uint32_t kBeamed = KivTag("tSde");

  explicit KivStemAlt(const KivEntryPtr& entry = KivEntryPtr(), uint32_t tag = kUnbeamed, int16_t inci = -1)
      : KivStemAltBase(entry, tag, inci) {}

  // The same tags.
  uint16_t IsSame(const KivEntryDetail& other) const override;
  // Both stem lengths and the horizontal change 0.
  uint16_t IsDataZero() const override;
  uint16_t HasAnyRecord() override { return KivBeamAlt::AnySharedRecord(EntryPointer(), Version()); }
  // "TSde" for an entry not under a beam, "tSde" for one inside a beam group of two or more.
  uint16_t AppliesHere() const override;
  uint16_t IsEntryAttribute() const override { return 1; }
  uint16_t UsesInciZero() const override { return 1; }
  // Whether the record reads the same in the part as in the current view; 1 when either has none.
  uint16_t AllowedInPart(const KivStaffView& part) override;
};

class KivCustomStem : public KivCustomStemBase {
 public:
  explicit KivCustomStem(const KivEntryPtr& entry = KivEntryPtr()) : KivCustomStemBase(entry) {}

  uint16_t Shape() const { return Record().shape; }

  uint16_t IsSame(const KivEntryDetail& /*other*/) const override { return 1; }
  // The other's record; with keep this stem keeps its own shape.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  uint16_t IsDataZero() const override { return 0; }
  uint16_t HasAnyRecord() override { return KivBeamAlt::AnySharedRecord(EntryPointer(), Version()); }
  // The stem's shape with what it depends on.
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // The source's shape copied into (or found in) the current document, and named.
  uint16_t CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                uint16_t forceNew) override;
  uint16_t AppliesHere() const override { return 1; }
  uint16_t DeleteWhenSourceMissing() const override { return 1; }
  uint16_t UsesInciZero() const override { return 1; }
};

// The custom stem of one direction's tag alone ("USde" or "lsde"), whatever the entry's stem direction.
class KivCustomStemFixedDirection : public KivCustomStem {
 public:
  KivCustomStemFixedDirection(const KivEntryPtr& entry, uint32_t tag) : KivCustomStem(entry) {
    SetTag(tag);
    SetSecondTag(0);
  }
};
