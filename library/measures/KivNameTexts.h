// The names of staves and staff groups: text blocks whose ids the owner's record holds (0: no name). An
// owner keeps each name as a KivText and loads, commits and serializes it with these.
#pragma once

#include <cstdint>

#include "library/measures/KivText.h"

class KivRecordUndo;

// Empties the name: no text block, no text (raw text "lbxt").
void KivEmptyNameText(KivText& name);
// Loads the text block `id` into the name; id 0 empties it. 0 when the block doesn't load.
uint16_t KivLoadNameText(KivText& name, uint16_t id);
// Commits the name and writes its id (0 when it has no text) into `id`; 0 when the commit fails. The Kept
// form leaves its writes in the caller's undo.
uint16_t KivCommitNameText(KivText& name, uint16_t& id);
uint16_t KivCommitNameTextKept(KivText& name, uint16_t& id, KivRecordUndo& undo);
// Whether the name holds any text.
inline bool KivNameHasText(const KivText& name) {
  return !name.Text().empty();
}
// The name as a serialized field: its image, or a one-byte placeholder when it has no text. An image that
// can't be written is the error "GetSerialized failed for fieldID %d" of the owner's GetField (context).
int32_t KivNameTextFieldSize(KivText& name);
uint16_t KivGetNameTextField(KivText& name, void* buffer, uint32_t size, int16_t field, const char* context);
// Takes a name back from a field: an image (12 bytes or more) restores it, anything shorter empties it.
uint16_t KivPutNameTextField(KivText& name, const void* data, uint32_t size);
