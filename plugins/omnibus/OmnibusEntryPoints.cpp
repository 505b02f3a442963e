// Omnibus's side of the entry points: twenty-two items, each "Miscellaneous 6.10 <command>" ("..." after
// those that open a window or dialog), and item 14 the bare "Miscellaneous 6.10": the anchor that the
// start-up job replaces by the submenu "Miscellaneous", into which it moves the other items in groups.
// The enable rule of each item, and the invocation, which runs an Omnibus object on the stack.
#include <initializer_list>
#include <string>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivMenuItem.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/framework/KivPlugInMenu.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"
#include "plugins/omnibus/OmnibusSystemCache.h"

namespace {

constexpr char16_t kEllipsis[] = u"...";
constexpr uint16_t kAnswerNo = 7;

// "Miscellaneous 6.10": the anchor, and the start of every item's text.
std::u16string Anchor() {
  return OmnibusString(IDS_OMNIBUS_SUBMENU) + u' ' + KivPlugInMenu::kVersionText;
}

// The submenu's groups, in order, with a separator between two groups; the first group begins with the
// anchor's own entry (Add Arpeggiated Ties).
constexpr std::initializer_list<std::initializer_list<uint16_t>> kGroups = {
    {Omnibus::kLaissezVibrerTies, Omnibus::kRolledChords},
    {Omnibus::kFindArticulation, Omnibus::kFindExpression},
    {Omnibus::kInsertMeasures, Omnibus::kDeleteMeasures},
    {Omnibus::kInsertSystems, Omnibus::kDeleteSystems},
    {Omnibus::kQuintelFill, Omnibus::kPositionPageOriented},
    {Omnibus::kSplitGroups, Omnibus::kJoinGroups},
    {Omnibus::kCacheSystemLayout, Omnibus::kRestoreSystemLayout},
    {Omnibus::kChangeLyricNumber, Omnibus::kCopyPageLayout, Omnibus::kCopySystemBaselines,
     Omnibus::kCopySystemLayout, Omnibus::kMoveExpressions, Omnibus::kResizeStaves},
    {Omnibus::kBookmarks},
};

// Whether the item can run now.
uint16_t ItemEnabled(uint16_t index) {
  if (FX_GetCurrentEnigmaDocument() == 0) return 0;
  if (!KivHostHasSelection()) {
    if (Omnibus::NeedsSelection(index)) return 0;
    Omnibus probe(KivModule::HostWindow(), index);
    const uint16_t prompt = probe.ScopePromptId();
    uint16_t answer = 0;
    if (prompt && GetDontShowAgainAnswer(&probe, KivAlert::kYesNo, prompt, &answer) && answer == kAnswerNo)
      return 0;
  }
  switch (index) {
    case Omnibus::kCopySystemLayout:
    case Omnibus::kInsertSystems:
    case Omnibus::kDeleteSystems:
      return OmnibusInPageView() ? 1 : 0;
    case Omnibus::kRestoreSystemLayout:
      return OmnibusHasCachedLayout() ? 1 : 0;
    case Omnibus::kCopyPageLayout:
      return (KivModule::HostVersion() & 0xFF000000) >= Omnibus::kPageLayoutVersion ? 1 : 0;
    case Omnibus::kMoveExpressions:
      return FX_GetCurrentPartID() == 0 ? 1 : 0;
    default:
      return 1;
  }
}

class OmnibusEntries : public KivPlainPlugIn<Omnibus, KivPlugInEntries> {
 public:
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    if (index < 0 || index >= Omnibus::kItemCount || !item) return 0;
    const auto i = static_cast<uint16_t>(index);
    const std::u16string name = OmnibusString(IDS_OMNIBUS_COMMAND + i);
    std::u16string text = Anchor();
    if (i != Omnibus::kArpeggiatedTies) {
      text += u' ' + name;
      if (Omnibus::OpensWindow(i)) text += kEllipsis;
    }
    std::u16string description;
    if (i == Omnibus::kPositionPageOriented) {
      const std::u16string category = OmnibusString(IDS_OMNIBUS_PAGE_ORIENTED);
      const std::u16string format = OmnibusString(IDS_OMNIBUS_PAGE_ORIENTED_DESCRIPTION);
      const std::size_t at = format.find(u"%s");
      description =
          at == std::u16string::npos ? format : format.substr(0, at) + category + format.substr(at + 2);
    } else {
      description = OmnibusString(IDS_OMNIBUS_DESCRIPTION + i);
    }
    if (description.empty()) description = name;
    KivFillMenuItem(item, text.c_str(), description.c_str(), Omnibus::NeedsSelection(i) ? 1 : 0);
    if (Omnibus::OpensWindow(i)) item->flags |= kMenuItemOpensDialog;
    return 1;
  }

  uint16_t MenuStatus(uint16_t index) override {
    OmnibusForgetClosedDocuments();
    return index < Omnibus::kItemCount && ItemEnabled(index) ? 1 : 0;
  }

  void StartupJob() override {
    if (done_) return;
    done_ = true;
    const std::u16string anchor = Anchor();
    // Every item's text begins with the anchor's: the anchor is found by its whole text.
    HMENU popup = CreatePlugInSubmenu(KivModule::HostWindow(), OmnibusString(IDS_OMNIBUS_SUBMENU).c_str(),
                                      OmnibusString(IDS_OMNIBUS_ARPEGGIATED_TIES).c_str(), anchor.c_str(),
                                      KivSubmenuForm::kAtGroupEndExact);
    if (!popup) return;
    const std::u16string prefix = anchor + u' ';
    bool firstGroup = true;
    for (const auto& group : kGroups) {
      if (!firstGroup) AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      firstGroup = false;
      for (uint16_t item : group) {
        std::u16string shortName = OmnibusString(IDS_OMNIBUS_COMMAND + item);
        if (Omnibus::OpensWindow(item)) shortName += kEllipsis;
        MovePlugInMenuItem(popup, shortName.c_str(), prefix.c_str());
      }
    }
  }

 protected:
  uint16_t RunCommand(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) override {
    OmnibusForgetClosedDocuments();
    return KivPlainPlugIn<Omnibus, KivPlugInEntries>::RunCommand(hostWindow, index, selection, wholeDocument);
  }

 private:
  bool done_ = false;
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static OmnibusEntries plugIn;
  return plugIn;
}
