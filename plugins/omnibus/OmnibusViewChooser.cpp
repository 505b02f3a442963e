#include "plugins/omnibus/OmnibusViewChooser.h"

#include <cstdio>

#include "library/framework/KivDialog.h"

void OmnibusViewChooser::Initialize(HWND window, uint16_t document, int16_t part) {
  rememberedDocument_ = document;
  rememberedPart_ = part;
  filledFor_ = 0;
  // Each pop-up's choice is set once: the documents' by their fill, the parts' by the first Refresh.
  document_.Bind(window);
  document_.Fill(document);
  document_.Enable(1);
  part_.Bind(window);
  part_.Enable(1);
}

KivPartView OmnibusViewChooser::Refresh() {
  const uint16_t document = document_.SelectedDocument();
  if (document != filledFor_) {
    const int16_t part = document == rememberedDocument_ ? rememberedPart_ : 0;
    part_.Fill(KivPartView(document, part));
    if (!part_.SelectValue(part)) part_.SelectValue(0);
    filledFor_ = document;
  }
  return KivPartView(document, ChosenPart());
}

void OmnibusViewChooser::RefillDocuments() {
  document_.Fill(document_.SelectedDocument());
  filledFor_ = 0;
}

int16_t OmnibusViewChooser::ChosenPart() {
  const int16_t part = part_.SelectedPart();
  return part == KivPopupPartList::kSeparator || part < 0 ? 0 : part;
}

KivPartView OmnibusViewChooser::ChosenView() {
  return KivPartView(document_.SelectedDocument(), ChosenPart());
}

void OmnibusClampToCount(std::initializer_list<KivEditNumber*> boxes, int32_t count) {
  int32_t fallback[] = {1, 1, 0};
  std::size_t i = 0;
  for (KivEditNumber* box : boxes) {
    if (count > 0) {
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
