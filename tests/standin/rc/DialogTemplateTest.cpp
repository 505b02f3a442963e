#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>

#include "platform/win32_constants.h"
#include "standin/rc/ResourceScript.h"
#include "tests/standin/rc/RcTestSupport.h"

namespace standin::rc {
namespace {

using testing::ParseOk;

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Every control statement once, as the preprocessor leaves them (macros already numbers).
constexpr std::string_view kOptions = R"(# 1 "dialogs.rc"
LANGUAGE 9, 1
20500 DIALOGEX 10, 20, 228, 106, 77
STYLE 0x80000000L | 0x00080000L | 0x80L
EXSTYLE 0x00000080
CAPTION "Options"
FONT 8, "MS Shell Dlg", 400, 1, 0x1
BEGIN
  LTEXT "Left", 1000, 1, 2, 3, 4
  RTEXT "Right", 1001, 1, 2, 3, 4
  CTEXT "Center", 1002, 1, 2, 3, 4, 0x80
  PUSHBUTTON "Push", 1003, 1, 2, 3, 4
  DEFPUSHBUTTON "OK", 1, 1, 2, 3, 4
  PUSHBOX "Box", 1004, 1, 2, 3, 4
  CHECKBOX "Check", 1005, 1, 2, 3, 4
  AUTOCHECKBOX "Auto", 1006, 1, 2, 3, 4, 0x00010000 | NOT 0x10000000
  RADIOBUTTON "Radio", 1007, 1, 2, 3, 4
  AUTORADIOBUTTON "AutoRadio", 1008, 1, 2, 3, 4, 0x00020000
  GROUPBOX "Group", 1009, 1, 2, 3, 4
  STATE3 "Three", 1010, 1, 2, 3, 4
  AUTO3STATE "AutoThree", 1011, 1, 2, 3, 4, NOT 0x00010000
  EDITTEXT 1012, 1, 2, 3, 4, 0x2000 | 0x0080, 0x200, 55
  COMBOBOX 1013, 1, 2, 3, 4, 0x0003 | 0x00200000
  LISTBOX 1014, 1, 2, 3, 4, NOT 0x00800000 | 0x00200000
  SCROLLBAR 1015, 1, 2, 3, 4
  ICON "AppIcon", 1016, 5, 6
  CONTROL "Ctl", 1017, BUTTON, 0x00000003 | 0x00010000, 1, 2, 3, 4, 0x20000
  CONTROL "", -1, "msctls_trackbar32", 0x0, -1, -2, 300, 400
  ltext "lower", 1018, 1, 2, 3, 4
END
)";

struct Expected {
  const char* keyword;
  int32_t id;
  const char16_t* windowClass;
  const char16_t* text;
  uint32_t style;
  uint32_t exStyle;
};

TEST(RcDialog, ControlsGetTheirStatementsDefaultsAndStyles) {
  const ResourceScript script = ParseOk(kOptions);
  const Expected expected[] = {
      {"LTEXT", 1000, u"Static", u"Left", kChild | SS_LEFT | WS_GROUP, 0},
      {"RTEXT", 1001, u"Static", u"Right", kChild | SS_RIGHT | WS_GROUP, 0},
      {"CTEXT", 1002, u"Static", u"Center", kChild | SS_CENTER | WS_GROUP | SS_NOPREFIX, 0},
      {"PUSHBUTTON", 1003, u"Button", u"Push", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
      {"DEFPUSHBUTTON", IDOK, u"Button", u"OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      {"PUSHBOX", 1004, u"Button", u"Box", kChild | 0x0A /* BS_PUSHBOX */ | WS_TABSTOP, 0},
      {"CHECKBOX", 1005, u"Button", u"Check", kChild | BS_CHECKBOX | WS_TABSTOP, 0},
      {"AUTOCHECKBOX", 1006, u"Button", u"Auto", WS_CHILD | BS_AUTOCHECKBOX | WS_TABSTOP,
       0},  // NOT WS_VISIBLE
      {"RADIOBUTTON", 1007, u"Button", u"Radio", kChild | BS_RADIOBUTTON, 0},
      {"AUTORADIOBUTTON", 1008, u"Button", u"AutoRadio", kChild | BS_AUTORADIOBUTTON | WS_GROUP, 0},
      {"GROUPBOX", 1009, u"Button", u"Group", kChild | BS_GROUPBOX, 0},
      {"STATE3", 1010, u"Button", u"Three", kChild | BS_3STATE | WS_TABSTOP, 0},
      {"AUTO3STATE", 1011, u"Button", u"AutoThree", kChild | BS_AUTO3STATE, 0},  // NOT WS_TABSTOP
      {"EDITTEXT", 1012, u"Edit", u"", kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
       WS_EX_CLIENTEDGE},
      {"COMBOBOX", 1013, u"ComboBox", u"", kChild | CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0},
      {"LISTBOX", 1014, u"ListBox", u"", kChild | LBS_NOTIFY | WS_VSCROLL, 0},  // NOT WS_BORDER
      {"SCROLLBAR", 1015, u"ScrollBar", u"", kChild, 0},
      {"ICON", 1016, u"Static", u"AppIcon", kChild | SS_ICON, 0},
      {"CONTROL", 1017, u"Button", u"Ctl", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, WS_EX_STATICEDGE},
      {"CONTROL", IDC_STATIC, u"msctls_trackbar32", u"", kChild, 0},
      {"LTEXT", 1018, u"Static", u"lower", kChild | SS_LEFT | WS_GROUP, 0},
  };
  const Dialog* dialog = script.FindDialog(20500, 0x0409);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Control& control = dialog->controls[i];
    const Expected& want = expected[i];
    SCOPED_TRACE(::testing::Message() << want.keyword << " " << want.id);
    EXPECT_EQ(control.keyword, want.keyword);
    EXPECT_EQ(control.id, want.id);
    EXPECT_EQ(control.windowClass, want.windowClass);
    EXPECT_EQ(control.text, want.text);
    EXPECT_EQ(control.style, want.style) << std::hex << control.style << " != " << want.style;
    EXPECT_EQ(control.exStyle, want.exStyle);
  }
  EXPECT_EQ(dialog->controls[13].helpId, 55u);
  const Control& icon = dialog->controls[17];
  EXPECT_EQ((std::array<int16_t, 4>{icon.x, icon.y, icon.cx, icon.cy}), (std::array<int16_t, 4>{5, 6, 0, 0}));
  const Control& track = dialog->controls[19];
  EXPECT_EQ((std::array<int16_t, 4>{track.x, track.y, track.cx, track.cy}),
            (std::array<int16_t, 4>{-1, -2, 300, 400}));
}

TEST(RcDialog, DialogHeaderAndOptions) {
  const ResourceScript script = ParseOk(kOptions);
  const Dialog* dialog = script.FindDialog(20500, 0x0C0A);  // only English exists
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->extended);
  EXPECT_EQ(dialog->language, 0x0409);
  EXPECT_EQ(dialog->source, "dialogs.rc:2");
  EXPECT_EQ((std::array<int16_t, 4>{dialog->x, dialog->y, dialog->cx, dialog->cy}),
            (std::array<int16_t, 4>{10, 20, 228, 106}));
  EXPECT_EQ(dialog->helpId, 77u);
  // STYLE replaces the default; CAPTION and FONT add their bits.
  EXPECT_EQ(dialog->style, WS_POPUP | WS_SYSMENU | DS_MODALFRAME | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(dialog->exStyle, WS_EX_TOOLWINDOW);
  EXPECT_EQ(dialog->caption, u"Options");
  EXPECT_EQ(dialog->fontName, u"MS Shell Dlg");
  EXPECT_EQ(dialog->fontSize, 8);
  EXPECT_EQ(dialog->fontWeight, 400);
  EXPECT_EQ(dialog->fontItalic, 1);
  EXPECT_EQ(dialog->fontCharset, 1);
}

TEST(RcDialog, PlainDialogDefaultsLanguagesAndNames) {
  const ResourceScript script = ParseOk(R"(# 1 "plain.rc"
LANGUAGE 9, 1
20001 DIALOG 0, 0, 100, 50
CAPTION "Alert"
{
  LTEXT "Message", -1, 1, 2, 3, 4
}
20001 dialog 0, 0, 110, 50
language 10, 3
caption "Alerta"
font 8, "MS Shell Dlg"
begin
end
Options DIALOGEX 0, 0, 10, 10 BEGIN END
)");
  const Dialog* english = script.FindDialog(20001, 0x0809);
  ASSERT_NE(english, nullptr);
  EXPECT_FALSE(english->extended);
  EXPECT_EQ(english->caption, u"Alert");
  EXPECT_EQ(english->style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);  // the default style, no font
  EXPECT_EQ(english->controls.at(0).id, 0xFFFF);                              // 16-bit ids in a DIALOG
  const Dialog* spanish = script.FindDialog(20001, 0x040A);
  ASSERT_NE(spanish, nullptr);
  EXPECT_EQ(spanish->caption, u"Alerta");
  EXPECT_EQ(spanish->language, 0x0C0A);
  EXPECT_EQ(spanish->style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(spanish->fontCharset, 1);
  const Dialog* named = script.FindDialog(u"OPTIONS", 0x0409);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->name, u"Options");
  EXPECT_EQ(named->id, 0u);
  EXPECT_EQ(named->language, 0x0409);  // the top-level LANGUAGE still holds after the Spanish option
  EXPECT_EQ(script.Dialogs().size(), 3u);
}

struct Arithmetic {
  const char* expression;
  uint32_t value;
};

TEST(RcDialog, ExpressionArithmetic) {
  const Arithmetic cases[] = {
      {"42", 42},
      {"0x7fffffffL + 1UL", 0x80000000},
      {"12lu", 12},
      {"4294967295", 0xFFFFFFFF},
      {"1 + 2 - 4", 0xFFFFFFFF},  // 32-bit, wrapping
      {"-1", 0xFFFFFFFF},
      {"10 - -3", 13},
      {"+5", 5},
      {"~0x0F", 0xFFFFFFF0},
      {"NOT 0x0F", 0xFFFFFFF0},
      {"0x10 | 0x01 & 0x03", 0x11},  // & binds tighter than |
      {"(0x10 | 0x01) & 0x03", 0x01},
      {"1 + 2 | 8", 11},  // + binds tighter than |
      {"- (2 + 3) + 10", 5},
      {"((((7))))", 7},
  };
  for (const Arithmetic& c : cases) {
    SCOPED_TRACE(c.expression);
    const ResourceScript script =
        ParseOk(std::string("1 DIALOGEX 0, 0, 1, 1, ") + c.expression + "\nBEGIN\nEND\n");
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(script.Dialogs()[0].helpId, c.value);
  }
}

}  // namespace
}  // namespace standin::rc
