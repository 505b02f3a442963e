// A module of the test program with dialog templates, for the tests of the stand-in's windows and of the
// host's dialog runs. The script is written as the preprocessor leaves it (styles are numbers).
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/standin_module.h"
#include "standin/windows/StandinWin.h"

namespace standin::testing {

// Dialog 100 (English and Spanish): a modal dialog with every kind of control.
// Dialog 200: a modeless window, centred, without controls of interest but a static text.
constexpr std::string_view kDialogScript = R"(# 1 "dialogs.rc"
LANGUAGE 9, 1
100 DIALOGEX 10, 20, 200, 120
STYLE 0x80C80080
CAPTION "Options"
FONT 8, "MS Shell Dlg"
BEGIN
  DEFPUSHBUTTON "OK", 1, 140, 100, 50, 14
  PUSHBUTTON "Cancel", 2, 80, 100, 50, 14
  AUTOCHECKBOX "Auto box", 10, 7, 7, 80, 10
  CHECKBOX "Plain box", 11, 7, 20, 80, 10
  AUTORADIOBUTTON "First", 20, 100, 7, 60, 10, 0x00020000 | 0x00010000
  AUTORADIOBUTTON "Second", 21, 100, 20, 60, 10
  AUTORADIOBUTTON "Third", 22, 100, 33, 60, 10
  AUTORADIOBUTTON "Other group", 23, 100, 46, 60, 10, 0x00020000
  EDITTEXT 30, 7, 40, 40, 12, 0x2000
  EDITTEXT 31, 7, 56, 80, 12
  COMBOBOX 40, 7, 72, 80, 60, 0x0003 | 0x0100
  LISTBOX 50, 100, 60, 60, 30, 0x0001 | 0x0008
  LTEXT "Hidden", 60, 7, 88, 40, 8, NOT 0x10000000
  LTEXT "Disabled", 61, 50, 88, 40, 8, 0x08000000
END
200 DIALOGEX 0, 0, 100, 50
STYLE 0x80C80800 | 0x10000000
CAPTION "Window"
FONT 8, "MS Shell Dlg"
BEGIN
  LTEXT "Ticks", 1, 5, 5, 90, 10
  PUSHBUTTON "Close", 2, 5, 30, 40, 14
END
LANGUAGE 10, 3
100 DIALOGEX 10, 20, 200, 120
STYLE 0x80C80080
CAPTION "Opciones"
FONT 8, "MS Shell Dlg"
BEGIN
  DEFPUSHBUTTON "Aceptar", 1, 140, 100, 50, 14
END
)";

// Registers the test program as a module with these templates for the life of a test.
class DialogModule {
 public:
  DialogModule() {
    static const KivStandinModuleInfo info{kKivStandinModuleAbi, nullptr, kDialogScript.data(),
                                           kDialogScript.size()};
    handle_ = standin::win::AttachProgramModule(info, u"/opt/kiv/standin_tests.exe");
    EXPECT_NE(handle_, nullptr);
  }
  ~DialogModule() { standin::win::UnregisterModule(handle_); }
  DialogModule(const DialogModule&) = delete;
  DialogModule& operator=(const DialogModule&) = delete;
  HINSTANCE Instance() const { return reinterpret_cast<HINSTANCE>(handle_); }

 private:
  HMODULE handle_;
};

}  // namespace standin::testing
