/*
 * Reads, compares, copies and writes marking categories, each kept as a raw record plus a separate
 * name record under the same number. Writing goes through the raw record first, because a new
 * category gets its number there and the name is then stored under it; a failure at the name takes
 * the raw record back. Fonts are mapped by name whenever a category crosses documents, since a
 * font number has meaning only in its own document. The static functions at the end do the same
 * work for records that know a category just by its number.
 */
#include "library/measures/KivMarkingCategory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivCaretCommands.h"
#include "library/measures/KivTextExpression.h"

namespace {

constexpr int kFonts = 3;

// The id's font (2, 3, 4); none for another id.
KivCategoryFont* FontOf(EDTMarkingCategory2012& record, int16_t id) {
  // Id 3 gives index 1, the second font; ids 1 and 5 give -1 and 3 and are turned away.
  const int index = id - KivMarkingCategory::kFirstFontDependent;
  return index >= 0 && index < kFonts ? &record.fonts[index] : nullptr;
}

}  // namespace

uint16_t KivMarkingCategoryNameRaw::Load() {
  if (!KivOtherStringUtf16::Load()) return 0;
  // The name ends at its first zero unit: what follows it in the chain is not part of it.
  const std::u16string name = String();
  SetString(name.c_str());
  return 1;
}

// The search is bounded by the array, so a name that fills it without a terminator is returned
// whole.
std::u16string KivMarkingCategory::Name() const {
  const auto& name = Record().name;
  return std::u16string(name, std::find(std::begin(name), std::end(name), u'\0'));
}

uint16_t KivMarkingCategory::StaffListInUse() const {
  return (Flags() & kCategoryUsesStaffList) ? Record().staffList : 0;
}

// Copies every field but the name, which has a record of its own. Whatever else the raw record
// holds stays as the caller had it. The flags are overwritten, so a flag meant to be added has to
// be set after this call.
void KivMarkingCategory::FillRaw(EDTMarkingCategoryRaw& raw) const {
  const EDTMarkingCategory2012& record = Record();
  raw.type = record.type;
  std::copy(std::begin(record.fonts), std::end(record.fonts), raw.fonts);
  std::copy(std::begin(record.positions), std::end(record.positions), raw.positions);
  raw.flags = record.flags;
  raw.staffList = record.staffList;
}

uint16_t KivMarkingCategory::CommitName(uint16_t number) const {
  KivMarkingCategoryNameRaw name(number);
  name.Load();  // a category without a name record gets one
  name.SetString(Name().c_str());
  return name.Commit();
}

uint16_t KivMarkingCategory::Create() {
  KivMarkingCategoryRaw raw(-1);
  FillRaw(raw.Record());
  raw.Record().flags |= kCategoryCreated;
  // The raw record is committed before the name because only this commit yields the number that
  // the name is filed under.
  bool made = raw.Commit() != 0;
  // The host may have given the record a number even when the commit failed.
  const auto number = static_cast<int16_t>(raw.Cmper1());
  // Without a number nothing can be found to delete, so this leaves before the cleanup, and the
  // wrapper is unchanged.
  if (number == -1) return 0;
  made = made && CommitName(static_cast<uint16_t>(number));
  if (made) {
    // The wrapper takes the new number only once both records exist, then reads the category back
    // as the host assembles it.
    SetCmper1(number);
    Reset(0);
    made = LoadRecordOnly() != 0;
  }
  if (made) return 1;
  // A category made in part (its raw record without its name) goes again: deleting the category deletes its
  // raw record and every record of its name.
  if (!KivException::IsPending()) KivException::Raise(KivCreateEDataFailed("KivMarkingCategory::Create", Tag()));
  KivMarkingCategory partial(number);
  partial.Delete();
  SetCmper1(-1);
  Reset(0);
  return 0;
}

uint16_t KivMarkingCategory::Save() {
  constexpr const char* kContext = "KivMarkingCategory::Save";
  KivMarkingCategoryRaw raw(static_cast<int16_t>(Cmper1()));
  // Loading first keeps the raw fields that FillRaw doesn't set; it also means that a category
  // without a raw record isn't saved.
  if (!raw.Load()) return 0;
  FillRaw(raw.Record());
  KivMarkingCategoryNameRaw name(Cmper1());
  name.Load();  // a category without a name record gets one
  name.SetString(Name().c_str());
  // The record and its name as one: a refused name takes the record back.
  KivRecordUndo undo;
  // The name is tried only after the raw record went in. Either refusal leads to Undo, so a new
  // record never stays beside an old name.
  if (undo.Commit(raw, kContext) && undo.CommitChain(name, kContext)) return 1;
  undo.Undo();
  return 0;
}

