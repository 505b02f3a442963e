// The details of an entry that shape its beams: the primary beam break (entry bit 0x800 alone), the beam
// alterations (KivBeamAlt: primary beams one record, secondary beams a record per beam), the beam
// extensions, the secondary beam breaks and the directions of beam stubs. Beam alterations, stem
// alterations, custom stems and beam-stub directions share entry bit 0x80: it stays while any of their nine
// tags still has a record (KivBeamAlt::AnySharedRecord).
//
// Each kind means something only where its entry's beaming gives it a place (AppliesHere): a beam
// alteration or extension on the first entry of a beam group of two or more entries, a secondary beam break
// or a stub direction inside such a group; the primary beam break anywhere.
#pragma once

#include <cstdint>

#include "library/host/KivTag.h"
#include "library/notes/KivEntryRecordWrappers.h"
#include "library/notes/KivFlagOnlyDetail.h"

class KivStaffView;

// Whether the entry lies in a beam group of two or more entries (and, with first, is its first entry).
uint16_t KivEntryInBeamGroup(const KivEntryPtr& entry, bool first);

// The primary beam break (entry bit 0x800): every entry has one, set or not; a copy gives the target the
// source's state, except on an entry of 1024 EDU or more; a clear sets the bit again.
class KivPrimaryBeamBreak : public KivFlagOnlyDetail<KivPrimaryBeamBreakBase> {
 public:
  explicit KivPrimaryBeamBreak(const KivEntryPtr& entry = KivEntryPtr()) : KivFlagOnlyDetail(entry) {}

  uint16_t EntryHasDetailFlag(uint32_t /*testMask*/ = 0) override { return 1; }
  uint16_t SetFlagsAfterDelete() const override { return 1; }
  // An entry without a frame, or of 1024 EDU or more, takes no copy.
  uint16_t SkipAsTarget() const override;
};

// A beam alteration: the tag says which beams and which stems (kPrimaryUp ...); no second tag.
class KivBeamAlt : public KivBeamAltBase {
 public:
  static constexpr uint32_t kPrimaryUp = KivTag("HB\2E");
  static constexpr uint32_t kPrimaryDown = KivTag("LB\2E");
  static constexpr uint32_t kSecondaryUp = KivTag("Hb\2E");
  static constexpr uint32_t kSecondaryDown = KivTag("Lb\2E");

  // The beam preference of a document as read from it: an operation that makes several alterations hands
  // one to each, so that the document's beam preferences are read once for all of them.
  struct Preference {
    uint16_t document = 0;
    uint16_t word = 0;
  };

  // The entry's alteration under the tag at inci, not loaded, with the defaults of a new record.
  explicit KivBeamAlt(const KivEntryPtr& entry = KivEntryPtr(), uint32_t tag = kPrimaryUp, int16_t inci = -1);
  // The same with the preference known of the current document taken from `known` (read and kept there
  // when it holds another document's); `known` is not kept.
  KivBeamAlt(const KivEntryPtr& entry, uint32_t tag, int16_t inci, Preference& known);

  // Another kind of detail: error 29999. The same tags, and for secondary beams the same beam.
  uint16_t IsSame(const KivEntryDetail& other) const override;
  // The other's record, with the current document's beam preference.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  // No alteration and a negative state (the beam and the preference don't count).
  uint16_t IsDataZero() const override;
  // The data zeroed, then the defaults of a new record: the current document's beam preference, state -1.
  void Clear(int16_t inci) override;
  uint16_t HasAnyRecord() override { return AnySharedRecord(EntryPointer(), Version()); }
  uint16_t AppliesHere() const override { return KivEntryInBeamGroup(EntryPointer(), true); }
  uint16_t IsEntryAttribute() const override { return 1; }
  // Primary beams: one record per entry.
  uint16_t UsesInciZero() const override;
  // Whether the record reads the same in the part as in the current view (the preference aside); 1 when
  // either has none.
  uint16_t AllowedInPart(const KivStaffView& part) override;

  bool IsPrimary() const { return Tag() == kPrimaryUp || Tag() == kPrimaryDown; }

  // Whether an entry has a record under any of the nine tags that share entry bit 0x80.
  static uint16_t AnySharedRecord(const KivEntryPtr& entry, uint32_t version);

 private:
  void SetDefaults();

  // The beam preference as read (once) from a document.
  Preference preference_;
};

// A beam's extension beyond the first entry of its group ("EUde" up stems, "EDde" down stems).
class KivBeamExtension : public KivBeamExtensionBase {
 public:
  explicit KivBeamExtension(const KivEntryPtr& entry = KivEntryPtr()) : KivBeamExtensionBase(entry) {}

  uint16_t IsSame(const KivEntryDetail& /*other*/) const override { return 1; }
  // No extension either way, or no beam extended.
  uint16_t IsDataZero() const override;
  // A record under either tag.
  uint16_t HasAnyRecord() override;
  uint16_t AppliesHere() const override { return KivEntryInBeamGroup(EntryPointer(), true); }
  uint16_t IsEntryAttribute() const override { return 1; }
  uint16_t UsesInciZero() const override { return 1; }
};

// The secondary beams broken at an entry ("Bsde").
class KivSecondaryBeamBreak : public KivSecondaryBeamBreakBase {
 public:
  explicit KivSecondaryBeamBreak(const KivEntryPtr& entry = KivEntryPtr())
      : KivSecondaryBeamBreakBase(entry) {}

  uint16_t IsSame(const KivEntryDetail& /*other*/) const override { return 1; }
  uint16_t AppliesHere() const override { return KivEntryInBeamGroup(EntryPointer(), false); }
  uint16_t IsEntryAttribute() const override { return 1; }
  uint16_t UsesInciZero() const override { return 1; }
};

// Which way the beam stubs of an entry point ("bude").
class KivBeamStubDirection : public KivBeamStubDirectionBase {
 public:
  explicit KivBeamStubDirection(const KivEntryPtr& entry = KivEntryPtr()) : KivBeamStubDirectionBase(entry) {}

  uint16_t IsSame(const KivEntryDetail& /*other*/) const override { return 1; }
  uint16_t IsDataZero() const override { return 0; }
  uint16_t HasAnyRecord() override { return KivBeamAlt::AnySharedRecord(EntryPointer(), Version()); }
  uint16_t AppliesHere() const override { return KivEntryInBeamGroup(EntryPointer(), false); }
  uint16_t IsEntryAttribute() const override { return 1; }
  uint16_t UsesInciZero() const override { return 1; }
};
