// Cache and Restore System Staff Layout: the layout of every system of a document's score or part, kept in
// memory while the host runs (one entry per document and part) and written back later.
//
// An entry belongs to the document it was made in. The host hands out the id of a closed document again to
// a document opened later, tells the plug-in of neither, and gives a document no other identity than its
// file: two new documents (never saved, so without a file), or two made from one template, can't be told
// apart by anything the host shows. So:
// - a layout is cached only in a document that has a file (Cache tells the user to save the document
//   first), and the entry keeps the document's path: it counts only while the document at its id has that
//   path (a document saved under another name since, or another document that took the id, has none);
// - an entry of a document seen closed is dropped: each time the plug-in is called (a menu's enable rule, a
//   command, an open window's tick) the entries of documents no longer open go;
// - the staves its systems name must still be there as they were: the records of those staves are kept with
//   the entry and compared (adding a staff, the change the cache is made for, leaves the others as they
//   were).
// The same file closed and opened again under the same id, without the plug-in called in between, is the
// same document to the cache.
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/regions/KivRegion.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"
#include "plugins/omnibus/OmnibusSystemCache.h"

namespace {

constexpr uint16_t kAnswerYes = 6;
constexpr char kRestoreContext[] = "short __cdecl Omnibus::SystemRestore(void)";

// The staves the cached systems name, each with its record as it was read.
using CachedStaves = std::vector<std::pair<uint16_t, EDTStaffSpec2014>>;

struct CachedLayout {
  std::u16string path;  // the document's file when it was cached
  CachedStaves staves;
  KivStaffSystemCachedDocInfo systems;
};

using CacheKey = std::pair<int16_t, int16_t>;  // document, part

std::map<CacheKey, CachedLayout>& Cache() {
  static std::map<CacheKey, CachedLayout> cache;
  return cache;
}

CacheKey CurrentKey() {
  return {static_cast<int16_t>(FX_GetCurrentEnigmaDocument()), static_cast<int16_t>(FX_GetCurrentPartID())};
}

// The current document's full path; empty when it has no file (a new document never saved).
std::u16string CurrentPath() {
  constexpr std::size_t kPathUnits = 260;
  char16_t path[kPathUnits] = {};
  if (!FX_GetDocumentPath(FX_GetCurrentEnigmaDocument(), path)) return {};
  path[kPathUnits - 1] = 0;
  return path;
}

// The records of the staves the systems name, from the current document; false when one doesn't load.
bool ReadStaves(const KivStaffSystemCachedDocInfo& systems, CachedStaves& staves) {
  staves.clear();
  std::set<uint16_t> named;
  for (const KivCachedSystem& system : systems.Systems())
    for (const KivCachedSystemStaff& staff : system.staves) named.insert(staff.staff);
  for (const uint16_t staff : named) {
    KivStaffBase record(static_cast<int16_t>(staff), 0);
    if (!record.Load()) return false;
    staves.emplace_back(staff, record.Record());
  }
  return true;
}

bool SameStaves(const CachedStaves& a, const CachedStaves& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || std::memcmp(&a[i].second, &b[i].second, sizeof a[i].second) != 0)
      return false;
  return true;
}

// The entry of the current document and part, when its document is still the one it was made from.
CachedLayout* FindCurrent() {
  OmnibusForgetClosedDocuments();
  auto found = Cache().find(CurrentKey());
  if (found == Cache().end()) return nullptr;
  if (CurrentPath() != found->second.path) return nullptr;
  CachedStaves now;
  if (!ReadStaves(found->second.systems, now) || !SameStaves(now, found->second.staves)) return nullptr;
  return &found->second;
}

}  // namespace

void OmnibusForgetClosedDocuments() {
  for (auto entry = Cache().begin(); entry != Cache().end();) {
    if (OmnibusDocumentIsOpen(static_cast<uint16_t>(entry->first.first)))
      ++entry;
    else
      entry = Cache().erase(entry);
  }
}

bool OmnibusHasCachedLayout() {
  return FindCurrent() != nullptr;
}

uint16_t Omnibus::SystemCache() {
  const CacheKey key = CurrentKey();
  const std::u16string path = CurrentPath();
  if (path.empty()) {
    ShowAlertMessageId(hostWindow_, 0, IDS_OMNIBUS_CACHE_NEEDS_FILE);
    return 0;
  }
  if (FindCurrent() &&
      ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kYesNo, IDS_OMNIBUS_REPLACE_CACHE) != kAnswerYes)
    return 0;
  Cache().erase(key);
  CachedLayout entry;
  entry.path = path;
  if (!KivStaffSystem::CacheSystems(1, 0, entry.systems)) return 0;
  if (!ReadStaves(entry.systems, entry.staves)) {
    KivException::Raise(KivLoadEDataFailed("Omnibus::SystemCache", KivStaffBase(1, 0).Tag()));
    return 0;
  }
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
