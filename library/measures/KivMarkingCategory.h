// Marking categories: the numbered groups that expression definitions belong to (a name, a type, up to three
// fonts, position rules and a staff list).
//
// KivMarkingCategory reads a category as the host assembles it ("CMOS", keyed by the category number) and
// writes it back as the host keeps it: its raw record (KivMarkingCategoryRaw) and its name
// (KivMarkingCategoryNameRaw, a chain of UTF-16 units). A category whose number equals its type is one of the
// document's default categories: defaults match by number, the others by type and name. Fonts travel between
// documents by name (dependent structures 2, 3 and 4 of its serialized image).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "library/enigma/KivEnigmaStringUtf16.h"
#include "library/measures/KivMeasureRecordWrappers.h"

class KivFont;
class KivTextExpression;

class KivMarkingCategoryRaw : public KivMarkingCategoryRawBase {
 public:
  // Number -1: a category that the host numbers when it is created.
  explicit KivMarkingCategoryRaw(int16_t number = -1) : KivMarkingCategoryRawBase(number, 0) {}
};

class KivMarkingCategoryNameRaw : public KivOtherStringUtf16 {
 public:
  static constexpr uint32_t kTag = KivTag("nmto");

  explicit KivMarkingCategoryNameRaw(uint16_t number) : KivOtherStringUtf16(kTag, number) {}

  // The chain, its text cut at the first zero unit.
  uint16_t Load() override;
};

class KivMarkingCategory : public KivMarkingCategoryBase {
 public:
  static constexpr int16_t kFirstFontDependent = 2;  // 2, 3, 4: the first, second and third font
  // The category a category made by name is modelled on: "Expressive Text".
  static constexpr int16_t kModelCategory = 4;

  // Number -1: none yet (Create gives it one).
  explicit KivMarkingCategory(int16_t number = -1) : KivMarkingCategoryBase(number, 0) {}

  // Updates the raw record and the name.
  uint16_t Save() override;
  // Creates a raw record (flags with kCategoryCreated) and the name; takes the number the host gave and reads
  // the category back. When the name can't be made, the raw record stays and the wrapper keeps its number.
  uint16_t Create() override;
  // Default categories are the same only with equal numbers (a default is never the same as another
  // category); others by type and name, unit for unit.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // The three fonts, mapped by name from the source's document into this one.
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
  // Stored as its image, so that its fonts go by name.
  uint16_t UsesSerializedImage() const override { return 1; }

  // Loads the first category of the document with this name; none: the wrapper is reset with its earlier
  // number, 0.
  uint16_t LoadByName(const char16_t* name);
  // Makes a new category with this name from the raw record of the document's category kModelCategory
  // (flagged as created), then loads it: 1. 0 when this wrapper is loaded, a category of that name exists,
  // the model can't be read or its copy can't be created. When the name can't be written, 29999 is left
  // pending and the new raw record is deleted again, so that nothing of the category stays. `fill`, when
  // given, sets what the new category holds besides its model's (fonts, positions) in the raw record before
  // it is made: the category is made as it is meant to be, not made and then saved again.
  uint16_t CreateWithName(const char16_t* name,
                          const std::function<void(EDTMarkingCategoryRaw&)>& fill = nullptr);
  // Checks a text expression that is being created against this category: it keeps "font from the category"
  // only when its text starts in the category's first or second font, and "position from the category" only
  // when its position fields are the category's.
  void CheckExpressionCategoryFlags(KivTextExpression& expression) const;

  // For the records that name a category by its number (expression definitions):
  // caches category `number` with what it depends on (1 when there is none or it doesn't load);
  static uint16_t CacheNumbered(uint16_t number, KivEnigmaCache& cache);
  // copies the cache's category `number` into the current document (an equal one there is taken) and writes
  // its number there into `into`, left alone for category 0; 0 when the copy fails;
  static uint16_t CopyNumbered(uint16_t number, KivEnigmaCache& cache, uint16_t& into);
  // whether category `mine` of the current document stands for category `theirs` of the cache's source;
  static uint16_t SameNumbered(uint16_t mine, uint16_t theirs, KivEnigmaCache& cache);
  // as a serialized dependent structure: the item of category `number`, the number in the current document
  // of the category an item describes (0: none; an equal one, else a new one, or with findOnly an equal one
  // alone: a definition that is only compared, never written, makes no category), and an item put into the
  // cache. `from` is the number the category had where the item was made (0: not known): an item of a
  // default category there (its number its type) stands for the default category of that number here.
  static int32_t NumberedItem(uint16_t number, void* buffer, int32_t size);
  static uint16_t ResolveItem(const void* data, int32_t size, uint16_t findOnly = 0, uint16_t from = 0);
  static uint16_t CacheItem(uint16_t number, const void* data, int32_t size, KivEnigmaCache& cache);

  // Sets the definition's text to the category's text font as "^fontTxt" commands followed by the text.
  // (Defined with the fonts, expressions/KivMarkingCategoryFonts.cpp.)
  void SetExpressionText(KivTextExpression& expression, const char16_t* text) const;
  // Gives the category a new text font (the category itself is not committed) and brings along every
  // definition of the category that follows the category's font (bit 15 of its category word) and starts
  // with "^fontTxt": its text becomes the new font's commands and its plain text, with the digits 0-9 as
  // the SMuFL time-signature digits U+E080-U+E089 for a SMuFL font and back to 0-9 for any other. A
  // refused commit gives the texts changed before it back: 0 with the error pending (29996), the definitions
  // and the category's font as before.
  uint16_t SetTextFontAndUpdateExps(const KivFont& font);
  // The name (up to its terminator).
  std::u16string Name() const;
  uint16_t Type() const { return Record().type; }
  uint16_t Flags() const { return Record().flags; }
  // The staff list of the category's expressions (0 unless the category's flags say it uses one).
  uint16_t StaffListInUse() const;
  bool IsDefault() const { return Cmper1() == Type(); }

 private:
  // The raw record's fields from this category's.
  void FillRaw(EDTMarkingCategoryRaw& raw) const;
  // The name record of a number, with this category's name, committed.
  uint16_t CommitName(uint16_t number) const;
};
