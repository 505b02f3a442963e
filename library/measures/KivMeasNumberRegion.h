// Measure-number regions and the numbers placed separately on a staff.
//
// KivMeasNumberRegion ("NMOS", cmper1 the region number from 1): a range of measures and how their numbers
// are spelled (prefix, suffix, a style of symbols from a first symbol in a base, a numbering offset) and
// placed, in the score and in parts. The host gives a new region an id, by which separately placed numbers
// refer to it. The record serializes its six fonts by name, and only for hosts on the same side of
// 0x19400000 as the one that wrote it. Deleting a region deletes its separately placed numbers.
//
// KivMeasNumberSeparate ("IM\x04D", cmper1 the staff, cmper2 the measure): a number placed by hand on one
// staff and measure, belonging to one region in the score's or the parts' settings. Committing or deleting
// one keeps the measure's flag (word 12, 0x0400: the measure has separately placed numbers) in step.
#pragma once

#include <cstdint>
#include <string_view>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivRecordUndo;

class KivMeasNumberRegion : public KivMeasNumberRegionBase {
 public:
  // The serialized dependents: the score block's three fonts, then the parts block's.
  static constexpr int16_t kFirstFontDependent = 2;
  static constexpr int16_t kLastFontDependent = 7;

  // A region of the current document, not loaded.
  explicit KivMeasNumberRegion(int16_t number = 0) : KivMeasNumberRegionBase(number, 0) {}

  int16_t FirstMeasure() const { return Record().firstMeasure; }
  // One past the region's last measure.
  int16_t EndMeasure() const { return Record().endMeasure; }
  int16_t NumberOffset() const { return Record().offset; }
  uint16_t FirstSymbol() const { return static_cast<uint16_t>(Record().firstSymbol); }
  // The style's first character as a code point (a style of base 0 or 1 shows this character alone).
  uint32_t FirstCharacter() const { return Record().firstSymbol; }
  int16_t Base() const { return static_cast<int16_t>(Record().symbolCount); }
  uint16_t StyleFlags() const { return Record().flags; }
  uint16_t RegionId() const { return Record().regionId; }
  std::u16string_view Prefix() const;
  std::u16string_view Suffix() const;

  // The host gives the region its id: the record goes to it with id 0.
  uint16_t Create() override;
  // The record is read back with the id the host gave it.
  uint16_t ReadsBackCreated() const override { return 1; }
  // Deletes the region's separately placed numbers (on each staff of the document's staff order and
  // measure of the document, every one that belongs to the region: none is left naming an id that is gone)
  // with their measures' flags, then the region. A refused write brings back what went before it and answers 0 with its error pending: the
  // records are as before.
  uint16_t Delete() override;
  // The other region's record, but this region's id.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  // The record's bytes from an image; a region of the document (loaded) keeps its own id, by which its
  // separately placed numbers name it.
  void PutDataBlock(const void* data, uint32_t size) override;
  // A stored region is taken only on a host on the same side of 0x19400000 as its version word.
  uint16_t IsVersionSupported(uint32_t version) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // A font name back to this document's number for it (a font field of 0 stays 0). Refused (29988) for a
  // record of a version before 0x11000000.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;

  // The texts of a region. The number that the region shows at a measure: offset - first measure + 1 + the
  // measure, less the measures from the first up to it that are left out of the numbering (only for a
  // measure inside the region; the walk stops at a measure that doesn't load).
  static constexpr uint32_t kNumberTextUnits = 40;
  static constexpr uint32_t kDescriptionUnits = 1024;
  uint16_t CalcDisplayNumber(int16_t measure) const;
  // The text a number is shown as, in `count` units (terminator included): the prefix (when it fits), the
  // number in the region's style (a minus sign before a negative number's symbols; base 0 or 1: the first
  // character alone), the suffix as far as it fits. A number that doesn't fit behind the prefix gives "#"
  // alone. Answers the buffer.
  char16_t* FormatNumber(char16_t* buffer, uint32_t count, int32_t number) const;
  // "Region n, Measure a - b, Display as 'x - y'" (n "(new)" for a region not stored) in `count` units.
  char16_t* Describe(char16_t* buffer, uint32_t count) const;

