// KivTextExpression: a text expression definition ("TDOS", keyed by the definition number): what a text
// expression looks like and where it goes (a fixed part of 34 bytes, EDTTextExpression2012) and its
// description (UTF-16 after the fixed part, in which users type the marker words that steer the plug-ins).
// The wrapper takes its text block (KivText) and, while the definition has kExpressionEnclosure, its
// enclosure (KivEnclosure) along when it loads, commits, deletes, copies and compares; a copy into another
// document also brings its marking category (KivMarkingCategory). The host can delete only the highest
// numbered definition.
//
// The record's buffer never holds less than 38 bytes; a cleared record has placement 3 (a position in the
// measure) and position24 2, all else 0.
//
// Serialized image: the record, then dependent structures 2 (empty), 3 (the enclosure), 4 (empty), 5 (the
// category) and 6 (the text block).
#pragma once

#include <cstdint>
#include <string>

#include "library/enigma/KivEnigmaVarLen.h"
#include "library/host/KivFrameRecords.h"
#include "library/measures/KivEnclosure.h"
#include "library/measures/KivText.h"

class KivMarkingCategory;

class KivTextExpression : public KivEnigmaVarLenTemplate<EDTTextExpression2012, 38> {
 public:
  static constexpr uint32_t kTag = KivTag("TDOS");
  static constexpr uint32_t kFixedBytes = sizeof(EDTTextExpression2012);
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr int16_t kEnclosureDependent = 3;
  static constexpr int16_t kCategoryDependent = 5;
  static constexpr int16_t kTextDependent = 6;

  // The marker words (see MarkerFlags) and the bits the category gives.
  static constexpr uint32_t kHiatusSkip = 0x0008;
  static constexpr uint32_t kStrideSkipMeasure = 0x0010;
  static constexpr uint32_t kStrideUseScoreSpacing = 0x0100;
  static constexpr uint32_t kStrideMatchScoreSystem = 0x0200;
  static constexpr uint32_t kStrideIgnoreGraceNotes = 0x0400;
  static constexpr uint32_t kStrideIgnoreClefs = 0x0800;
  static constexpr uint32_t kBeamsSkipBeam = 0x0001;
  static constexpr uint32_t kBeamsSkipStem = 0x0002;
  static constexpr uint32_t kBeamsIgnorePattern = 0x0004;
  static constexpr uint32_t kTetherSkipTies = 0x0020;
  static constexpr uint32_t kTetherSkipTieEnds = 0x0040;
  static constexpr uint32_t kWarbleSkip = 0x0080;
  static constexpr uint32_t kCategorySix = 0x1000;
  static constexpr uint32_t kCategorySixValue = 0x2000;
  static constexpr uint32_t kCategorySixFlag = 0x4000;

  // A definition of the current document, not loaded; kNone: one that Commit creates.
  explicit KivTextExpression(uint16_t number = kNone);

  // The fixed part of the record.
  EDTTextExpression2012& Fixed();
  const EDTTextExpression2012& Fixed() const;
  // The description: the units after the fixed part, up to a zero unit or the end of the record.
  std::u16string Description() const;
  // Writes the description after the fixed part (the record grows or shrinks to hold it).
  uint16_t SetDescription(const std::u16string& description);
  KivText& Text() { return text_; }
  const KivText& Text() const { return text_; }
  KivEnclosure& Enclosure() { return enclosure_; }
  const KivEnclosure& Enclosure() const { return enclosure_; }
  uint16_t CategoryNumber() const { return Fixed().category & kExpressionCategoryNumber; }
  bool HasEnclosure() const { return (Fixed().flags & kExpressionEnclosure) != 0; }
  // A copy from another document sets it: Create then checks the category's font and position bits.
  void SetCheckCategoryOnCreate(uint16_t check) { checkCategoryOnCreate_ = check; }

