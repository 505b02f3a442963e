// Dialog templates as windres compiles them, read as the dialog manager reads them: DIALOGEX and DIALOG
// headers, fonts, and every field of the controls.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>

#include "platform/win32_constants.h"
#include "standin/rc/DialogTemplate.h"
#include "standin/rc/ResFile.h"
#include "tests/standin/rc/ResTestSupport.h"

namespace standin::rc {
namespace dialog_template_test {

using testing::Compiled;

// Looks up dialogs in the compiled "controls" fixture and compares what ReadDialogTemplate makes
// of them with values written out by hand. The path is the same in each test: Compiled reads the
// file, FindDialog picks a resource by number or name and language, and ReadOk turns its data into
// a Dialog. Between them the dialogs cover the extended and the plain template, a lookup that
// falls back to another language, and a menu and window class of their own. The constant holds the
// two styles that every expected control has.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// A missing resource or a template that cannot be read is recorded as a failure, and an empty or
// partly read dialog comes back. The caller goes on, so it must check the number of controls
// before it indexes them.
Dialog ReadOk(const Resource* resource) {
  Dialog dialog;
  std::string error;
  EXPECT_NE(resource, nullptr);
  if (resource) {
    EXPECT_TRUE(ReadDialogTemplate(resource->data, &dialog, &error)) << error;
  }
  return dialog;
}

struct Expected {
  int32_t id;
  const char16_t* windowClass;
  const char16_t* text;
  uint32_t style;
  uint32_t exStyle;
  uint32_t helpId;
  // In the order x, y, cx, cy, and signed: the trackbar below sits at -1, -2.
  std::array<int16_t, 4> rect;
};

TEST(ResDialog, ExtendedTemplateControlsEveryField) {
  const ResFile file = Compiled("controls");
  const Dialog dialog = ReadOk(file.FindDialog(20500, 0x0409));
  // In the order of the template, as the loop pairs the rows by index. The styles are complete
  // values, including those that the control statement adds by itself, so an extra bit fails as
  // well as a missing one.
  const Expected expected[] = {
      {1000, u"Static", u"Left", kChild | SS_LEFT | WS_GROUP, 0, 0, {1, 2, 3, 4}},
      {1001,
       u"Edit",
       u"",
       kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
       WS_EX_STATICEDGE,
       55,
       {5, 6, 7, 8}},
      {1002, u"ComboBox", u"", kChild | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, {9, 10, 11, 12}},
      {1003, u"ListBox", u"", kChild | LBS_NOTIFY | WS_VSCROLL, 0, 0, {13, 14, 15, 16}},  // NOT WS_BORDER
      {1004, u"ScrollBar", u"", kChild, 0, 0, {17, 18, 19, 20}},
      {1005, u"Static", u"#7", kChild | SS_ICON, 0, 0, {21, 22, 0, 0}},  // an icon by its number
      {1006, u"Button", u"Push", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 0, {23, 24, 25, 26}},
      {1007, u"BUTTON", u"Ctl", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, WS_EX_STATICEDGE, 0, {27, 28, 29, 30}},
      {IDC_STATIC, u"MSCTLS_TRACKBAR32", u"", kChild, 0, 0, {-1, -2, 300, 400}},  // a 32-bit id
      {1008, u"CUSTOM", u"Data", kChild, 0, 0, {31, 32, 33, 34}},                 // its creation data skipped
      {1009, u"Static", u"After the data", kChild | SS_RIGHT | WS_GROUP, 0, 0, {35, 36, 37, 38}},
  };
  // ASSERT rather than EXPECT: the loop runs over the expected rows and would index past the end
  // of a shorter list.
  ASSERT_EQ(dialog.controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Control& control = dialog.controls[i];
    const Expected& want = expected[i];
    // Adds the control's id to each failure in this pass, since the checks are the same lines for
    // all rows.
    SCOPED_TRACE(::testing::Message() << "control " << want.id);
    EXPECT_EQ(control.id, want.id);
    EXPECT_EQ(control.windowClass, want.windowClass);
    EXPECT_EQ(control.text, want.text);
    EXPECT_EQ(control.style, want.style) << std::hex << control.style << " != " << want.style;
    EXPECT_EQ(control.exStyle, want.exStyle);
    EXPECT_EQ(control.helpId, want.helpId);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<int16_t, 4>{control.x, control.y, control.cx, control.cy}), want.rect);
  }
}