  // The panel in use: the score's while the score is shown (the host's current part id 0 or below) or when
  // the region's parts use the score's panel (flag 0x02), else the parts'. Panel 0 is the one in use, 1 the
  // score's, 2 the parts'.
  const EDTMeasNumberBlock& PanelInUse() const;
  EDTMeasNumberBlock& Panel(int16_t panel);
  // The font and position in use of the panel in use: the first ones when its flags A have 0x40 or lack 0x80,
  // else the second ones.
  uint16_t FontNumber() const;
  uint16_t FontSize() const;
  uint16_t FontEffects() const;
  int16_t PositionX() const;
  int16_t PositionY() const;
  // Sets (on 1) or clears the mask's bits of a panel's flags A.
  void SetPanelFlag(uint16_t on, uint16_t mask, int16_t panel);
  // A panel's flags B = (B without maskB) | bitsB and flags A = (A without maskA) | bitsA.
  void SetAlignmentBits(uint16_t maskB, uint16_t bitsB, uint16_t maskA, uint16_t bitsA, int16_t panel);
  // 1 when the two regions show numbers alike in the current view, each by its own panel in use: font,
  // style, position, enclosures and the flags 0x200 and 0x400 (with 0x200 the two extra values), prefix
  // and suffix.
  static uint16_t IsSameAttributes(const KivMeasNumberRegion& a, const KivMeasNumberRegion& b);
  // Writes the number the region shows at a measure as a text expression of a marking category on a staff
  // of that measure (KivMeas::CreateNewExp, in the current part only when a part is shown), as the panel in
  // use places it: the second font's number and size with the effects of the font in use, the second
  // position, aligned as the panel justifies (centred with KivMeas::AdjustmentForCenteredExpressions). The
  // region's first measure gets nothing when the panel hides the first number. 0 with the error pending
  // when the measure doesn't load or the expression can't be made. (expressions/KivMeasNumberRegionExpression.cpp.)
  uint16_t CreateNumberExpression(int16_t staff, int16_t measure, uint16_t category) const;

  // The number that a displayed text stands for in this region: the text must be the prefix, at least one
  // symbol and the suffix; 0 when it isn't, or its symbols don't read in the region's style. inRange (when
  // given) tells whether the measure of that number lies in the region.
  int32_t ParseDisplayText(const char16_t* text, uint64_t length, bool* inRange) const;
  // The measure at which the region shows a number (counting on over measures left out of the numbering); a
  // number before the region's first measure gives its measure without looking at the measures.
  int32_t MeasureFromNumber(int32_t number) const;
  // The measure whose displayed number is the text, in region `region` (0: the first region, from 1 on,
  // whose numbers hold it). False (measure 0) when no region shows it.
  static bool FindMeasureByDisplayText(int16_t& measure, const char16_t* text, uint64_t length,
                                       int16_t region);

 private:
  uint16_t* FontField(int16_t id);
};

class KivMeasNumberSeparate : public KivMeasNumberSeparateBase {
 public:
  // The number at inci of a staff's measure in the current document, not loaded.
  KivMeasNumberSeparate(int16_t staff = 0, int16_t measure = 0, int16_t inci = 0)
      : KivMeasNumberSeparateBase(staff, measure, inci) {}

  uint16_t RegionId() const { return Record().regionId; }

  // The ordinary commit, then the measure's flag (SyncMeasureFlag: gone when the commit removed it). A
  // refused flag takes the commit back: 0 with the error pending, the records as before.
  uint16_t Commit() override;
  // Deletes the number; on success the object is reset to inci -1 and the measure's flag brought in step. A
  // refused flag brings the number back: 0 with the error pending, the records as before.
  uint16_t Delete() override;
  // Belongs to the score's settings only.
  void Hide() override;
  // True unless the number exists in the current view and, in the given view's document and part, at the
  // same key with other bytes.
  uint16_t IsSameInView(const KivStaffView& view) override;

  // Loads the staff's measure's number (inci 0, 1, ...) that belongs to the region; false (inci -1) when none
  // does.
  virtual bool LoadForRegion(const KivMeasNumberRegion& region);
  // Makes the number the region's, in the parts' settings or the score's.
  virtual void AssignToRegion(const KivMeasNumberRegion& region, bool forParts);
  // The region's default position for this number: its multimeasure-rest pair when a multimeasure rest
  // starts at the number's measure, else its pair inside a system, or at a system's start when the measure
  // begins the given staff system. From the score's block for view 1, the parts' for view 2, and for view 0
  // the block the current view shows (in a part the score's when the region says the score's serves parts).
  // Defined with the staff systems (layout/KivMeasNumberSeparatePosition.cpp).
  virtual int16_t RegionPositionX(const KivMeasNumberRegion& region, uint16_t system, int16_t view) const;
  virtual int16_t RegionPositionY(const KivMeasNumberRegion& region, uint16_t system, int16_t view) const;

  // Brings the measure's flag in step: set after a commit; after a removal cleared unless a staff of the
  // document still has a number (inci 0) in the measure. False, with the error pending, when the measure
  // record doesn't load or can't be committed. With an undo given, the measure's commit is kept in it.
  bool SyncMeasureFlag(bool removed, KivRecordUndo* undo = nullptr);
  static bool SyncMeasureFlag(KivMeasNumberSeparate& record, bool removed) {
    return record.SyncMeasureFlag(removed);
  }

 private:
  const int16_t* RegionPosition(const KivMeasNumberRegion& region, uint16_t system, int16_t view) const;
};
