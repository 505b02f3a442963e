// The name of a view: KivStaffView::NameText and SetAndCommitName. The view class is enigma's, but a view's
// name is a text block, so these are defined here, with the text blocks (see docs/ARCHITECTURE.md).
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivText.h"

namespace {

constexpr uint32_t kPartNamesFromHost = 0x12050000;
constexpr uint32_t kNameUnits = 1024;

}  // namespace

KivVarStringUtf16 KivStaffView::NameText(uint16_t hostNameWhenBlockMissing) const {
  KivVarStringUtf16 name;
  KivText text;
  {
    KivCurrentDocument current(DocumentId());
    bool fromHost = true;
    if (KivModule::HostVersion() < kPartNamesFromHost && Record().nameTextBlock != 0) {
      // An older host keeps the name in a text block of the part's record.
      text = KivText(KivRawText::kTextBlockTag, static_cast<int16_t>(Record().nameTextBlock), 1);
      fromHost = !text.IsLoaded();
      if (fromHost && !hostNameWhenBlockMissing) {
        name.Set(u"");
        return name;
      }
    }
    if (fromHost) {
      char16_t units[kNameUnits] = {};
      FX_GetPartName_UTF16(PartId(), units, kNameUnits);
      units[kNameUnits - 1] = 0;
      text = KivText(units);
    }
  }
  std::vector<char16_t> plain(text.Text().size() + 1);
  name.Set(text.GetPlainText(plain.data(), static_cast<uint32_t>(plain.size()), 0));
  return name;
}

uint16_t KivStaffView::SetAndCommitName(const char16_t* name, KivText& block, KivRecordUndo& undo) {
  constexpr const char* kContext =
      "void __cdecl KivStaffView::SetAndCommitName(const unsigned short *const )";
  if (!IsLoaded()) {
    KivException::Raise(KivAppError(kContext, "Cannot save name if Part isn't loaded."));
    return 0;
  }
  const uint16_t number = Record().nameTextBlock;
  block = KivText(KivRawText::kTextBlockTag, number != 0 ? static_cast<int16_t>(number) : -1, number != 0);
  const bool made = !block.IsLoaded();
  if (made) block.ClearData(0);
  KivRawText& raw = block.RawText();
  if (!raw.SetText(name != nullptr ? name : u"")) {
    KivException::Raise(KivMemoryError(kContext));
    return 0;
  }
  raw.SetKeepWhenEmpty(1);
  if (!undo.Commit(raw, kContext)) return 0;
  if (block.Record().rawText != raw.Cmper1()) {
    block.Record().rawText = raw.Cmper1();
    if (!undo.Commit(block, kContext)) return 0;
  }
  if (!made) return 1;
  Record().nameTextBlock = block.Cmper1();
  return undo.Commit(*this, kContext);
}
