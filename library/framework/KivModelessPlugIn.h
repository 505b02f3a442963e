// KivModelessPlugIn<Window, Base>: the entry points of a plug-in whose command opens a modeless window (a
// KivModeless): choosing an item whose window is open hands the call to that window (KivModeless::Reinvoke:
// it comes to the front), otherwise a Window is made on the heap with the host window and the menu index and
// run, and its window owns it from then on. Base is KivMenuPlugIn for a plug-in with one command and its
// saved settings, or a class of the plug-in's own that enumerates several:
//
//   KivPlugInEntries& KivThePlugIn() {
//     static KivModelessPlugIn<Ferry> plugIn(KivPlugInMenu(...), KivMenuStatus::kAlways);
//     return plugIn;
//   }
#pragma once

#include "library/framework/KivModeless.h"
#include "library/framework/KivPlugInEntries.h"

template <class Window, class Base = KivMenuPlugIn>
class KivModelessPlugIn : public Base {
 public:
  using Base::Base;

 protected:
  bool ReinvokeOpenWindow(uint16_t index, EREGION*, EREGION*) override {
    KivModeless* open = KivModeless::FindOpenWindow(index);
    if (!open) return false;
    open->Reinvoke();
    return true;
  }
  uint16_t RunCommand(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) override {
    return (new Window(hostWindow, index))->Run(selection, wholeDocument);
  }
};