TEST(ResDialog, ExtendedTemplateHeaderAndFont) {
  const ResFile file = Compiled("controls");
  const Dialog dialog = ReadOk(file.FindDialog(20500, 0x0C0A));  // only English has it
  EXPECT_TRUE(dialog.extended);
  EXPECT_EQ((std::array<int16_t, 4>{dialog.x, dialog.y, dialog.cx, dialog.cy}),
            (std::array<int16_t, 4>{10, 20, 228, 106}));
  EXPECT_EQ(dialog.helpId, 77u);
  // DS_SETFONT is what announces a font in the template; the font fields below are there because
  // of it.
  EXPECT_EQ(dialog.style, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION);
  EXPECT_EQ(dialog.exStyle, WS_EX_TOOLWINDOW);
  EXPECT_EQ(dialog.caption, u"Opciones de comp\u00E1s");
  EXPECT_EQ(dialog.fontName, u"Segoe UI");
  EXPECT_EQ(dialog.fontSize, 9);
  // Weight, italic and character set are stored only in the extended template; 700 is bold.
  EXPECT_EQ(dialog.fontWeight, 700);
  EXPECT_EQ(dialog.fontItalic, 1);
  EXPECT_EQ(dialog.fontCharset, 0xEE);
  // A dialog without a menu or class of its own gives empty strings, not an error.
  EXPECT_EQ(dialog.menu, u"");
  EXPECT_EQ(dialog.windowClass, u"");
}

TEST(ResDialog, PlainTemplateHasSixteenBitIdsAndAFontOfSizeAndFace) {
  const ResFile file = Compiled("controls");
  const Resource* resource = file.FindDialog(20001, 0x0409);  // only Spanish has it
  ASSERT_NE(resource, nullptr);
  // English was asked for and Spanish came back, so a caller that cares must look at the
  // resource's language.
  EXPECT_EQ(resource->language, 0x0C0A);
  const Dialog dialog = ReadOk(resource);
  EXPECT_FALSE(dialog.extended);
  EXPECT_EQ(dialog.caption, u"Alerta");
  EXPECT_EQ(dialog.style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(dialog.fontSize, 8);
  EXPECT_EQ(dialog.fontName, u"MS Shell Dlg");
  // A plain template has no weight to read, so the field stays 0.
  EXPECT_EQ(dialog.fontWeight, 0);
  ASSERT_EQ(dialog.controls.size(), 2u);
  // IDC_STATIC is -1. The extended template keeps 32 bits and gives -1 back, but the 16 bits here
  // are widened without a sign and give 65535, so code that looks for static controls must expect
  // both.
  EXPECT_EQ(dialog.controls[0].id, 0xFFFF) << "IDC_STATIC in 16 bits";
  EXPECT_EQ(dialog.controls[0].text, u"Mensaje");
  EXPECT_EQ(dialog.controls[1].id, IDOK);
  EXPECT_EQ(dialog.controls[1].windowClass, u"Button");
  EXPECT_EQ(dialog.controls[1].style, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP);
  EXPECT_EQ((std::array<int16_t, 4>{dialog.controls[1].x, dialog.controls[1].y, dialog.controls[1].cx,
                                    dialog.controls[1].cy}),
            (std::array<int16_t, 4>{5, 6, 7, 8}));
}

TEST(ResDialog, NamedDialogWithWindowClassAndMenu) {
  const ResFile file = Compiled("controls");
  const Resource* resource = file.FindDialog(u"options", 0x0C0A);  // names compare ignoring case
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->name.text, u"OPTIONS");
  // The whole name has to match; the beginning of OPTIONS is not enough.
  EXPECT_EQ(file.FindDialog(u"Option", 0x0409), nullptr);
  const Dialog dialog = ReadOk(resource);
  EXPECT_EQ(dialog.windowClass, u"KIVCLASS");
  // A menu given by number is kept as text with a # before it, like the icon's "#7" above.
  EXPECT_EQ(dialog.menu, u"#300");
  EXPECT_TRUE(dialog.controls.empty());
  // Falling back to another language never leads to another dialog: an unused number gives null.
  EXPECT_EQ(file.FindDialog(20502, 0x0409), nullptr);
}

}  // namespace
}  // namespace standin::rc
