/*
 * Gives the modeless windows their title, description and timer step, and answers small questions
 * about strings, pending errors, the view and open documents. A window copies the title and the
 * last command index while it is made, because its owner doesn't outlive the invoke. Resource text
 * comes through OmnibusString, which the window's description and the UTF-8 form both build on.
 */
#include "plugins/omnibus/OmnibusModelessDialog.h"

#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivPlugInMenu.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusStrings.h"
#include "plugins/omnibus/OmnibusSystemCache.h"

OmnibusModelessDialog::OmnibusModelessDialog(Omnibus& owner, uint16_t dialogId, const char16_t* title,
                                             uint16_t ownsEdits, uint16_t setTitle)
    : KivModeless(owner.HostWindow(), owner.MenuIndex(), dialogId, title, KivPlugInMenu::kVersionText,
                  ownsEdits),
      owner_(&owner),
      title_(title ? title : u""),
      lastCommandIndex_(owner.LastCommandIndex()) {
  // Uses the member copy, which is an empty string when the title passed in was null.
  if (setTitle) SetTitle(title_.c_str());
}

OmnibusModelessDialog::~OmnibusModelessDialog() = default;

char16_t* OmnibusModelessDialog::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION&,
                                                     uint32_t) {
  if (!buffer || capacity == 0) return buffer;
  const std::u16string name = OmnibusString(IDS_OMNIBUS_COMMAND + MenuIndex());
  const char16_t* text = name.c_str();
  uint32_t n = 0;
  // Stops one short of the capacity to leave room for the final zero: a capacity of 5 turns
  // "Insert" into "Inse".
  for (; text[n] && n + 1 < capacity; ++n) buffer[n] = text[n];
  buffer[n] = 0;
  return buffer;
}

std::u16string OmnibusString(uint32_t id) {
  KivVarStringUtf16 text;
  text.AppendResourceString(id);
  return text.Text() ? text.Text() : u"";
}

void OmnibusModelessDialog::OnTimer(HWND window) {
  OmnibusForgetClosedDocuments();
  KivModeless::OnTimer(window);
}

std::string OmnibusNarrowString(uint32_t id) {
  const std::u16string text = OmnibusString(id);
  // A UTF-16 unit needs at most 3 bytes in UTF-8, plus one for the final zero; returning c_str()
  // drops the unused rest.
  std::string narrow(text.size() * 3 + 1, '\0');
  KivUniStringUtil::UniChar_Utf8encode(narrow.data(), text.c_str(), narrow.size());
  return narrow.c_str();
}

bool OmnibusErrorWithMessagePending() {
  const KivException* pending = KivException::Pending();
  return pending && pending->StringId() != 0;
}

bool OmnibusInPageView() {
  FXWindowInfo info{};
  return FX_GetCurrentWindowInfo(&info) != 0 && info.pageView != 0;
}

bool OmnibusDocumentIsOpen(uint16_t document) {
  if (document == 0) return false;
  // The open documents from the first on: a host may answer none for the document after one that isn't
  // open (document - 1 closed), so the walk never starts from a document of its own choosing.
  uint16_t open = FX_GetNextEnigmaDocument(0);
  // The step limit ends a walk that runs in a circle; a document that names itself as next ends it
  // below.
  for (uint32_t step = 0; open != 0 && step <= 0xFFFF; ++step) {
    if (open == document) return true;
    const uint16_t next = FX_GetNextEnigmaDocument(open);
    if (next == open) break;
    open = next;
  }
  return false;
}
