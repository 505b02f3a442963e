// Bookmarks: a small window that jumps to the document's bookmarks and back.
#include "plugins/omnibus/OmnibusBookmarksDlg.h"

#include <map>
#include <string>
#include <utility>

#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/framework/KivHostMenu.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivCaretCommands.h"
#include "library/regions/KivBookmark.h"
#include "library/regions/KivRegion.h"
#include "plugins/omnibus/Omnibus.h"

namespace {

// The host menu commands that delete measures.
constexpr uint32_t kDeleteMeasuresCommands[] = {10638, 10639};

struct Remembered {
  std::map<uint16_t, std::pair<uint16_t, uint16_t>> back;  // document -> (measure, staff)
  std::map<uint16_t, int32_t> lastChosen;                   // document -> 1-based pop-up position
};
// The static is built on first use and outlives the window, so closing and reopening Bookmarks
// keeps each document's return place and last choice.
Remembered& Memory() {
  static Remembered memory;
  return memory;
}

// A bookmark's name without the font commands it begins with.
std::u16string ShownName(const KivBookmark& bookmark) {
  // A view need not end in a 0, so the name is copied into a string whose c_str() does.
  const std::u16string_view raw = bookmark.Name().Text();
  const std::u16string text(raw);
  return ParseLeadingFontTags(text.c_str());
}

// The text of a host menu item, '&' kept; empty when there is none.
std::u16string MenuItemText(KivMenuPosition position) {
  char16_t text[256] = {};
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STRING;
  item.dwTypeData = reinterpret_cast<LPWSTR>(text);
  // One unit less than the array, whose last unit therefore stays 0; a longer menu text comes back
  // cut.
  item.cch = 255;
  if (!position.Found() || !GetMenuItemInfoW(position.menu, position.position, TRUE, &item)) return u"";
  return text;
}

// Menu texts mark their access key with '&', so "&Delete Measures" must become "Delete Measures"
// before it can equal a plain string.
std::u16string WithoutAmpersands(std::u16string text) {
  std::erase(text, u'&');
  return text;
}

void ScrollTo(uint16_t measure, uint16_t staff) {
  const KivRegion region(staff, measure);
  FX_ScrollTo(region.startMeas, region.SlotToInst(region.startSlot));
  // Outside page view the host needs the scroll twice to show the place.
  if (!OmnibusInPageView()) FX_ScrollTo(region.startMeas, region.SlotToInst(region.startSlot));
}

}  // namespace

OmnibusBookmarksDlg::OmnibusBookmarksDlg(Omnibus& owner, const char16_t* title)
    : OmnibusModelessDialog(owner, IDD_OMNIBUS_BOOKMARKS, title, 0, 0) {}

uint16_t OmnibusBookmarksDlg::OnInitializeWindow(HWND window) {
  // The list has to be tied to the window before Refresh fills it.
  list_.Initialize(window, 1, 1);
  Refresh(window);
  StartHostTimer(window);
  return 1;
}

// Rebuilds the list from the current document. With three bookmarks they take positions 1 to 3 and
// the rebuild row 4; with none, "-" is 1 and the rebuild row 2. Each bookmark row carries its
// Cmper1, which ChooseBookmark later loads by.
void OmnibusBookmarksDlg::Refresh(HWND window) {
  list_.ClearAll();
  KivBookmark bookmark(0);
  for (uint16_t loaded = bookmark.LoadNext(); loaded; loaded = bookmark.LoadNext())
    list_.AddItem(ShownName(bookmark).c_str(), bookmark.Cmper1());
  // Tested before the rebuild row is added, since after that the count is never 0.
  if (list_.ItemCount() == 0) list_.AddItem(u"-", kNoBookmarks);
  list_.AddItem(OmnibusString(IDS_OMNIBUS_REBUILD_BOOKMARKS).c_str(), kRebuild);
  const auto chosen = Memory().lastChosen.find(FX_GetCurrentEnigmaDocument());
  const int32_t position = chosen == Memory().lastChosen.end() ? 1 : chosen->second;
  // The list may have shrunk since the choice was stored: position 5 in a list that now has 3 rows
  // falls back to 1.
  list_.SetValue(position <= list_.ItemCount() ? position : 1);
  EnableBack(window);
}

// A measure or staff of 0 means RememberPlace found no usable place. Back doesn't test for that
// itself and relies on the button being disabled.
void OmnibusBookmarksDlg::EnableBack(HWND window) {
  const auto back = Memory().back.find(FX_GetCurrentEnigmaDocument());
  const bool enabled = back != Memory().back.end() && back->second.first != 0 && back->second.second != 0;
  EnableWindow(GetDlgItem(window, IDC_OMNIBUS_BOOKMARK_BACK), enabled ? TRUE : FALSE);
}