  // The record, then its text block and enclosure.
  uint16_t Load() override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // The text block first (byte 0 becomes its number, or 0 without text), then the record (kept
  // kExpressionEnclosure), then the enclosure. A refused write takes back the writes before it (a text block
  // made for a new definition goes again), and the wrapper is as before the commit: 0, the error pending.
  uint16_t Commit() override;
  // Commit, and after a refused commit of a new definition the wrapper is an empty new definition. A loaded
  // definition is committed as Commit does.
  uint16_t CommitNew();
  // Refused (29999) unless no definition follows this one; else the record, then the enclosure and the text
  // block. A refused delete brings back what went before it: 0, the error pending, the definition whole.
  uint16_t Delete() override;
  // The source's record (this one's text block number kept), text and enclosure.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  void Reset(int16_t inci) override;
  // With the check flag set: against the category (none: the category is dropped), then created.
  uint16_t Create() override;
  // Loose: placement, category (the same reference) and plain text. Exact also: record size, font and text,
  // the reference at byte 4 (which may differ across documents when in use), the enclosure, the
  // description.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 0);
  }
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 1);
  }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // The category (matched with an equal one of this document when there is one) and the text block's own
  // dependents; the text and the enclosure travel with CopyAttributes and are made by Commit.
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  // The dependents into the cache; the text also into the definition's own text block, since a definition put
  // this way is a probe compared by its text with those of a document.
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
  uint16_t LoadRecordOnly() override { return KivEnigmaVarLen::Load(); }
  // Stored as an item (a metatool's, the smart-shape options' lines), the definition goes as its image, with
  // what it names, so that it is made again whole in another document.
  uint16_t UsesSerializedImage() const override { return 1; }
  // For a definition whose record alone was loaded: its text block and enclosure.
  uint16_t LoadTextAndEnclosure() { return LoadCompanions(nullptr); }
  // A cleared record: zeros, placement 3, position24 2.
  void Clear() override;

  uint16_t Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const;
  // Bits 0-13 of the category word; 0 clears the whole word.
  void SetCategoryID(uint16_t id);
  // The marker word of the description among those the mask selects (the description equals it exactly),
  // and the bits of a category of type 6 (see the .cpp). The definition must be loaded; nothing changes.
  uint32_t MarkerFlags(uint32_t mask) const;
  // The shift that keeps a justified text in place when the music is drawn at the new scale (the scales of
  // the measure's metrics: measured at systemScale, new staffScale); 0 without a leading font with effect
  // 0x40, for left justification, or for a scale of 0. Defined with the fonts (expressions family).
  int32_t MeasureTextWidth(const EMeasureMetrics2014& scales) const;

  // Makes this a new definition (number kNone, reset, the fixed part only) of the category: its number in
  // the category word with the bits "font from the category" and "position from the category", and the
  // category's six position words.
  void InitForCategory(const KivMarkingCategory& category);
  // The number of a definition of the current document equal to this one (the loose comparison): the first
  // of the same category; without a category any definition (KivEnigmaData::FindMatchingRecordInDocument)
  // when anyUncategorised is set, else none. kNone when there is none.
  uint16_t FindIdenticalInCategory(uint16_t anyUncategorised = 1);
  // Whether the definition's category uses its staff list: 0 without a category; a category that doesn't
  // load leaves a load error pending and answers 0.
  uint16_t UsesStaffList() const;
  // The first definition of the document described exactly "Stride: ignore grace notes" whose category uses
  // no staff list: 1 with `out` holding it (also when its category doesn't load: the error is pending);
  // none: 0 with `out` reset to a new definition.
  static uint16_t FindIgnoreGraceNotesMarker(KivTextExpression& out);

 private:
  // The reference at byte 4 counts while kExpressionReferenceInUse is set and it is not 0.
  bool ReferenceInUse() const;
  // Loads the text block and the enclosure that the record names (from the cache when one is given).
  uint16_t LoadCompanions(KivEnigmaCache* cache);

  KivText text_;
  KivEnclosure enclosure_;
  uint16_t checkCategoryOnCreate_ = 0;
  EDTTextExpression2012 none_{};  // what Fixed() gives when the buffer can't hold the fixed part
};
