/*
 * Measures dialog texts by calculation alone, with no window drawn. Each dialog template that can
 * be read yields a character width and line height from its font size, and Scale turns its
 * controls' dialog units into pixels with them. Buttons are then judged by width and wrapping
 * static texts by height, through WrappedLines. The search for doubled blanks walks the same
 * templates but needs no metrics. Both collect messages and go on, so one call reports every
 * finding.
 */
#include "tests/support/DialogFit.h"

#include "platform/win32_constants.h"
#include "standin/rc/DialogTemplate.h"
#include "standin/rc/RcEncoding.h"

namespace kivtest {
namespace {

constexpr int kButtonPadding = 5;
constexpr int kBoxWidth = 16;

// Adding half the denominator before dividing rounds to the nearest whole for values that aren't
// negative: 8 points give (768 + 36) / 72 = 11 pixels. The product is taken in long long so that
// it can't overflow an int.
int Scale(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  return static_cast<int>((product + denominator / 2) / denominator);
}

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

// Class names compare without regard to case ("BUTTON" is a button).
bool IsClass(const std::u16string& name, const char16_t* wanted) {
  return Upper(name) == Upper(wanted);
}

// The lines a text takes when its words wrap at `width` pixels.
int WrappedLines(const std::u16string& text, int width, int charWidth) {
  int lines = 1;
  int used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(u' ', at);
    if (end == std::u16string::npos) end = text.size();
    const int word = static_cast<int>(end - at) * charWidth;
    // The first word of a line has no blank before it to pay for.
    const int needed = used == 0 ? word : used + charWidth + word;
    if (used > 0 && needed > width) {
      ++lines;
      used = word;
    } else {
      used = needed;
    }
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> TextsThatDoNotFit(const standin::rc::ResFile& resources) {
  std::vector<std::string> problems;
  for (const standin::rc::Resource& resource : resources.Resources()) {
    standin::rc::Dialog dialog;
    if (!resource.type.isOrdinal || resource.type.ordinal != standin::rc::kDialogType ||
        !standin::rc::ReadDialogTemplate(resource.data, &dialog, nullptr))
      continue;
    const int height = Scale(dialog.fontSize ? dialog.fontSize : 8, 96, 72);
    const int charWidth = (height + 1) / 2;
    const int lineHeight = height + 2;
    const std::string where =
        standin::rc::Describe(resource) + " (" + standin::rc::LanguageName(resource.language) + "): control ";
    for (const standin::rc::Control& control : dialog.controls) {
      const std::u16string text = standin::rc::ShownText(control.text);
      if (text.empty()) continue;
      const int width = Scale(control.cx, charWidth, 4);
      const int controlHeight = Scale(control.cy, lineHeight, 8);
      const int textWidth = static_cast<int>(text.size()) * charWidth;
      int needed = 0;
      if (IsClass(control.windowClass, u"Button")) {
        // Button types are values within the mask, not separate flags, so they are compared whole.
        const uint32_t type = control.style & BS_TYPEMASK;
        const bool pushButton = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
        needed = textWidth + (pushButton ? 2 * kButtonPadding : kBoxWidth);
      } else if (IsClass(control.windowClass, u"Static") && (control.style & 0x1F) <= SS_RIGHT) {
        // Only left, centred and right statics (types 0 to 2) get here; icons and other kinds hold
        // no text that wraps.
        const int lines = WrappedLines(text, width, charWidth);
        if (lines * lineHeight > controlHeight) {
          problems.push_back(where + std::to_string(control.id) + " \"" + standin::rc::ToUtf8(text) +
                             "\" needs " + std::to_string(lines) + " lines, has room for " +
                             std::to_string(controlHeight / lineHeight));
        }
        // Already judged by its height; the width test below is for buttons.
        continue;
      } else {
        continue;
      }
      if (needed > width) {
        problems.push_back(where + std::to_string(control.id) + " \"" + standin::rc::ToUtf8(text) +
                           "\" needs " + std::to_string(needed) + " pixels, has " + std::to_string(width));
      }
    }
  }
  return problems;
}

std::vector<std::string> TextsWithDoubledBlanks(const standin::rc::ResFile& resources) {
  std::vector<std::string> problems;
  for (const standin::rc::Resource& resource : resources.Resources()) {
    standin::rc::Dialog dialog;
    if (!resource.type.isOrdinal || resource.type.ordinal != standin::rc::kDialogType ||
        !standin::rc::ReadDialogTemplate(resource.data, &dialog, nullptr))
      continue;
    for (const standin::rc::Control& control : dialog.controls) {
      const std::u16string text = standin::rc::ShownText(control.text);
      if (text.find(u"  ") != std::u16string::npos)
        problems.push_back(standin::rc::Describe(resource) + " (" +
                           standin::rc::LanguageName(resource.language) + "): control " +
                           std::to_string(control.id) + " \"" + standin::rc::ToUtf8(text) +
                           "\" holds two blanks in a row");
    }
  }
  return problems;
}

}  // namespace kivtest
