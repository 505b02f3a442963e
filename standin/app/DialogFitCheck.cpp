// FINALE.EXE fit: whether the dialogs of plug-in modules show their texts whole, as Windows lays them out
// with real fonts. Each dialog template of a module, in the language asked for, is made into a hidden
// dialog by Windows' dialog manager; every control's text is measured in the control's font (WM_GETFONT)
// with GetTextExtentPoint32W (a static text's wrapped lines with DrawTextW) against the control's client
// rectangle, and every two controls must lie apart unless one is a group box around the other.
//
// A text needs, besides its own extent: a check box or radio button its box and the gap after it; a push
// button its edges; a group box room at both ends of its title; and every text one more pixel across, where
// Windows draws a disabled control's text a second time, embossed, one pixel to the right and down (any
// control may be disabled while the dialog is open). "&" marks a mnemonic and takes no room.
//
// The texts are measured in the font Windows draws them in: one that isn't a font of Windows' dialogs (a
// substitute, when the fonts are not installed) is reported rather than measured.
//
// Built for Windows only: on Linux the stand-in's fixed metrics do the same check in the tests.
#include "standin/app/DialogFitCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "standin/rc/DialogTemplate.h"
#include "standin/rc/RcEncoding.h"

namespace {

std::string Utf8(const std::wstring& text) {
  return standin::rc::ToUtf8(std::u16string(text.begin(), text.end()));
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

// The text as the control shows it.
std::wstring Shown(const std::wstring& text) {
  const std::u16string shown = standin::rc::ShownText(std::u16string(text.begin(), text.end()));
  return std::wstring(shown.begin(), shown.end());
}

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  for (wchar_t& c : name)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return name;
}

// The dialog procedure of a dialog that is only looked at.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

RECT RectIn(HWND dialog, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Size(LONG width, LONG height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

struct Control {
  HWND window;
  int id;
  std::wstring className;
  DWORD style;
  std::wstring text;
  RECT rect;
  bool groupBox;
};

class FitCheck {
 public:
  FitCheck(const std::string& module, LANGID language) : module_(module), language_(language) {}

  void CheckDialog(HMODULE module, LPCWSTR name) {
    HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */, name, language_);
    if (!found) return;
    const void* dialogTemplate = LockResource(LoadResource(module, found));
    if (!dialogTemplate) return;
    char language[16];
    std::snprintf(language, sizeof language, " (0x%04X)", static_cast<unsigned>(language_));
    const std::string where = module_ + " dialog " + DialogName(name) + language + ": ";
    HWND dialog = CreateDialogIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(dialogTemplate), nullptr,
                                             QuietDialog, 0);
    if (!dialog) {
      problems_.push_back(where + "Windows could not make it");
      return;
    }
    CheckWindow(dialog, where);
    DestroyWindow(dialog);
  }

  // The dialog as it is: its controls' texts, places and fonts.
  void CheckWindow(HWND dialog, const std::string& where) {
    ++dialogs_;
    std::vector<Control> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      Control control{child,
                      GetDlgCtrlID(child),
                      ClassName(child),
                      static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)),
                      WindowText(child),
                      RectIn(dialog, child),
                      false};
      control.groupBox = control.className == L"BUTTON" && (control.style & BS_TYPEMASK) == BS_GROUPBOX;
      controls.push_back(control);
      ++controls_;
      CheckText(where, control);
    }
    CheckOverlaps(where, controls);
  }

  const std::string& Face() const { return face_; }

  const std::vector<std::string>& Problems() const { return problems_; }
  int Dialogs() const { return dialogs_; }
  int Controls() const { return controls_; }

 private:
  static std::string DialogName(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<uintptr_t>(name));
    return Utf8(name);
  }

  static std::string Describe(const Control& control) {
    return "control " + std::to_string(control.id) + " \"" + Utf8(control.text) + "\"";
  }

  void CheckText(const std::string& where, const Control& control) {
    const std::wstring text = Shown(control.text);
    if (text.empty() || !(control.style & WS_VISIBLE)) return;
    const bool button = control.className == L"BUTTON";
    const bool isStatic = control.className == L"STATIC";
    const DWORD type = control.style & (button ? BS_TYPEMASK : SS_TYPEMASK);
    if (!button && !(isStatic && type <= SS_RIGHT)) return;

    RECT client{};
    GetClientRect(control.window, &client);
    HDC dc = GetDC(control.window);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control.window, WM_GETFONT, 0, 0));
    HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT wrapped = client;
    if (isStatic) DrawTextW(dc, control.text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, previous);
    ReleaseDC(control.window, dc);

    if (!IsDialogFace(face)) {
      problems_.push_back(where + Describe(control) + " is drawn in \"" + Utf8(face) +
                          "\", not a font of Windows' dialogs (fonts-wine is not installed?)");
      return;
    }
    face_ = Utf8(face);
    LONG needWidth = extent.cx;
    LONG needHeight = extent.cy;
    if (isStatic) {
      // A static text wraps at its width: its lines must fit its height, and no word may be wider.
      needWidth = wrapped.right - wrapped.left;
      needHeight = wrapped.bottom - wrapped.top;
    } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      needWidth += 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
    } else if (type == BS_GROUPBOX) {
      needWidth += 2 * extent.cy / 2 + 4;  // the frame's corners and the gaps beside the title
      needHeight = 0;
    } else {
      // A check box or radio button: the box and the gap after it.
      needWidth += GetSystemMetrics(SM_CXMENUCHECK) + extent.cy / 2;
    }
    // The embossed copy of a disabled text, one pixel to the right (and one down, within the line's
    // leading).
    needWidth += 1;
    const LONG width = client.right - client.left;
    const LONG height = client.bottom - client.top;
    if (needWidth > width || needHeight > height)
      problems_.push_back(where + Describe(control) + " needs " + Size(needWidth, needHeight) +
                          " pixels, has " + Size(width, height));
  }

  void CheckOverlaps(const std::string& where, const std::vector<Control>& controls) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Control& a = controls[i];
        const Control& b = controls[j];
        if (!(a.style & WS_VISIBLE) || !(b.style & WS_VISIBLE)) continue;
        RECT common{};
        if (!IntersectRect(&common, &a.rect, &b.rect)) continue;
        if ((a.groupBox && Contains(a.rect, b.rect)) || (b.groupBox && Contains(b.rect, a.rect))) continue;
        problems_.push_back(where + Describe(a) + " at " + Rect(a.rect) + " and " + Describe(b) + " at " +
                            Rect(b.rect) + " overlap");
      }
    }
  }

  static std::string Rect(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") " +
           Size(r.right - r.left, r.bottom - r.top);
  }

  // The fonts Windows draws dialogs in: "MS Shell Dlg" (Microsoft Sans Serif on Windows, Tahoma under Wine,
  // which names the face as asked when the font it stands for is there, and the substitute otherwise),
  // "MS Shell Dlg 2" (Tahoma) and the fonts they stand for.
  static bool IsDialogFace(const wchar_t* face) {
    for (const wchar_t* known : {L"MS Shell Dlg", L"MS Shell Dlg 2", L"Tahoma", L"Microsoft Sans Serif",
                                 L"MS Sans Serif", L"Segoe UI"})
      if (std::wstring(face) == known) return true;
    return false;
  }

  std::string module_;
  LANGID language_;
  std::string face_;
  std::vector<std::string> problems_;
  int dialogs_ = 0;
  int controls_ = 0;
};

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  auto* list = reinterpret_cast<std::vector<std::wstring>*>(names);
  list->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name)) : name);
  return TRUE;
}

}  // namespace