uint16_t KivMarkingCategory::IsSame(const KivEnigmaData& other, KivEnigmaCache&) const {
  const auto* category = KivCastOrRaise<KivMarkingCategory>(
      other,
      "short __cdecl KivMarkingCategory::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (category == nullptr) return 0;
  // If either one is a default, the numbers decide alone, and a default whose name was changed
  // still matches. Category 3 of type 3 equals another document's 3 of type 3, but not a category
  // 9 of type 3, whatever their names are.
  if (IsDefault() || category->IsDefault())
    return IsDefault() && category->IsDefault() && Cmper1() == category->Cmper1() ? 1 : 0;
  if (Type() != category->Type()) return 0;
  return Name() == category->Name() ? 1 : 0;
}

// The font numbers are read from the source's record and replaced here by this document's numbers,
// so the source's document id must be the one those numbers belong to.
uint16_t KivMarkingCategory::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache&, int16_t) {
  const auto* category = KivCastOrRaise<KivMarkingCategory>(
      source,
      "short __cdecl KivMarkingCategory::CopyDependentStructs(const class KivEnigmaData &,class "
      "KivEnigmaCache &,const short)");
  if (category == nullptr) return 0;
  // A font the host refused to name stops the copy (its error pending) rather than store font 0.
  const bool pending = KivException::IsPending();
  for (int i = 0; i < kFonts; ++i)
    Record().fonts[i].font = MapFontFromDoc(category->Record().fonts[i].font, source.DocumentId());
  // Only an error that arose during the mapping counts as failure; one that was already pending on
  // entry doesn't make the copy fail.
  return !pending && KivException::IsPending() ? 0 : 1;
}

int32_t KivMarkingCategory::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  const KivCategoryFont* font = FontOf(Record(), id);
  return font ? GetSerializedFontName(font->font, buffer, size, Version()) : 0;
}

uint16_t KivMarkingCategory::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                          int32_t size) {
  KivCategoryFont* font = FontOf(Record(), id);
  if (font == nullptr) return 0;
  // Font 0 in the record stays 0: the name in the data is then ignored and the field still counts
  // as handled.
  if (font->font != 0)
    font->font = KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version());
  return 1;
}

uint16_t KivMarkingCategory::CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                                            int32_t size, KivEnigmaCache& cache) {
  if (FontOf(Record(), id) == nullptr) return 0;
  if (!PutSerializedDependentStruct(id, version, data, size)) return 1;
  // The record goes to the cache after each font field, with that font's number already replaced
  // by the current document's.
  return CacheThis(cache, 0, 0);
}

uint16_t KivMarkingCategory::LoadByName(const char16_t* name) {
  const std::u16string wanted = name != nullptr ? std::u16string(name) : std::u16string();
  const int16_t remembered = static_cast<int16_t>(Cmper1());
  // The search walks the categories upward from number 0, so the wrapper's own number is lost on
  // the way and has to be put back when nothing matches. A null name is searched for as an empty
  // one.
  SetCmper1(0);
  Reset(0);
  while (LoadNext())
    if (Name() == wanted) return 1;
  SetCmper1(remembered);
  Reset(0);
  return 0;
}

uint16_t KivMarkingCategory::CreateWithName(const char16_t* name,
                                            const std::function<void(EDTMarkingCategoryRaw&)>& fill) {
  // The checks up to the model's load come before anything is written, so their refusals need no
  // cleanup and leave this wrapper as it was.
  if (IsLoaded()) return 0;
  KivMarkingCategory existing(-1);
  if (existing.LoadByName(name)) return 0;
  KivMarkingCategoryRaw templateRecord(kModelCategory);
  if (!templateRecord.Load()) return 0;
  KivMarkingCategoryRaw raw(-1);
  // Only the raw record is taken from the model; its name is not, so the new category has no name
  // until the name record below is committed.
  raw.Record() = templateRecord.Record();
  raw.Record().flags |= kCategoryCreated;
  // The callback runs last before the commit, so what it sets wins over the model's values and
  // over the flag just added.
  if (fill) fill(raw.Record());
  bool made = raw.Commit() != 0;
  // The host may have given the record a number even when the commit failed (a record it made but can't
  // read back).
  const auto number = static_cast<int16_t>(raw.Cmper1());
  if (number == -1) return 0;
  if (made) {
    KivMarkingCategoryNameRaw nameRecord(static_cast<uint16_t>(number));
    // The result is ignored on purpose: a new number normally has no name record yet, and the text
    // is replaced either way.
    nameRecord.Load();
    nameRecord.SetString(name != nullptr ? name : u"");
    if (!nameRecord.Commit()) {
      KivException::Raise(KivAppError(
          "short __cdecl KivMarkingCategory::CreateWithName(const unsigned short *const ,const unsigned short)",
          "Could not create Marking Category Name. This transaction should be rolled back."));
      made = false;
    }
  }
  if (made) {
    // The only category of that name: loaded by its number.
    SetCmper1(number);
    Reset(0);
    made = LoadRecordOnly() != 0;
  }
  if (made) return 1;
  // Nothing of a category that failed stays behind: deleting the category deletes its raw record and every
  // record of its name.
  KivMarkingCategory partial(number);
  // The deletion goes through a second wrapper bound to the new number, because this one may not
  // have taken that number yet.
  partial.Delete();
  SetCmper1(-1);
  Reset(0);
  return 0;
}