// Stores where the user is now, starting from the selection and correcting it to what the view
// shows. It must run before any scroll, and it overwrites the document's earlier place, so there
// is one step back, not a history.
void OmnibusBookmarksDlg::RememberPlace(HWND window) {
  uint16_t measure = 0;
  uint16_t staff = 0;
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  if (FX_GetCurERegions(&unused, &selection, &whole)) {
    KivRegion region;
    region.Assign(&selection);
    measure = region.startMeas;
    staff = region.SlotToInst(region.startSlot);
  }
  FXWindowInfo info{};
  FX_GetCurrentWindowInfo(&info);
  if (info.pageView) {
    KivPage page(static_cast<int16_t>(info.page));
    // A selection off the visible page gives way to the page's first measure: with measures 20 to
    // 35 on the page, a selection at 50 is stored as 20. A measure still at 0 is replaced in the
    // same way.
    if (page.Load() && (measure < page.FirstMeasure() || measure > page.LastMeasure()))
      measure = static_cast<uint16_t>(page.FirstMeasure());
    const uint16_t number = KivStaffSystem::SystemHolding(measure);
    if (number != 0) {
      KivStaffSystem system(number);
      const KivRegion systemRegion(0, static_cast<uint16_t>(number), measure, 0);
      // Slot 0 means the staff isn't in this system, so the system's first staff is taken.
      if (system.IsLoaded() && systemRegion.InstToSlot(staff) == 0)
        staff = systemRegion.SlotToInst(1);
    }
    // A page or system that fails to load isn't reported; the place worked out so far is stored.
    KivException::DiscardPending();
  } else {
    // Outside page view the window's first measure replaces the selected one, while the selected
    // staff is kept if there is one.
    measure = info.firstScrollMeas;
    if (staff == 0) {
      KivRegion document;
      document.Assign(&whole);
      staff = document.SlotToInst(document.startSlot);
    }
  }
  Memory().back[FX_GetCurrentEnigmaDocument()] = {measure, staff};
  EnableBack(window);
}

// The number is a row's value: a bookmark's Cmper1 or one of two markers, which must be sorted out
// before the cast to uint16_t.
void OmnibusBookmarksDlg::ChooseBookmark(HWND window, int32_t number) {
  if (number == kNoBookmarks) return;
  if (number == kRebuild) {
    Refresh(window);
    return;
  }
  KivBookmark bookmark(static_cast<uint16_t>(number));
  // A bookmark deleted since the list was filled ends here, before the remembered place is
  // touched.
  if (!bookmark.Load()) return;
  Memory().lastChosen[FX_GetCurrentEnigmaDocument()] = list_.Value();
  RememberPlace(window);

  // A bookmark made for the other view is the host's own menu command of that name: only an item whose
  // whole text is the name runs (never the first item that merely begins with it).
  const bool pageView = OmnibusInPageView();
  // True when namesMeasure is 0 in page view or nonzero outside it; the other two combinations go
  // straight to the scroll below.
  if ((bookmark.Record().namesMeasure == 0) == pageView) {
    const std::u16string name = ShownName(bookmark);
    const KivMenuPosition item = FindMenuItemByText(GetMenu(HostWindow()), name.c_str(), KivMenuTextMatch::kEquals);
    const UINT id = item.Found() ? GetMenuItemID(item.menu, static_cast<int>(item.position)) : 0;
    // GetMenuItemID gives -1 for a submenu, which the signed test rejects along with 0. If the
    // host doesn't run the item, the bookmark's own location is tried instead.
    if (!name.empty() && static_cast<int32_t>(id) > 0 && id != UINT(-1) && FX_ExecuteMenuItem(id)) return;
  }
  const int16_t measure = bookmark.ResolveLocation(0);
  const int16_t staff = bookmark.ResolveLocation(1);
  KivException::DiscardPending();
  if (measure > 0 && staff > 0) ScrollTo(static_cast<uint16_t>(measure), static_cast<uint16_t>(staff));
}

void OmnibusBookmarksDlg::Back(HWND window) {
  const auto back = Memory().back.find(FX_GetCurrentEnigmaDocument());
  if (back == Memory().back.end()) return;
  // The pair is copied, not referenced, because RememberPlace overwrites this map entry. Back thus
  // swaps places: with measure 10 stored and the view at 40, it stores 40 and scrolls to 10, and
  // pressing it again returns to 40.
  const auto [measure, staff] = back->second;
  RememberPlace(window);
  ScrollTo(measure, staff);
}

uint16_t OmnibusBookmarksDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (list_.HandleSelectionChange(controlId, Notification())) {
    ChooseBookmark(window, list_.SelectedValue());
    return 1;
  }
  switch (controlId) {
    case IDC_OMNIBUS_BOOKMARK_BACK:
      Back(window);
      return 1;
    case IDC_OMNIBUS_BOOKMARK_CLOSE:
      *handled = 1;
      Close(window);
      return 1;
    default:
      return 0;
  }
}

void OmnibusBookmarksDlg::OnCurrentDocumentChanged(HWND window) {
  Refresh(window);
}

// The command number is ignored: whichever one arrives, the list is read again.
void OmnibusBookmarksDlg::OnSpecialHostCommand(HWND window, uint32_t) {
  Refresh(window);
}

// Deletion is recognised in two ways: by the host's fixed command numbers, then by the menu text
// for this plug-in's own Delete Measures and Delete Systems items.
void OmnibusBookmarksDlg::OnHostMenuCommand(HWND window, uint32_t command) {
  bool deletes = false;
  for (uint32_t known : kDeleteMeasuresCommands) deletes = deletes || command == known;
  if (!deletes) {
    const std::u16string text = WithoutAmpersands(MenuItemText(FindMenuItemById(GetMenu(HostWindow()), command)));
    // An item that isn't found yields an empty text, which must not count as a match.
    deletes = !text.empty() && (text == OmnibusString(IDS_OMNIBUS_COMMAND + Omnibus::kDeleteMeasures) ||
                                text == OmnibusString(IDS_OMNIBUS_COMMAND + Omnibus::kDeleteSystems));
  }
  if (deletes) Refresh(window);
}
