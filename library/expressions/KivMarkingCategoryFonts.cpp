// A marking category's text font put into the texts of its expressions: a definition's text set behind
// the category's font, and a new font for the category carried into every definition that follows it.
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/expressions/KivFont.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivTextExpression.h"

namespace {

constexpr char kUpdateContext[] =
    "short __cdecl KivMarkingCategory::SetTextFontAndUpdateExps(const class EEnigmaFont &,const short)";
constexpr char16_t kSMuFLZero = 0xE080;

KivFont TextFontOf(const EDTMarkingCategory2012& category) {
  KivFont font;
  font.Set(category.fonts[0].font, category.fonts[0].size, category.fonts[0].effects);
  return font;
}

// The text set on a definition (an empty one cleared).
void PutText(KivTextExpression& expression, const std::u16string& text) {
  if (text.empty())
    expression.Text().RawText().ClearText();
  else
    expression.Text().RawText().SetText(text.c_str());
}

}  // namespace

void KivMarkingCategory::SetExpressionText(KivTextExpression& expression, const char16_t* text) const {
  std::u16string full;
  TextFontOf(Record()).BuildFontInserts(u"^fontTxt", full);
  if (text != nullptr) full += text;
  PutText(expression, full);
}

uint16_t KivMarkingCategory::SetTextFontAndUpdateExps(const KivFont& font) {
  const bool smufl = font.IsSMuFLFont();
  const KivCategoryFont before = Record().fonts[0];
  Record().fonts[0] = KivCategoryFont{font.Number(), font.Points(), font.Effects()};
  const KivFont textFont = TextFontOf(Record());
  const auto category = static_cast<uint16_t>(Cmper1());

  // Only the texts change: each definition's raw text is written, and given its text back when a later
  // write is refused.
  struct Written {
    uint32_t tag;
    uint16_t number;
    std::u16string text;
  };
  std::vector<Written> written;
  const auto giveBack = [&] {
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
      KivRawText raw(it->tag, it->number);
      if (raw.Load()) {
        raw.SetText(it->text.c_str());
        raw.Save();
      }
    }
    Record().fonts[0] = before;
  };
  KivTextExpression definition(0);
  while (definition.LoadNextRecordOnly()) {
    const uint16_t word = definition.Fixed().category;
    if ((word & kExpressionCategoryNumber) != category || !(word & kExpressionFontFromCategory)) continue;
    if (!definition.LoadTextAndEnclosure()) {
      if (!KivException::IsPending()) continue;
      giveBack();  // a text held but not given stops the change
      return 0;
    }
    KivFont leading;
    if (!(definition.Text().GetLeadingFont(leading) & KivText::kLeadingFontTxt)) continue;
    std::u16string plain(definition.Text().GetPlainTextString().Text());
    for (char16_t& unit : plain) {
      if (smufl && unit >= u'0' && unit <= u'9') unit = static_cast<char16_t>(kSMuFLZero + (unit - u'0'));
      if (!smufl && unit >= kSMuFLZero && unit <= kSMuFLZero + 9) unit = static_cast<char16_t>(u'0' + (unit - kSMuFLZero));
    }
    std::u16string text;
    if (!textFont.BuildFontInserts(u"^fontTxt", text)) {
      giveBack();
      return 0;
    }
    KivRawText& raw = definition.Text().RawText();
    Written old{raw.Tag(), static_cast<uint16_t>(raw.Cmper1()), std::u16string(raw.Text())};
    PutText(definition, text + plain);
    if (!raw.Save()) {
      KivException::Raise(KivSaveEDataFailed(kUpdateContext, raw.Tag()));
      giveBack();
      return 0;
    }
    written.push_back(std::move(old));
  }
  return 1;
}
