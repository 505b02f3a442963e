/*
 * Fills a pair of linked pop-ups, documents and the parts of the chosen one, and answers the view
 * they show. Initialize or RefillDocuments fills only the documents and clears filledFor_; the
 * Refresh that follows fills the parts and settles the part choice. In between, ChosenPart answers
 * 0, whatever part is remembered. Two free functions serve number boxes and a range text.
 */
#include "plugins/omnibus/OmnibusViewChooser.h"

#include <cstdio>
#include <vector>

#include "library/base/KivFx.h"
#include "library/framework/KivDialog.h"

namespace {

// A part pop-up's entry as a view's part: the score for none or a separator.
int16_t PartOf(int16_t value) {
  return value == KivPopupPartList::kSeparator || value < 0 ? 0 : value;
}

}  // namespace

void OmnibusViewChooser::Initialize(HWND window, uint16_t document, int16_t part,
                                    OmnibusViewChooser* listed) {
  rememberedDocument_ = document;
  rememberedPart_ = part;
  filledFor_ = 0;
  // Each pop-up's choice is set once: the documents' by their fill, the parts' by the first Refresh. The
  // template shows both enabled.
  document_.Bind(window);
  if (listed)
    CopyDocuments(*listed, document);
  else
    document_.Fill(document);
  if (!document_.ShowsEnabled()) document_.Enable(1);
  part_.Bind(window);
  if (!part_.ShowsEnabled()) part_.Enable(1);
  Know(static_cast<uint16_t>(document_.ValueAt(static_cast<int32_t>(document_.CurrentSelection()))), 0);
}

void OmnibusViewChooser::CopyDocuments(OmnibusViewChooser& listed, uint16_t document) {
  document_.ClearAll();
  const std::vector<int16_t> values = listed.document_.Values();
  int32_t chosen = 0;
  // The pop-up counts its entries from 1, the vector from 0: with values 3, 5, 8 and document 5, i
  // is 1 and chosen becomes 2. A document not listed gives 1, an empty list 0.
  for (std::size_t i = 0; i < values.size(); ++i) {
    char16_t name[kKivDocumentNameUnits] = {};
    listed.document_.GetItemText(static_cast<int32_t>(i + 1), name, kKivDocumentNameUnits);
    document_.AddItem(name, values[i]);
    if (static_cast<uint16_t>(values[i]) == document) chosen = static_cast<int32_t>(i + 1);
  }
  if (chosen == 0 && !values.empty()) chosen = 1;
  document_.SetValue(chosen);
}

KivPartView OmnibusViewChooser::Refresh() {
  const uint16_t document = ChosenDocument();
  if (document != filledFor_) {
    const int16_t part = document == rememberedDocument_ ? rememberedPart_ : 0;
    part_.Fill(KivPartView(document, part));
    int16_t chosen = 0;
    // The remembered part may not be in the list; the score is tried next, and chosen stays 0 if
    // neither can be selected.
    if (part_.SelectValue(part) || part_.SelectValue(0))
      chosen = PartOf(part_.ValueAt(static_cast<int32_t>(part_.CurrentSelection())));
    filledFor_ = document;
    Know(document, chosen);
  } else if (!known_) {
    // Same document, but Settle has run since: the user may have picked another part, so it is
    // read again without refilling the list.
    Know(document, PartOf(part_.SelectedPart()));
  }
  return KivPartView(document, knownPart_);
}

void OmnibusViewChooser::RefillDocuments(OmnibusViewChooser* listed) {
  const uint16_t chosen = ChosenDocument();
  if (listed)
    CopyDocuments(*listed, chosen);
  else
    document_.Fill(chosen);
  // Forces the next Refresh to refill the parts even if the chosen document stays the same.
  filledFor_ = 0;
  Know(static_cast<uint16_t>(document_.ValueAt(static_cast<int32_t>(document_.CurrentSelection()))), 0);
}

int16_t OmnibusViewChooser::ChosenPart() {
  return known_ ? knownPart_ : PartOf(part_.SelectedPart());
}

KivPartView OmnibusViewChooser::ChosenView() {
  return KivPartView(ChosenDocument(), ChosenPart());
}

void OmnibusClampToCount(std::initializer_list<KivEditNumber*> boxes, int32_t count) {
  int32_t fallback[] = {1, 1, 0};
  std::size_t i = 0;
  for (KivEditNumber* box : boxes) {
    if (count > 0) {
      // With a count of 12, 20 becomes 12 and 5 stays; low values are not raised.
      if (box->Value() > count) box->SetValue(count);
    } else {
      box->SetValue(fallback[i < 3 ? i : 2]);
    }
    ++i;
  }
}

void OmnibusShowRange(HWND window, uint16_t controlId, int32_t count) {
  char text[64];
  std::snprintf(text, sizeof text, "%d - %d", 1, static_cast<int>(count));
  KivDialog::SetItemTextNarrow(window, controlId, text);
}
