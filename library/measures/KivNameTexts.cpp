#include "library/measures/KivNameTexts.h"

#include "library/enigma/KivSerializableObject.h"

KivText KivNameText() {
  return KivText(KivRawText::kTextBlockTag, -1, 1);
}

uint16_t KivLoadNameText(KivText& name, uint16_t id) {
  name = KivNameText();
  if (id == 0) return 1;
  name.SetCmper1(static_cast<int16_t>(id));
  name.Reset(0);
  return name.Load();
}

uint16_t KivCommitNameText(KivText& name, uint16_t& id) {
  if (!name.Commit()) return 0;
  id = name.IsLoaded() ? name.Cmper1() : 0;
  return 1;
}

int32_t KivNameTextFieldSize(KivText& name) {
  return KivNameHasText(name) ? static_cast<int32_t>(SerializedSize(name)) : 1;
}

uint16_t KivGetNameTextField(KivText& name, void* buffer, uint32_t size) {
  if (KivNameHasText(name)) return GetSerialized(name, buffer, size, 0);
  if (buffer == nullptr || size < 1) return 0;
  *static_cast<uint8_t*>(buffer) = 0;
  return 1;
}

uint16_t KivPutNameTextField(KivText& name, const void* data, uint32_t size) {
  if (size >= KivSerializableObject::kHeaderBytes) return PutSerialized(name, data, size);
  name.RawText().ClearText();
  return 1;
}
