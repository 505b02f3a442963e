// The small preference readers of a document.
#include <cstring>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivMiscDocPrefs.h"
#include "library/enigma/KivMiscPrefs.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/enigma/KivRecordWrappers.h"

namespace {

// The pseudo-preference words read here: the clef changes' size, and the beam flags.
constexpr std::size_t kClefChangeWord = 5;
constexpr std::size_t kBeamFlagsWord = 6;
// The miscellaneous preferences' option that shows only the active layer.
constexpr std::size_t kActiveLayerOnlyOffset = 8;

}  // namespace

uint16_t KivDoc::ClefChangePercent() const {
  KivCurrentDocument current(DocumentId());
  KivClefPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivLoadEDataFailed("KivDoc::ClefChangePercent", prefs.Tag()));
    return 0;
  }
  return prefs.Fields().words[kClefChangeWord];
}

uint16_t KivDoc::BeamPrefsFlag() const {
  KivCurrentDocument current(DocumentId());
  KivBeamPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivLoadEDataFailed("KivDoc::BeamPrefsFlag", prefs.Tag()));
    return 0;
  }
  return prefs.Fields().words[kBeamFlagsWord] & 1;
}

uint32_t KivDoc::MiscPrefsTag() {
  return KivMiscPrefs::HostTag();
}

uint16_t KivDoc::ShowActiveLayerOnlyOption() const {
  KivCurrentDocument current(DocumentId());
  KivMiscPrefsBase prefs(0, 0, MiscPrefsTag());
  if (!prefs.Load()) {
    KivException::Raise(
        KivLoadEDataFailed("short __cdecl KivDoc::ShowActiveLayerOnlyOption(void) const", prefs.Tag()));
    return 0;
  }
  uint16_t option;
  std::memcpy(&option, prefs.Record().bytes + kActiveLayerOnlyOffset, sizeof option);
  return option;
}

uint16_t KivDoc::SetShowActiveLayerOnlyOption(int16_t value) const {
  KivCurrentDocument current(DocumentId());
  KivMiscPrefsBase prefs(0, 0, MiscPrefsTag());
  if (!prefs.Load()) {
    KivException::Raise(
        KivLoadEDataFailed("short __cdecl KivDoc::SetShowActiveLayerOnlyOption(const short)", prefs.Tag()));
    return 0;
  }
  std::memcpy(prefs.Record().bytes + kActiveLayerOnlyOffset, &value, sizeof value);
  prefs.SetKeepWhenEmpty(1);  // preferences are never deleted, whatever their fields
  return prefs.Commit();
}

uint16_t DocumentShowsConcertPitch() {
  // Part options that can't be read count as a first word of 1.
  KivPartPrefs options;
  const bool loaded = options.KivPartPrefsBase::Load() != 0;
  uint16_t first = 1;
  if (loaded) std::memcpy(&first, options.DataBuffer(), sizeof first);
  return first == 0 ? 1 : 0;
}
