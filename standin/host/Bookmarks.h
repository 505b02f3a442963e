// Bookmarks as the host keeps them: a record ("KBOS", keyed by the bookmark's number; its second tag
// "KB\2O" reads and writes the same record) and its name, a raw text ("mbxt", UTF-16 units with a
// terminator, keyed by its number alone) whose number the record holds at offset 6.
#pragma once

#include <cstdint>
#include <string>

#include "standin/host/Document.h"
#include "standin/host/RecordStore.h"

namespace standin {

// What the host does when a bookmark is created: unless the record names a name text that exists, the
// bookmark gets a new, empty one.
void NameNewBookmark(RecordStore& records, const RecordKey& bookmark);

// A bookmark of a measure (0: of page 1) with its name, for tests. Answers the name's number.
uint16_t PutBookmark(Document& document, int16_t id, uint16_t measure, const std::u16string& name);

}  // namespace standin
