// The group commands: Copy, Paste, Clear and Paste All, on the slot in use.
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivAlert.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeStrings.h"

namespace {

// PasteEditName cuts at this many UTF-16 units, the terminating zero not counted.
constexpr uint32_t kEditNameUnits = 511;

// The open documents from the host's first, each once.
std::vector<uint16_t> DocumentsOpen() {
  std::vector<uint16_t> documents;
  for (uint16_t document = FX_GetNextEnigmaDocument(0); document != 0; document = FX_GetNextEnigmaDocument(document)) {
    bool seen = false;
    for (const uint16_t known : documents) seen = seen || known == document;
    // The walk ends at the first document met twice as well as at 0, so an enumeration that comes
    // round to its start cannot loop for ever.
    if (seen) break;
    documents.push_back(document);
  }
  return documents;
}

// The document and part current when a command began, made current again when it ends.
class CurrentView {
 public:
  CurrentView() : document_(FX_GetCurrentEnigmaDocument()), part_(FX_GetCurrentPartID()) {}
  // The document goes first, because the part is compared and set in whichever document is current
  // by then. With no document at the start there is nothing to go back to.
  void Restore() const {
    if (document_ == 0) return;
    if (FX_GetCurrentEnigmaDocument() != document_) FX_SetCurrentEnigmaDocument(document_);
    if (FX_GetCurrentPartID() != part_) FX_SetCurrentPartID(part_);
  }
  uint16_t Document() const { return document_; }

 private:
  uint16_t document_;
  int16_t part_;
};

bool AbortPending() {
  const KivException* pending = KivException::Pending();
  return pending != nullptr && pending->Abort() != 0;
}

}  // namespace

// Joins the Paste text, a space and the group's name. The plug-in's own name stands in where the
// Paste text is empty.
KivVarStringUtf16 Keepsake::PasteEditName(int16_t group) {
  KivVarStringUtf16 name(IDS_KEEPSAKE_PASTE);
  if (name.Length() == 0) name.Set(Name());
  name.Append(u" ");
  name.AppendResourceString(PrefGroupAt(group).nameId);
  if (name.Length() > kEditNameUnits) {
    KivVarStringUtf16 cut;
    std::u16string text(name.Text(), kEditNameUnits);
    cut.Set(text.c_str());
    return cut;
  }
  return name;
}

// Reads each item twice, first to measure it and then to fill a block of that size, and stores it
// in the slot in use. Returns 1 also when the document has none of an item; only a failed read or
// store gives 0.
uint16_t Keepsake::CopyGroupFromDocument(HWND window, int16_t group, uint16_t quiet) {
  if (!CheckOpenDocument()) return 0;
  const PrefGroup& table = PrefGroupAt(group);
  const uint16_t slot = SlotInUse();
  bool copied = true;
  for (uint16_t i = 0; i < table.itemCount && copied; ++i) {
    const auto item = static_cast<int16_t>(table.items[i]);
    PrefData measured{};
    if (!GetPrefItemFromDoc(item, measured, nullptr, 0, 1, quiet, 0, window)) {
      copied = false;
      break;
    }
    // An item that is replaced whole goes on even with no records, so its empty list is stored and
    // not taken for a missing item.
    if (measured.recordCount == 0 && !PrefItemAt(item).replaceWhole) {
      // The document has none of this item: what the slot held of it and of the items after it came from
      // another document, and goes, so that a paste never mixes two documents' settings.
      for (uint16_t j = i; j < table.itemCount; ++j) DeletePrefItemFromCfg(static_cast<int16_t>(table.items[j]), slot);
      break;
    }
    PrefDataBlock block;
    bool stored = block.SetSize(static_cast<uint64_t>(measured.totalSize));
    if (stored) {
      auto* bytes = reinterpret_cast<uint8_t*>(block.Data());
      // The total counts the header, so only the rest is left for records: a measured total of 96
      // leaves 96 - 66 = 30 bytes.
      const uint32_t room = static_cast<uint32_t>(measured.totalSize) - PrefData::kHeaderLength;
      stored = GetPrefItemFromDoc(item, *block.Data(), bytes + PrefData::kHeaderLength, room, 0, quiet,
                                  measured.recordCount, window) &&
               block.Data()->recordCount == measured.recordCount && PutPrefItemToCfg(item, block, slot);
    }
    if (!stored) {
      KivException::RaiseAndReport(KivConfigWriteError("Keepsake::OnRedraw"));
      copied = false;
    }
  }
  // Items before the failing one are already in the slot by now, so the whole group is cleared and
  // no half copy can be pasted later.
  if (!copied) {
    ClearGroup(window, group);
    return 0;
  }
  RefreshChooserEntry(window, group);
  if (group == config_.currentGroup) UpdateDialogText(window, group);
  return 1;
}

