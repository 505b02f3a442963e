// Text blocks from documents. The first byte of an input picks the way:
//   bit 0 clear: a text block's record and its raw text as a damaged document may hold them: the next byte
//     gives the record's size (0 to 63 bytes, where the host's has 30), then come the record's bytes and the
//     rest is the raw text's (any size, odd too). Block 1 is stored with the raw text under the number and
//     the tag the record names. The block is loaded and read (its text, its plain text in both modes, its
//     leading font), compared with a second load of itself (loose and exact, within the document and as a
//     source of stored images), and its serialized image is made and put into a new block, which must hold
//     the same text; the raw text is also loaded alone.
//   bit 0 set: the rest is a text block's serialized image, put into a new block, or (bit 1) into a cache of
//     stored images under a number and then copied from there into the document with its frame shape and
//     compared with the cached block; the block's text is read.
//   bit 2: the block is then committed and deleted.
// Whatever a run writes, the document is put back after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/expressions/KivFont.h"
#include "library/measures/KivRawText.h"
#include "library/measures/KivText.h"
#include "standin/host/MusicTags.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int16_t kBlock = 1;
// The number an image is cached under.
constexpr int16_t kCachedNumber = 7;

void Read(KivText& block) {
  std::vector<char16_t> plain(block.Text().size() + 2);
  for (uint16_t mode : {0, 1}) block.GetPlainText(plain.data(), static_cast<uint32_t>(plain.size()), mode);
  KivFont font;
  block.GetLeadingFont(font);
}

void CommitAndDelete(KivText& block) {
  if (block.Commit()) block.Delete();
}

// Stores the record and its raw text, loads the block and reads it every way.
void FromRecords(kivfuzz::Input& input, bool commit) {
  standin::RecordStore& records = kivfuzz::WorldDocument().Records();
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(input.Byte() % 64, &length);
  records.Put(standin::tags::kTextBlock, standin::RecordKey{kBlock, -1, 0},
              standin::Bytes(bytes, bytes + length));
  EDTTextBlock25_4 named{};
  std::memcpy(&named, bytes, std::min(length, sizeof named));
  const uint32_t rawTextTag = KivRawText::TagFor(named.rawTextTag ? named.rawTextTag : 0x626C);
  const uint8_t* units = input.Take(input.Left(), &length);
  records.Put(rawTextTag, standin::RecordKey{static_cast<int16_t>(named.rawText), -1, 0},
              standin::Bytes(units, units + length));

  KivRawText raw(rawTextTag, named.rawText);
  if (raw.Load()) raw.Text();

  KivText block(KivRawText::kTextBlockTag, kBlock, 1);
  if (!block.IsLoaded()) return;
  Read(block);
  KivText again(KivRawText::kTextBlockTag, kBlock, 1);
  KivEnigmaCache here(kivfuzz::WorldDocument().Id(), 0, 0);
  KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
  for (KivEnigmaCache* cache : {&here, &images}) {
    block.IsSame(again, *cache);
    block.IsSameExact(again, *cache);
  }

  std::vector<uint8_t> image(SerializedSize(block));
  if (!GetSerialized(block, image.data(), static_cast<uint32_t>(image.size()), 0))
    kivfuzz::Broken("a loaded text block gave no serialized image");
  KivText put;
  if (!PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())) || put.Text() != block.Text())
    kivfuzz::Broken("a text block's own serialized image didn't give its text back");
  if (commit) CommitAndDelete(block);
}

// Caches the image, copies the cached block into the document as the block, and compares the two.
bool CopyFromCache(KivText& block, const uint8_t* image, uint32_t size) {
  KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
  KivText cached(KivRawText::kTextBlockTag, kCachedNumber);
  if (!PutSerializedToCache(cached, image, size, images)) return false;
  KivText source(KivRawText::kTextBlockTag, kCachedNumber);
  if (!block.CopyWithDependents(source, images, 0, 1, 0)) return false;
  KivText fromCache(KivRawText::kTextBlockTag, kCachedNumber);
  if (fromCache.LoadFromCache(images, nullptr, nullptr)) {
    block.IsSame(fromCache, images);
    block.IsSameExact(fromCache, images);
  }
  return true;
}

void FromImage(kivfuzz::Input& input, bool toCache, bool commit) {
  std::size_t length = 0;
  const uint8_t* image = input.Take(input.Left(), &length);
  KivText block;
  const auto size = static_cast<uint32_t>(length);
  if (toCache ? !CopyFromCache(block, image, size) : !PutSerialized(block, image, size)) return;
  Read(block);
  if (commit) CommitAndDelete(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    if (how & 1)
      FromImage(input, (how & 2) != 0, (how & 4) != 0);
    else
      FromRecords(input, (how & 4) != 0);
  }
  kivfuzz::EndRun();
  return 0;
}
