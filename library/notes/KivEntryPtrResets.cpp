// KivEntryPtr: entry details put back as a plain entry has them (custom stems without a shape, no notehead
// modifications).
#include <cstdint>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/host/KivTag.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivNoteMods.h"
#include "library/notes/KivStemDetails.h"

namespace {
constexpr char kContext[] = "short __cdecl KivEntryPtr::ZeroCustomStems(void)";
}  // namespace

uint16_t KivEntryPtr::ZeroCustomStems() {
  EXENTRY* entry = Entry();
  if (!entry) return 0;
  const uint32_t flagsBefore = entry->flags;
  // An entry whose flags say it holds no stem or beam details has neither record: each is created without
  // being looked for first.
  const bool mayHold = KivCustomStemFixedDirection(Sharing(), KivTag("USde")).EntryHasDetailFlag() != 0;
  KivRecordUndo undo;
  for (const uint32_t tag : {KivTag("USde"), KivTag("lsde")}) {
    KivCustomStemFixedDirection stem(Sharing(), tag);
    stem.Clear(0);
    bool existed = mayHold && stem.Load() != 0;
    const auto* data = static_cast<const uint8_t*>(stem.GetDataBuffer());
    std::vector<uint8_t> before(data, data + stem.DataSize());
    stem.Record().shape = 0;
    KivEnigmaKey key;
    stem.FillKey(entry->entryNumber, key);
    // Saved when it exists, else created at inci 0 (not read back: what was written is known).
    uint16_t written = existed ? stem.Save() : stem.CreateRecord();
    if (!written && !mayHold && stem.Load()) {
      // A record the entry's flags didn't tell of refused the create: it is saved as one found.
      existed = true;
      before.assign(data, data + stem.DataSize());
      stem.Record().shape = 0;
      written = stem.Save();
    }
    if (!written && !existed) KivException::Raise(KivCreateEDataFailed(kContext, tag));
    if (!written) {
      undo.Undo();
      entry->flags = flagsBefore;
      return 0;
    }
    if (existed)
      undo.KeepSaved(tag, key, stem.Version(), std::move(before));
    else
      undo.KeepCreated(tag, key, stem.Version());
    KivEntryPtr self = Sharing();
    stem.SetEntryFlags(self);
  }
  return 1;
}

uint16_t KivEntryPtr::DeleteNoteheadMods(uint16_t* deleted) {
  KivNoteheadMods mods(Sharing());
  return mods.DeleteAllForEntry(*this, deleted);
}
