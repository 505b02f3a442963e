/*
 * Loads, commits and serializes a name held as a KivText beside an id in its owner's record. Id 0
 * means no name in both directions, and a name without text is stored as a single zero byte, which
 * a put tells from an image by length alone.
 */
#include "library/measures/KivNameTexts.h"

#include <cstdio>

#include "library/base/KivErrors.h"
#include "library/enigma/KivSerializableObject.h"

void KivEmptyNameText(KivText& name) {
  KivLoadNameText(name, 0);
}

uint16_t KivLoadNameText(KivText& name, uint16_t id) {
  name.RawText().SetTag(KivRawText::kTextBlockTag);
  name.SetCmper1(id == 0 ? static_cast<int16_t>(KivText::kNone) : static_cast<int16_t>(id));
  name.Reset(0);
  return id == 0 ? 1 : name.Load();
}

uint16_t KivCommitNameText(KivText& name, uint16_t& id) {
  // When the commit fails, the owner's id keeps its old value.
  if (!name.Commit()) return 0;
  id = name.IsLoaded() ? name.Cmper1() : 0;
  return 1;
}

uint16_t KivCommitNameTextKept(KivText& name, uint16_t& id, KivRecordUndo& undo) {
  if (!name.CommitKept(undo)) return 0;
  id = name.IsLoaded() ? name.Cmper1() : 0;
  return 1;
}

int32_t KivNameTextFieldSize(KivText& name) {
  return KivNameHasText(name) ? static_cast<int32_t>(SerializedSize(name)) : 1;
}

uint16_t KivGetNameTextField(KivText& name, void* buffer, uint32_t size, int16_t field, const char* context) {
  if (!KivNameHasText(name)) {
    // Missing room for the placeholder just answers 0; only an image that can't be written raises
    // an error.
    if (buffer == nullptr || size < 1) return 0;
    *static_cast<uint8_t*>(buffer) = 0;
    return 1;
  }
  if (GetSerialized(name, buffer, size, 0)) return 1;
  char text[48];
  std::snprintf(text, sizeof text, "GetSerialized failed for fieldID %d", field);
  KivException::Raise(KivAppError(context, text));
  return 0;
}

uint16_t KivPutNameTextField(KivText& name, const void* data, uint32_t size) {
  if (size >= KivSerializableObject::kHeaderBytes) return PutSerialized(name, data, size);
  name.RawText().ClearText();
  return 1;
}
