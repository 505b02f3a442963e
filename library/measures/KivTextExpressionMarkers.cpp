// The marker words: texts that a user types as the whole description of a text expression definition to
// steer the plug-ins wherever the expression is assigned. One vocabulary for every plug-in; each word has a
// bit of the marker mask. A description matches a word only when it is exactly that word (no blank, remark or
// other case); one that begins with "(" is never compared.
//
// Three bits come from the definition's category instead: 0x1000 for a category of type 6 (or category 6
// itself), with 0x2000 when the record's word at byte 2 is 6 and 0x4000 when its flags have bit 15.
#include <iterator>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivTextExpression.h"

namespace {

struct MarkerWord {
  uint32_t bit;
  const char* text;
};

// In the order they are compared.
constexpr MarkerWord kMarkerWords[] = {
    {KivTextExpression::kHiatusSkip, "Hiatus: skip"},
    {KivTextExpression::kStrideSkipMeasure, "Stride: skip measure"},
    {KivTextExpression::kStrideUseScoreSpacing, "Stride: use score spacing"},
    {KivTextExpression::kStrideMatchScoreSystem, "Stride: match score system"},
    {KivTextExpression::kStrideIgnoreGraceNotes, "Stride: ignore grace notes"},
    {KivTextExpression::kStrideIgnoreClefs, "Stride: ignore clefs"},
    {KivTextExpression::kBeamsSkipBeam, "VelBeams: skip beam"},
    {KivTextExpression::kBeamsSkipStem, "VelBeams: skip stem"},
    {KivTextExpression::kBeamsIgnorePattern, "VelBeams: ignore pattern"},
    {KivTextExpression::kTetherSkipTies, "Tether: skip ties"},
    {KivTextExpression::kTetherSkipTieEnds, "Tether: skip tie ends"},
    {KivTextExpression::kWarbleSkip, "Warble: skip"},
};

constexpr uint16_t kCategoryTypeSix = 6;
constexpr uint16_t kMarkerFlag = 0x8000;

}  // namespace

uint32_t KivTextExpression::MarkerFlags(uint32_t mask) const {
  uint32_t result = 0;
  const std::u16string description = Description();
  if (!description.empty() && description.front() != u'(') {
    for (const MarkerWord& word : kMarkerWords) {
      if (!(mask & word.bit)) continue;
      const KivVarStringUtf16 marker(word.text);
      if (description == marker.Text()) {
        result |= word.bit;
        break;
      }
    }
  }
  const uint16_t category = CategoryNumber();
  bool typeSix = category == kCategoryTypeSix;
  if (!typeSix && category != 0) {
    KivMarkingCategory loaded(static_cast<int16_t>(category));
    typeSix = loaded.Load() && loaded.Type() == kCategoryTypeSix;
  }
  if (typeSix) {
    result |= kCategorySix;
    if (Fixed().markerValue == kCategoryTypeSix) result |= kCategorySixValue;
    if (Fixed().flags & kMarkerFlag) result |= kCategorySixFlag;
  }
  return result;
}

uint16_t KivTextExpression::UsesStaffList() const {
  const uint16_t number = CategoryNumber();
  if (number == 0) return 0;
  KivMarkingCategory category(static_cast<int16_t>(number));
  if (!category.Load()) {
    KivException::Raise(
        KivLoadEDataFailed("short __cdecl KivTextExpression::UsesStaffList(void) const", category.Tag()));
    return 0;
  }
  return (category.Flags() & kCategoryUsesStaffList) ? 1 : 0;
}

uint16_t KivTextExpression::FindIgnoreGraceNotesMarker(KivTextExpression& out) {
  const KivVarStringUtf16 marker("Stride: ignore grace notes");
  out.SetCmper1(0);
  out.Reset(0);
  while (out.LoadNextRecordOnly()) {
    if (out.Description() != marker.Text()) continue;
    // The marker of a category with a staff list is passed over (the one without is Warble's).
    if (!out.UsesStaffList()) {
      out.LoadTextAndEnclosure();
      return 1;
    }
  }
  out.SetCmper1(static_cast<int16_t>(kNone));
  out.Reset(0);
  return 0;
}
