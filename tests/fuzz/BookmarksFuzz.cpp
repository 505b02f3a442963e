// Bookmarks: their records and names as a damaged document may hold them, and their serialized images. The
// first byte of an input picks the way:
//   bit 0 clear: bookmark 3's record (the next byte gives its size, 0 to 31 bytes, where the host's has 24)
//     and its name, a raw text under the number the record names, of the rest of the input (any size, odd
//     too). The bookmarks are walked (with and without their names), and bookmark 3's name is written as
//     its image holds it into a buffer of 0 to 63 bytes (the next byte, taken before the record), which must
//     take nothing past its size and, when it has room, the whole name terminated.
//   bit 0 set: the rest is a bookmark's image, put into a new bookmark.
//   Either way the bookmark's own image is then made and put into another, which must get the name without
//   its leading font commands; with bit 1 the bookmark is committed and read again, with the same name.
// The document has four measures and bookmark 1 with a name; whatever a run writes, it is put back after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivCaretCommands.h"
#include "library/regions/KivBookmark.h"
#include "standin/host/Bookmarks.h"
#include "standin/host/RecordStore.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr uint32_t kBookmarkTag = KivTag("KBOS");
constexpr int16_t kBookmark = 3;
constexpr uint8_t kUntouched = 0xEE;

void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  kivfuzz::ScoreWorld(standin::Score().Measures(4));
  standin::PutBookmark(kivfuzz::WorldDocument(), 1, 2, u"^font(Times)Coda");
}

// The name as its image carries it.
std::u16string Shown(const KivBookmark& bookmark) {
  const std::u16string text(bookmark.Name().Text());
  const char16_t* after = ParseLeadingFontTags(text.c_str());
  return after != nullptr ? std::u16string(after) : text;
}

void NameIntoBuffer(KivBookmark& bookmark, uint32_t room) {
  std::vector<uint8_t> buffer(room + 16, kUntouched);
  const int32_t needed = bookmark.GetSerializedDependentStruct(2, 2, nullptr, 0);
  const int32_t answer =
      bookmark.GetSerializedDependentStruct(2, 2, buffer.data(), static_cast<int32_t>(room));
  if (answer != needed || needed < 2 || needed % 2 != 0)
    kivfuzz::Broken("a bookmark's name field has an odd or changing size");
  for (std::size_t i = room; i < buffer.size(); ++i)
    if (buffer[i] != kUntouched) kivfuzz::Broken("a bookmark's name was written past its buffer");
  if (static_cast<int32_t>(room) >= needed && (buffer[needed - 1] != 0 || buffer[needed - 2] != 0))
    kivfuzz::Broken("a bookmark's name was not terminated within its field");
}

void RoundTrip(KivBookmark& bookmark) {
  std::vector<uint8_t> image(SerializedSize(bookmark));
  if (!GetSerialized(bookmark, image.data(), static_cast<uint32_t>(image.size()), 0))
    kivfuzz::Broken("a bookmark gave no serialized image");
  KivBookmark again(9);
  if (!PutSerialized(again, image.data(), static_cast<uint32_t>(image.size())))
    kivfuzz::Broken("a bookmark's own image was refused");
  if (again.Name().Text() != Shown(bookmark) ||
      std::memcmp(&again.Record(), &bookmark.Record(), sizeof(EDTBookmark2012)) != 0)
    kivfuzz::Broken("a bookmark's own image didn't give its record and name back");
}

void CommitAndRead(KivBookmark& bookmark) {
  const std::u16string name(bookmark.Name().Text());
  if (!bookmark.Commit() || !bookmark.IsLoaded()) return;
  KivBookmark loaded(static_cast<uint16_t>(bookmark.Cmper1()));
  if (loaded.Load() && loaded.Name().Text() != name)
    kivfuzz::Broken("a committed bookmark didn't keep its name");
}

void FromRecords(kivfuzz::Input& input, bool commit) {
  const uint32_t room = input.Byte() % 64;
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(input.Byte() % 32, &length);
  standin::RecordStore& records = kivfuzz::WorldDocument().Records();
  records.Put(kBookmarkTag, standin::RecordKey{kBookmark, -1, 0}, standin::Bytes(bytes, bytes + length));
  EDTBookmark2012 record{};
  std::memcpy(&record, bytes, std::min(length, sizeof record));
  const uint8_t* units = input.Take(input.Left(), &length);
  if (record.nameText != 0 && record.nameText != KivRawText::kNone)
    records.Put(KivBookmark::kNameTag, standin::RecordKey{static_cast<int16_t>(record.nameText), -1, 0},
                standin::Bytes(units, units + length));

  for (KivBookmark walk(0); walk.LoadNext();) walk.Name().Text();
  for (KivBookmarkRaw walk; walk.LoadNext();) {
  }
  KivBookmark bookmark(kBookmark);
  if (!bookmark.Load()) return;
  NameIntoBuffer(bookmark, room);
  RoundTrip(bookmark);
  if (commit) CommitAndRead(bookmark);
}

void FromImage(kivfuzz::Input& input, bool commit) {
  std::size_t length = 0;
  const uint8_t* image = input.Take(input.Left(), &length);
  KivBookmark bookmark(kBookmark);
  if (!PutSerialized(bookmark, image, static_cast<uint32_t>(length))) return;
  NameIntoBuffer(bookmark, 64);
  RoundTrip(bookmark);
  if (commit) CommitAndRead(bookmark);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    if (how & 1)
      FromImage(input, (how & 2) != 0);
    else
      FromRecords(input, (how & 2) != 0);
  }
  kivfuzz::EndRun();
  return 0;
}
