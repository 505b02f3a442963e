// A number box's value taken into the dialog's settings field, ticking the check box that goes with it.
#include "library/framework/KivDialog.h"

uint16_t KivDialog::CommitEditValue(HWND window, uint16_t editId, uint16_t companionId,
                                    uint16_t zeroAllowed) {
  int32_t* holder = EditBoxValueHolder(window, editId);
  if (!holder) return 0;
  const int32_t value = ReadEditNumber(window, static_cast<int16_t>(editId));
  const bool changed = value != *holder;
  *holder = value;
  if (!changed || (value == 0 && !zeroAllowed)) return 0;
  if (companionId != 0) SetCheckAndNotify(window, companionId, 1, 0);
  return 1;
}
