/*
 * Turns the bytes of a dialog template into a Dialog with its controls. ReadDialogTemplate makes a
 * TemplateReader for one reading, which walks the data front to back through a ByteReader. Each
 * read starts where the last one ended, so the order of the calls is the file's layout and can't
 * be changed freely. The first part that does not fit ends the reading with an error that names
 * it.
 */
#include "standin/rc/DialogTemplate.h"

#include <new>
#include <utility>

#include "standin/rc/ByteReader.h"

namespace standin::rc {
namespace {

constexpr uint32_t kDsSetFont = 0x40;

std::u16string OrdinalText(uint16_t ordinal) {
  std::u16string text = u"#";
  for (char c : std::to_string(ordinal)) text.push_back(static_cast<char16_t>(c));
  return text;
}

std::u16string ClassName(const NameOrOrdinal& name) {
  if (!name.isOrdinal) return name.text;
  static constexpr const char16_t* kPredefined[] = {u"Button",  u"Edit",      u"Static",
                                                    u"ListBox", u"ScrollBar", u"ComboBox"};
  // Ordinal 0x81 picks index 1, "Edit"; 0x86 is outside the table and becomes "#134".
  if (name.ordinal >= 0x80 && name.ordinal <= 0x85) return kPredefined[name.ordinal - 0x80];
  return OrdinalText(name.ordinal);
}

std::u16string Text(const NameOrOrdinal& name) {
  return name.isOrdinal ? OrdinalText(name.ordinal) : name.text;
}

// The size is tested first, so data shorter than four bytes is never indexed and counts as the
// plain form.
bool IsExtended(std::span<const uint8_t> data) {
  return data.size() >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
}

class TemplateReader {
 public:
  explicit TemplateReader(std::span<const uint8_t> data) : data_(data), in_(data) {}

  bool Read(Dialog* dialog) {
    // Filled on the side and moved to the caller as the last step, so a failed read leaves the
    // caller's dialog as it was.
    Dialog d;
    d.extended = IsExtended(data_);
    uint16_t count = 0;
    // Each && chain reads its fields in the order written and stops at the first that does not
    // fit. The extended form has the extended style before the style, the plain form after it.
    const bool header =
        d.extended ? in_.Skip(4) && in_.DWord(&d.helpId) && in_.DWord(&d.exStyle) && in_.DWord(&d.style)
                   : in_.DWord(&d.style) && in_.DWord(&d.exStyle);
    if (!header || !in_.Word(&count) || !Rectangle(&d.x, &d.y, &d.cx, &d.cy))
      return Fail("the dialog's header");
    NameOrOrdinal menu, windowClass;
    if (!in_.Name(&menu)) return Fail("the dialog's menu");
    if (!in_.Name(&windowClass)) return Fail("the dialog's window class");
    // Name reads a WORD 0 as an empty string, so a dialog without a menu gets "" here.
    d.menu = Text(menu);
    d.windowClass = Text(windowClass);
    if (!in_.String(&d.caption)) return Fail("the caption");
    if (d.style & kDsSetFont) {
      const bool font =
          in_.Word(&d.fontSize) &&
          (!d.extended || (in_.Word(&d.fontWeight) && in_.Byte(&d.fontItalic) && in_.Byte(&d.fontCharset))) &&
          in_.String(&d.fontName);
      if (!font) return Fail("the font");
    }
    for (uint16_t i = 0; i < count; ++i) {
      const std::string name = "control " + std::to_string(i + 1);
      Control control;
      // Strings and creation data can end off a 4-byte boundary. The padding is skipped before a
      // control, not after one, so the last control needs none behind it.
      if (!in_.Align(4) || !ControlHeader(d.extended, &control)) return Fail(name);
      NameOrOrdinal controlClass, text;
      if (!in_.Name(&controlClass)) return Fail(name + "'s window class");
      if (!in_.Name(&text)) return Fail(name + "'s text");
      uint16_t extra = 0;
      if (!in_.Word(&extra) || !in_.Skip(extra)) return Fail(name + "'s creation data");
      control.windowClass = ClassName(controlClass);
      control.text = Text(text);
      d.controls.push_back(std::move(control));
    }
    *dialog = std::move(d);
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Rectangle(int16_t* x, int16_t* y, int16_t* cx, int16_t* cy) {
    return in_.Short(x) && in_.Short(y) && in_.Short(cx) && in_.Short(cy);
  }

  bool ControlHeader(bool extended, Control* control) {
    if (extended) {
      uint32_t id = 0;
      const bool ok = in_.DWord(&control->helpId) && in_.DWord(&control->exStyle) &&
                      in_.DWord(&control->style) &&
                      Rectangle(&control->x, &control->y, &control->cx, &control->cy) && in_.DWord(&id);
      // The cast keeps the sign of a 32-bit id: 0xFFFFFFFF becomes -1.
      control->id = static_cast<int32_t>(id);
      return ok;
    }
    uint16_t id = 0;
    const bool ok = in_.DWord(&control->style) && in_.DWord(&control->exStyle) &&
                    Rectangle(&control->x, &control->y, &control->cx, &control->cy) && in_.Word(&id);
    control->id = id;
    return ok;
  }

  bool Fail(const std::string& part) {
    // A failed read leaves the cursor in place, so the byte given is where the field that did not
    // fit begins.
    error_ = part + " runs past the end of the template (byte " + std::to_string(in_.Offset()) + ")";
    return false;
  }

  std::span<const uint8_t> data_;
  ByteReader in_;
  std::string error_;
};

}  // namespace

bool ReadDialogTemplate(std::span<const uint8_t> data, Dialog* out, std::string* error) {
  try {
    TemplateReader reader(data);
    if (reader.Read(out)) return true;
    if (error) *error = reader.Error();
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
  }
  return false;
}

std::u16string ShownText(const std::u16string& text) {
  std::u16string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Steps over the "&" and then copies whatever follows: "&Save" gives "Save" and "&&" gives
    // "&". An "&" at the very end has nothing to mark and is kept.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown.push_back(text[i]);
  }
  return shown;
}

}  // namespace standin::rc
