// KivPlugInEntries: what a plug-in module answers through the three entry points that are its own
// (FinaleExtensionEnumerate_UTF16, FinaleExtensionGetMenuStatus, FinaleExtensionInvoke), and its start-up
// job. The library writes all six entry points (KivEntryPoints.cpp); these three hand the call to the
// module's one KivPlugInEntries object, which the plug-in gives with KivThePlugIn():
//
//   KivPlugInEntries& KivThePlugIn() {
//     static KivPlainPlugIn<Rafter> plugIn(KivPlugInMenu(IDS_RAFTER_NAME, IDS_RAFTER_DESCRIPTION, 1, false),
//                                          KivMenuStatus::kWithSelection);
//     return plugIn;
//   }
//
// The layers, each overriding what differs:
// - KivPlugInEntries: Invoke hands the call to a window of the plug-in that is open already
//   (ReinvokeOpenWindow), else runs the command (RunCommand), then reports an error left pending.
// - KivMenuPlugIn: the menu of a plug-in with one command and its saved settings (KivPlugInMenu): its
//   enumeration, its start-up job (the submenu) and an enable rule.
// - KivPlainPlugIn<Command, Base>: a plain Kiv plug-in: each invoke makes a Command (a Kiv) on the stack with
//   the host window and the menu index and runs it. A plug-in with several commands passes
//   KivPlugInEntries as Base and writes its own Enumerate (and StartupJob).
// A plug-in with a modeless window uses KivModelessPlugIn (KivModelessPlugIn.h): its ReinvokeOpenWindow finds
// the open window, and its RunCommand makes the object on the heap, which the window then owns.
#pragma once

#include <cstdint>

#include "library/base/KivException.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/host/KivHostRecords.h"
#include "platform/windows.h"

class KivPlugInEntries {
 public:
  KivPlugInEntries() = default;
  KivPlugInEntries(const KivPlugInEntries&) = delete;
  KivPlugInEntries& operator=(const KivPlugInEntries&) = delete;
  virtual ~KivPlugInEntries() = default;

  // FinaleExtensionEnumerate_UTF16: fills the record for item `index` and answers nonzero, or answers 0
  // (the record left alone) for the first index past the last item.
  virtual uint16_t Enumerate(int16_t index, MenuItemRecord* item) = 0;
  // FinaleExtensionGetMenuStatus: 1 while the item is enabled. Here always.
  virtual uint16_t MenuStatus(uint16_t index);
  // The start-up job, run once shortly after FinaleExtensionInit. Here nothing.
  virtual void StartupJob();

  // FinaleExtensionInvoke: an open window that serves the item takes the call (answer 0); otherwise the
  // command runs. An error still pending afterwards is reported.
  uint16_t Invoke(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument);

 protected:
  // When an open window of the plug-in serves the item, hands the call to it (KivModeless::Reinvoke) and
  // answers true. Here no window is open.
  virtual bool ReinvokeOpenWindow(uint16_t index, EREGION* selection, EREGION* wholeDocument);
  // Runs the item's command; answers what the entry point answers.
  virtual uint16_t RunCommand(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) = 0;
};

// The module's one KivPlugInEntries object; written by each plug-in.
KivPlugInEntries& KivThePlugIn();

// When a plug-in's items are enabled.
enum class KivMenuStatus : uint8_t {
  kAlways,
  // While the host has a selection in the current document (FX_GetCurERegions).
  kWithSelection,
  // The command's item always (it opens a window); a saved setting's item unless it would run at once
  // (its skip-dialog flag set) while nothing is selected.
  kWindowOrSelection,
};

// Whether the host has a selection in the current document.
bool KivHostHasSelection();

// A plug-in with one command and its saved settings as further items.
class KivMenuPlugIn : public KivPlugInEntries {
 public:
  KivMenuPlugIn(const KivPlugInMenu& menu, KivMenuStatus status) : menu_(menu), status_(status) {}

  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override;
  uint16_t MenuStatus(uint16_t index) override;
  // Moves the items into a submenu of their own when the saved settings ask for it.
  void StartupJob() override;

  const KivPlugInMenu& Menu() const { return menu_; }

 private:
  KivPlugInMenu menu_;
  KivMenuStatus status_;
};

// Runs a command object (a Kiv made with the host window and the menu index) on the stack, and reports an
// error that the run left pending while the object lives (its destructor deletes one unreported).
template <class Command>
uint16_t KivRunOnStack(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) {
  Command command(hostWindow, index);
  const uint16_t result = command.Run(selection, wholeDocument);
  KivException::ReportPending();
  return result;
}

// A plain Kiv plug-in: the command object lives on the stack for one invoke.
template <class Command, class Base = KivMenuPlugIn>
class KivPlainPlugIn : public Base {
 public:
  using Base::Base;

 protected:
  uint16_t RunCommand(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) override {
    return KivRunOnStack<Command>(hostWindow, index, selection, wholeDocument);
  }
};