// Returns 1 when nothing failed, even if the slot held nothing; pastedSomething_ tells whether an
// item went in. With withinPasteAll set, the caller owns the edit, the walk over the documents and
// the redraw, and this handles just the current document.
uint16_t Keepsake::PasteGroupToDocument(int16_t group, uint16_t withinPasteAll) {
  pastedSomething_ = false;
  if (!CheckOpenDocument()) return 0;
  const PrefGroup& table = PrefGroupAt(group);
  const CurrentView remembered;
  const bool everyDocument = !withinPasteAll && config_.pasteToAll;
  const std::vector<uint16_t> documents = everyDocument ? DocumentsOpen() : std::vector<uint16_t>{remembered.Document()};
  const KivVarStringUtf16 editName = PasteEditName(group);
  bool failed = false;
  for (const uint16_t document : documents) {
    if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
    // A part-specific group pasted to one document stays in the current part; other groups, and a
    // paste to every document, go to part 0.
    if (everyDocument || !table.partSpecific) {
      if (FX_GetCurrentPartID() != 0) FX_SetCurrentPartID(0);
    }
    if (!withinPasteAll) FX_StartFinaleEdit_UTF16(editName.Text());
    bool pasted = false;
    for (uint16_t i = 0; i < table.itemCount; ++i) {
      const auto item = static_cast<int16_t>(table.items[i]);
      const PrefDataBlock block = GetPrefItemFromCfg(item, SlotInUse(), window_);
      // An empty item ends the group without failure, which fits CopyGroupFromDocument deleting a
      // missing item together with those after it.
      if (block.IsEmpty()) break;  // what was pasted stays
      if (!PutPrefItemToDoc(item, block, window_)) {
        failed = true;
        break;
      }
      pasted = true;
    }
    // A pending abort counts as a failure even if each item went in, so it has to be looked at
    // before the edit is ended or cancelled below.
    if (AbortPending()) failed = true;
    if (!withinPasteAll) {
      if (!failed && pasted)
        FX_EndFinaleEdit();
      else
        FX_CancelFinaleEdit();
      ShowPending();
    }
    // Documents done before this one keep their paste, as each had an edit of its own that has
    // already ended.
    if (failed) break;
    if (pasted) {
      pastedSomething_ = true;
      // A threshold of 0 is below no version, so such groups give no notice. The flag keeps a
      // paste to several documents, or of several groups, from repeating it.
      if (!reopenNoticeShown_ && KivModule::HostVersion() < table.reopenNoticeBelow) {
        reopenNoticeShown_ = true;
        const KivVarString name(table.nameId);
        ShowDontShowAgainAlert(this, window_, KivAlert::kMessage, IDS_KEEPSAKE_SAVE_AND_REOPEN, name.Text());
      }
    }
  }
  remembered.Restore();
  if (!withinPasteAll) {
    RefreshRegion();
    EREGION whole = GetWholeDocumentERegion();
    FX_RedrawMusic(&whole);
  }
  return failed ? 0 : 1;
}

// Puts one edit around all groups of a document, so they are kept or cancelled together.
void Keepsake::PasteAllGroups() {
  if (!CheckOpenDocument()) return;
  const CurrentView remembered;
  const std::vector<uint16_t> documents =
      config_.pasteToAll ? DocumentsOpen() : std::vector<uint16_t>{remembered.Document()};
  const KivVarStringUtf16 editName(IDS_KEEPSAKE_PASTE_ALL);
  for (const uint16_t document : documents) {
    if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
    FX_StartFinaleEdit_UTF16(editName.Text());
    bool failed = false;
    bool pasted = false;
    // Groups marked pass 0 (font names, percussion maps, fret instruments and expression
    // categories) go in before the others, whatever their place in the table.
    for (uint16_t pass = 0; pass < 2; ++pass) {
      for (int16_t group = 0; group < kGroupCount; ++group) {
        if (PrefGroupAt(group).pasteAllPass != pass || !IsGroupOffered(group)) continue;
        if (!PasteGroupToDocument(group, 1)) {
          failed = true;
          break;  // the next pass still runs
        }
        // Each call resets pastedSomething_, so it is gathered here before the next group
        // overwrites it.
        pasted = pasted || pastedSomething_;
      }
    }
    if (!failed && pasted && !AbortPending())
      FX_EndFinaleEdit();
    else
      FX_CancelFinaleEdit();
    if (failed) break;
  }
  ShowPending();
  remembered.Restore();
  RefreshRegion();
  EREGION whole = GetWholeDocumentERegion();
  FX_RedrawMusic(&whole);
}

// Deletes the group's stored items from the slot in use and leaves the document as it is, though
// one must be open.
void Keepsake::ClearGroup(HWND window, int16_t group) {
  if (!CheckOpenDocument()) return;
  const PrefGroup& table = PrefGroupAt(group);
  for (uint16_t i = 0; i < table.itemCount; ++i) DeletePrefItemFromCfg(static_cast<int16_t>(table.items[i]), SlotInUse());
  RefreshChooserEntry(window, group);
  if (group == config_.currentGroup) UpdateDialogText(window, group);
}

void Keepsake::CopyAllGroups(HWND window) {
  if (!CheckOpenDocument()) return;
  bool failed = false;
  // A group that fails is cleared by its own copy, and the loop goes on with the next.
  for (int16_t group = 0; group < kGroupCount; ++group)
    if (IsGroupOffered(group) && !CopyGroupFromDocument(window, group, 1)) failed = true;
  if (failed) UpdateDialogText(window, config_.currentGroup);
}

void Keepsake::ClearAllGroups(HWND window) {
  if (!CheckOpenDocument()) return;
  // Groups that are not offered keep what the slot holds of them.
  for (int16_t group = 0; group < kGroupCount; ++group)
    if (IsGroupOffered(group)) ClearGroup(window, group);
}