uint16_t KivMarkingCategory::CacheNumbered(uint16_t number, KivEnigmaCache& cache) {
  if (number == 0) return 1;
  KivMarkingCategory category(static_cast<int16_t>(number));
  // A number that no longer loads still answers 1, so a record that names a vanished category can
  // be cached all the same.
  return category.Load() ? category.CacheThis(cache, 1, 1) : 1;
}

uint16_t KivMarkingCategory::CopyNumbered(uint16_t number, KivEnigmaCache& cache, uint16_t& into) {
  KivMarkingCategory target(-1);
  KivMarkingCategory source(static_cast<int16_t>(number));
  return target.CopyDependentItem(source, cache, 0, &into);
}

uint16_t KivMarkingCategory::SameNumbered(uint16_t mine, uint16_t theirs, KivEnigmaCache& cache) {
  KivMarkingCategory category(static_cast<int16_t>(mine));
  KivMarkingCategory source(static_cast<int16_t>(theirs));
  return category.IsSameReference(source, cache);
}

int32_t KivMarkingCategory::NumberedItem(uint16_t number, void* buffer, int32_t size) {
  KivMarkingCategory category(static_cast<int16_t>(number));
  // A negative size is passed as 0; cast directly, it would become a huge unsigned buffer length.
  // The result is capped so that it stays positive as a signed number.
  const uint32_t bytes = category.GetSerializedItem(buffer, size > 0 ? static_cast<uint32_t>(size) : 0);
  return static_cast<int32_t>(std::min<uint32_t>(bytes, INT32_MAX));
}

uint16_t KivMarkingCategory::ResolveItem(const void* data, int32_t size, uint16_t findOnly, uint16_t from) {
  // The scratch category carries the number from the item's own document, which is what tells a
  // default (number equal to type) from other categories; -1 stands for an unknown number.
  KivMarkingCategory target(-1), scratch(from != 0 ? static_cast<int16_t>(from) : int16_t{-1});
  return target.ResolveTargetRecord(data, size > 0 ? static_cast<uint32_t>(size) : 0, scratch, 0, findOnly);
}

uint16_t KivMarkingCategory::CacheItem(uint16_t number, const void* data, int32_t size,
                                       KivEnigmaCache& cache) {
  KivMarkingCategory category(static_cast<int16_t>(number));
  return category.PutDependentToCache(data, size > 0 ? static_cast<uint32_t>(size) : 0, cache, 1);
}

// Clears bits in the definition's category word but never sets one, and changes the definition
// only in memory: committing it is left to the caller.
void KivMarkingCategory::CheckExpressionCategoryFlags(KivTextExpression& expression) const {
  EDTTextExpression2012& definition = expression.Fixed();
  const EDTMarkingCategory2012& category = Record();
  if (definition.category & kExpressionFontFromCategory) {
    bool same = false;
    if (category.flags & kCategoryFonts) {
      const std::u16string text(expression.Text().Text());
      KivFontState leading{};
      ParseLeadingFontTags(leading, text.c_str(), expression.Text().RawText().Tag(), nullptr, nullptr);
      // Font, size and effects must all agree with one and the same font. The third font isn't
      // compared, so text that starts in it loses the bit.
      for (int i = 0; i < 2 && !same; ++i)
        same = leading.font == category.fonts[i].font && leading.size == category.fonts[i].size &&
               leading.effects == category.fonts[i].effects;
    }
    if (!same) definition.category &= static_cast<uint16_t>(~kExpressionFontFromCategory);
  }
  if (definition.category & kExpressionPositionFromCategory) {
    // The order must follow the category's positions array, because the two are compared element
    // by element. One differing value out of the six is enough to clear the bit.
    const int16_t positions[] = {static_cast<int16_t>(definition.justification),
                                 definition.placement,
                                 definition.position16,
                                 definition.position24,
                                 definition.position32,
                                 definition.position30};
    // A category without its positions flag fails here even when all the values happen to be
    // equal, just as one without the fonts flag does above.
    const bool same = (category.flags & kCategoryPositions) &&
                      std::equal(std::begin(positions), std::end(positions), std::begin(category.positions));
    if (!same) definition.category &= static_cast<uint16_t>(~kExpressionPositionFromCategory);
  }
}
