/*
 * Builds the menu texts of a command and its saved settings, and later gathers those items into a
 * submenu. Enumerate composes each text from the name, the prefix and the setting's header;
 * BuildPlugInMenu composes the same texts again to find the items, so the two must change
 * together. Both read the settings afresh, while the decision to use the prefix is kept in one
 * variable shared by every KivPlugInMenu of the module.
 */
#include "library/framework/KivPlugInMenu.h"

#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivMenuItem.h"
#include "library/framework/KivSavedSettings.h"
#include "resources/KivLibraryStrings.h"

namespace {

constexpr char16_t kEllipsis[] = u"...";
constexpr uint32_t kSettingNameUnits = 128;
constexpr uint32_t kNarrowNameBytes = 1024;

// Whether the first saved setting asks for a submenu: -1 until it was looked up.
int16_t usesSubmenu = -1;

// A string of the module's string table, as it is (not a format).
std::u16string ResourceString(uint16_t id) {
  KivVarStringUtf16 text;
  text.AppendResourceString(id);
  return text.Text();
}

}  // namespace

uint16_t KivPlugInMenu::Enumerate(int16_t index, MenuItemRecord* item) const {
  if (index < 0 || !item) return 0;
  const bool prefixed = UsesPrefix();
  std::u16string text = prefixed ? Prefix() : std::u16string();
  bool dialog = opensDialog_;
  if (index == 0) {
    if (!prefixed) text = Name();
    if (dialog) text += kEllipsis;
    KivFillMenuItem(item, text.c_str(), ResourceString(descriptionStringId_).c_str(), needsSelection_);
  } else {
    char16_t name[kSettingNameUnits] = {};
    uint16_t quickRun = 0;
    // The header is read before the record is touched, so an index past the last setting answers 0
    // with the record unchanged.
    if (!GetSavedSettingHeader(nameStringId_, static_cast<uint16_t>(index), name, nullptr, &quickRun,
                               nullptr))
      return 0;
    // A quick-run setting skips the dialog, so it gets neither the dots nor the flag below, even
    // where the command itself has both.
    dialog = dialog && !quickRun;
    if (prefixed) text += u' ';
    text += name;
    if (dialog) text += kEllipsis;
    char narrow[kNarrowNameBytes] = {};
    // The description's format takes the plug-in's name as a narrow string, hence the UTF-8 copy.
    KivUniStringUtil::UniChar_Utf8encode(narrow, Name().c_str(), sizeof narrow);
    KivFillMenuItem(item, text.c_str(), KivVarStringUtf16(IDS_KIV_APPLIES_SAVED_SETTINGS, narrow).Text(),
                    quickRunNeedsSelection_ && quickRun ? uint16_t{1} : needsSelection_);
  }
  if (dialog) item->flags |= kMenuItemOpensDialog;
  return 1;
}

void KivPlugInMenu::BuildPlugInMenu(HWND hostWindow) const {
  const uint16_t count = KivModule::MenuItemCount();
  if (count <= 1) return;
  const std::u16string name = Name();
  const std::u16string dots = opensDialog_ ? kEllipsis : u"";
  HMENU popup = CreatePlugInSubmenu(hostWindow, name.c_str(), (name + dots).c_str(),
                                    (Prefix() + dots).c_str(), KivSubmenuForm::kInPlace);
  if (!popup) return;
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  // A saved setting's item is its name after the prefix, with the "..." its enumeration gave it.
  const std::u16string prefix = Prefix() + u' ';
  for (uint16_t n = 1; n < count; ++n) {
    char16_t setting[kSettingNameUnits] = {};
    uint16_t quickRun = 0;
    // A setting that can't be read is passed over, and the later ones are still moved.
    if (!GetSavedSettingHeader(nameStringId_, n, setting, nullptr, &quickRun, nullptr)) continue;
    std::u16string shortName = setting;
    // Must follow the same rule for the dots as Enumerate. With the prefix "Rafter 6.10 ", a
    // setting "Quick" that shows the dialog was listed as "Rafter 6.10 Quick...", so the short
    // name here is "Quick...".
    if (opensDialog_ && !quickRun) shortName += kEllipsis;
    MovePlugInMenuItem(popup, shortName.c_str(), prefix.c_str());
  }
}

std::u16string KivPlugInMenu::Prefix() const {
  return Name() + u' ' + kVersionText;
}

void KivPlugInMenu::Forget() {
  usesSubmenu = -1;
}

std::u16string KivPlugInMenu::Name() const {
  return ResourceString(nameStringId_);
}

bool KivPlugInMenu::UsesPrefix() const {
  // Returns before the kept answer is touched: a call made while fewer than two items are counted
  // leaves the question open for a later one.
  if (KivModule::MenuItemCount() < 2) return false;
  if (usesSubmenu < 0) {
    uint16_t submenu = 0;
    // A failed read counts as no submenu, and that answer is kept too until Forget.
    if (!GetSavedSettingHeader(nameStringId_, 1, nullptr, nullptr, nullptr, nullptr, &submenu)) submenu = 0;
    usesSubmenu = static_cast<int16_t>(submenu);
  }
  return usesSubmenu == 1;
}
