// KivPlugInMenu: the menu items of a plug-in with one command and its saved settings, as its
// FinaleExtensionEnumerate_UTF16 gives them to the host, and the submenu its start-up job makes of them.
//
// Item 0 is the command: its name (string nameStringId) and description. Item n above 0 is saved setting n
// (the "VLSC" record nameStringId + n), under its own name, described by string 20005 "Applies previously
// saved settings from %s." with the plug-in's name. When the first saved setting asks for a submenu, every
// item's text begins with the prefix, the name, a blank and "6.10" (and one more blank for a saved
// setting): "Rafter 6.10", "Rafter 6.10 Quick". At start-up the item "Rafter 6.10" is then replaced, where it
// stands, by a submenu "Rafter" that holds the command ("Rafter"), a separator and the saved settings under
// their names. Without saved settings, or when the first one doesn't ask for it, the items stay as they are.
//
// A command that opens a dialog first has "..." after its menu text, and so has each saved setting that
// doesn't skip the dialog (quick run clear); those items carry kMenuItemOpensDialog in the record.
#pragma once

#include <cstdint>
#include <string>

#include "library/host/KivHostRecords.h"
#include "platform/windows.h"

class KivPlugInMenu {
 public:
  // The version text of the prefix.
  static constexpr char16_t kVersionText[] = u"6.10";

  // The plug-in's name string (also the base id of its saved settings), its description string, the
  // needs-a-selection word of its items and whether its command opens a dialog first.
  // With quickRunNeedsSelection a saved setting that skips the dialog says it needs a selection (the
  // others the word given).
  constexpr KivPlugInMenu(uint16_t nameStringId, uint16_t descriptionStringId, uint16_t needsSelection,
                          bool opensDialog, bool quickRunNeedsSelection = false)
      : nameStringId_(nameStringId),
        descriptionStringId_(descriptionStringId),
        needsSelection_(needsSelection),
        opensDialog_(opensDialog),
        quickRunNeedsSelection_(quickRunNeedsSelection) {}

  uint16_t NameStringId() const { return nameStringId_; }

  // Fills the record for item `index` (see above) and answers 1; 0 (the record left alone) when there is no
  // such item. Texts are cut to 127 units. Whether the prefix is used is decided on the first call after
  // start-up counted two items or more (from saved setting 1's submenu flag) and kept for the module's life.
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) const;

  // The start-up job: with two items or more, replaces the command's item (found by its exact text, the
  // prefix) by the submenu and moves each saved setting's item into it. Nothing changes when the item is
  // not there (the prefix is not used).
  void BuildPlugInMenu(HWND hostWindow) const;

  // The prefix: the name, a blank and the version text.
  std::u16string Prefix() const;

  // Forgets whether the prefix is used (the module's Terminate clears it with the other globals).
  static void Forget();

 private:
  std::u16string Name() const;
  // Whether the prefix is used: two items or more and saved setting 1 asks for a submenu.
  bool UsesPrefix() const;

  uint16_t nameStringId_;
  uint16_t descriptionStringId_;
  uint16_t needsSelection_;
  bool opensDialog_;
  bool quickRunNeedsSelection_;
};
