/*
 * Reads and switches the automatic layout update in the general preferences; both methods load the
 * record first and commit only when the stored state differs from the wanted one.
 */
#include "library/enigma/KivGeneralPrefs.h"

#include "library/base/KivFx.h"

uint16_t KivGeneralPrefs::RestoreAutoUpdateLayout() {
  if (!Load()) return 0;
  if (AutoUpdateLayout()) return 1;
  Record().autoUpdateLayout = 1;
  return Commit() ? 1 : 0;
}

uint16_t KivGeneralPrefs::SetAutoUpdateLayout(int16_t state) {
  if (!Load()) return 0;
  const uint16_t previous = AutoUpdateLayout();
  if (state < 0 || (state != 0) == (previous != 0)) return previous;
  Record().autoUpdateLayout = state != 0 ? 1 : 0;
  Commit();
  if (state == 0) FX_UpdateLayout(1, 0);
  return previous;
}
