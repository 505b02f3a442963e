// Cache and Restore System Staff Layout: the layout of every system of a document's score or part, kept in
// memory while the host runs (one entry per document and part) and written back later.
//
// The host hands out the id of a closed document again to a document opened later. An entry therefore keeps
// the path of its document and counts only while a document of that id and path is open; an entry whose
// document is gone is dropped when it is next looked at.
#include <map>
#include <string>
#include <utility>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/entries/KivRegion.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"
#include "plugins/omnibus/OmnibusSystemCache.h"

namespace {

constexpr uint16_t kAnswerYes = 6;
constexpr char kRestoreContext[] = "short __cdecl Omnibus::SystemRestore(void)";

struct CachedLayout {
  std::u16string path;
  KivStaffSystemCachedDocInfo systems;
};

using CacheKey = std::pair<int16_t, int16_t>;  // document, part

std::map<CacheKey, CachedLayout>& Cache() {
  static std::map<CacheKey, CachedLayout> cache;
  return cache;
}

std::u16string DocumentPath(uint16_t document) {
  char16_t path[kKivDocumentNameUnits] = {};
  if (!FX_GetDocumentPath(document, path)) return {};
  path[kKivDocumentNameUnits - 1] = 0;
  return path;
}

CacheKey CurrentKey() {
  return {static_cast<int16_t>(FX_GetCurrentEnigmaDocument()), static_cast<int16_t>(FX_GetCurrentPartID())};
}

// The entry of the current document and part, when its document is still the one it was made from.
CachedLayout* FindCurrent() {
  const CacheKey key = CurrentKey();
  auto found = Cache().find(key);
  if (found == Cache().end()) return nullptr;
  const auto document = static_cast<uint16_t>(key.first);
  if (!OmnibusDocumentIsOpen(document) || DocumentPath(document) != found->second.path) {
    Cache().erase(found);
    return nullptr;
  }
  return &found->second;
}

}  // namespace

bool OmnibusHasCachedLayout() {
  return FindCurrent() != nullptr;
}

uint16_t Omnibus::SystemCache() {
  const CacheKey key = CurrentKey();
  if (FindCurrent() &&
      ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kYesNo, IDS_OMNIBUS_REPLACE_CACHE) != kAnswerYes)
    return 0;
  Cache().erase(key);
  CachedLayout entry;
  entry.path = DocumentPath(static_cast<uint16_t>(key.first));
  if (!KivStaffSystem::CacheSystems(1, 0, entry.systems)) return 0;
  Cache().emplace(key, std::move(entry));
  const KivVarStringUtf16 name = KivPartView().GetName();
  std::string narrow(name.Length() * 3 + 1, '\0');
  KivUniStringUtil::UniChar_Utf8encode(narrow.data(), name.Text() ? name.Text() : u"", narrow.size());
  narrow.resize(std::char_traits<char>::length(narrow.c_str()));
  ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kMessage, IDS_OMNIBUS_CACHE_CREATED, narrow.c_str());
  return 1;
}

uint16_t Omnibus::SystemRestore() {
  const CachedLayout* entry = FindCurrent();
  if (!entry) return 0;
  int16_t first = entry->systems.First();
  int16_t last = entry->systems.Last();
  if (!NoSelection()) {
    const uint16_t from = KivStaffSystem::SystemHolding(Region().startMeas);
    const uint16_t to = KivStaffSystem::SystemHolding(Region().endMeas);
    // A measure that no system holds leaves nothing to restore (a count of 0 would mean every system).
    if (from == 0 || to == 0) {
      first = 1;
      last = 0;
    } else {
      if (from > first) first = static_cast<int16_t>(from);
      if (to < last) last = static_cast<int16_t>(to);
    }
  }
  if (first <= last && !KivStaffSystem::ApplyCachedSystems(entry->systems, first, first,
                                                           static_cast<int16_t>(last - first + 1))) {
    if (!KivException::IsPending())
      KivException::Raise(KivAppError(kRestoreContext, "ApplyCachedSystems failed"));
    return 0;
  }
  FX_UpdateLayout(1, 0);
  return 1;
}
