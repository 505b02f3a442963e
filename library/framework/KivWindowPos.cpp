/*
 * Reads, writes and deletes window positions in the settings store. Each call first turns the
 * dialog's name into a UTF-8 section name and stops when none results, so the store is never
 * called without a section.
 */
#include "library/framework/KivWindowPos.h"

#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarLenStruct.h"
#include "library/framework/KivSettingsStore.h"

namespace {

constexpr char kRecordPrefix[] = "WPOS";

// The dialog name as UTF-8, in a buffer of 4 bytes a unit and one more; none for an empty name.
KivVarLenStruct<char> SectionOf(const char16_t* dialogName) {
  uint64_t units = 0;
  while (dialogName && dialogName[units]) ++units;
  KivVarLenStruct<char> section;
  // A UTF-16 unit takes at most 3 bytes in UTF-8, so this is enough: a name of 10 units gets 41
  // bytes.
  if (units > 0 && section.SetSize(units * 4 + 1))
    KivUniStringUtil::UniChar_Utf8encode(section.Data(), dialogName, units * 4 + 1);
  return section;
}

}  // namespace

int32_t KivWindowPos::Load(uint16_t index, const char16_t* dialogName) {
  const KivVarLenStruct<char> section = SectionOf(dialogName);
  // Leaving here does not touch the record: x and y keep the values they had.
  if (section.IsEmpty()) return 0;
  return static_cast<int32_t>(
      VLFX_GetSettings(kRecordPrefix, static_cast<int16_t>(index), this, sizeof *this, section.Data()));
}

uint16_t KivWindowPos::Save(uint16_t index, const char16_t* dialogName) const {
  const KivVarLenStruct<char> section = SectionOf(dialogName);
  if (section.IsEmpty()) return 0;
  return VLFX_SaveSettings(kRecordPrefix, static_cast<int16_t>(index), this, sizeof *this, section.Data());
}

void KivWindowPos::Delete(uint16_t index, const char16_t* dialogName) {
  const KivVarLenStruct<char> section = SectionOf(dialogName);
  if (!section.IsEmpty()) VLFX_DeleteSettings(kRecordPrefix, static_cast<int16_t>(index), section.Data());
}
