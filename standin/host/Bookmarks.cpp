/*
 * Gives bookmarks their names. A name is a raw text with a number of its own, and the bookmark's
 * record holds only that number. Both entry points take the number from one helper, which stores
 * the text first, so the record is written only once the text it refers to is there.
 */
#include "standin/host/Bookmarks.h"

#include <algorithm>

#include "library/host/KivEntryRecords.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/TextBuilders.h"

namespace standin {
namespace {

uint16_t NewName(RecordStore& records, const std::u16string& text) {
  // One past the largest number in use and never below 1, as 0 in a record stands for no name.
  // With names 1 and 4 stored the next is 5: gaps are not filled.
  const auto number = static_cast<uint16_t>(std::max(records.LargestCmper1(tags::kBookmarkName) + 1, 1));
  records.Put(tags::kBookmarkName, RecordKey{static_cast<int16_t>(number), -1, 0}, TextUnits(text));
  return number;
}

}  // namespace

void NameNewBookmark(RecordStore& records, const RecordKey& bookmark) {
  auto record = ReadRecord<EDTBookmark2012>(records, tags::kBookmark, bookmark);
  if (!record) return;
  if (record->nameText != 0 &&
      records.Find(tags::kBookmarkName, RecordKey{static_cast<int16_t>(record->nameText), -1, 0}))
    return;
  record->nameText = NewName(records, u"");
  WriteRecord(records, tags::kBookmark, bookmark, *record);
}

uint16_t PutBookmark(Document& document, int16_t id, uint16_t measure, const std::u16string& name) {
  RecordStore& records = document.Records();
  EDTBookmark2012 record{};
  record.namesMeasure = measure != 0 ? 1 : 0;
  record.nameText = NewName(records, name);
  record.measureOrPage = measure != 0 ? measure : 1;
  WriteRecord(records, tags::kBookmark, RecordKey{id, -1, 0}, record);
  return record.nameText;
}

}  // namespace standin