std::vector<std::string> DialogOnScreenProblems(HWND dialog, const std::string& where) {
  FitCheck check(where, 0);
  check.CheckWindow(dialog, where + ": ");
  return check.Problems();
}

int DialogFitCheck(const std::vector<std::string>& arguments) {
  LANGID language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  std::vector<std::string> modules;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != "--language") {
      modules.push_back(arguments[i]);
      continue;
    }
    const std::string id = i + 1 < arguments.size() ? arguments[++i] : "";
    char* end = nullptr;
    const unsigned long value = std::strtoul(id.c_str(), &end, 0);
    if (id.empty() || *end != 0 || value == 0 || value > 0xFFFF) {
      std::fprintf(stderr, "--language takes a language id, as 0x0409 or 0x0C0A, not \"%s\"\n", id.c_str());
      return 2;
    }
    language = static_cast<LANGID>(value);
  }
  if (modules.empty()) {
    std::fputs("usage: FINALE.EXE fit [--language <id>] <module.fxt>...\n", stderr);
    return 2;
  }
  int dialogs = 0;
  int controls = 0;
  int failures = 0;
  std::string face = "no font";
  for (const std::string& path : modules) {
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    HMODULE module =
        LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
      std::printf("%s: cannot be loaded\n", name.c_str());
      ++failures;
      continue;
    }
    std::vector<std::wstring> names;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */, CollectName,
                       reinterpret_cast<LONG_PTR>(&names));
    FitCheck check(name, language);
    for (const std::wstring& dialog : names) {
      const bool numbered = dialog[0] == L'#';
      check.CheckDialog(module, numbered ? MAKEINTRESOURCEW(std::stoul(dialog.substr(1))) : dialog.c_str());
    }
    for (const std::string& problem : check.Problems()) std::printf("%s\n", problem.c_str());
    failures += static_cast<int>(check.Problems().size());
    dialogs += check.Dialogs();
    controls += check.Controls();
    if (!check.Face().empty()) face = check.Face();
    FreeLibrary(module);
  }
  std::printf("%d dialogs, %d controls in %s: %s\n", dialogs, controls, face.c_str(),
              failures ? (std::to_string(failures) + " problems").c_str() : "every text fits");
  return failures ? 1 : 0;
}
