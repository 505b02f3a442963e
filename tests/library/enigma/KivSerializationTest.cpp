// The serialization image: its layout, the round trip of a record, version checks, and stored images that
// are damaged (a stored image is outside input).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaStringUtf16.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_serialization_test {

using kivtest::BytesOf;
using kivtest::Fill;
using standin::Bytes;

using Measure = KivMeasBase;  // 30 bytes

// Bytes 1, 2, 3 and so on: up to 255 bytes no two are alike and none is zero, so data copied from
// the wrong offset or left out can't pass for the right data.
Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  return bytes;
}

// Low byte first, whatever the machine's own order. The index isn't checked: the caller must know
// that the image reaches at + 1.
uint16_t U16(const Bytes& image, std::size_t at) {
  return static_cast<uint16_t>(image[at] | image[at + 1] << 8);
}
// The upper half is widened before the shift: a uint16_t would be promoted to a signed int, which
// can't hold 0x8000 or more moved up 16 bits.
uint32_t U32(const Bytes& image, std::size_t at) {
  return U16(image, at) | static_cast<uint32_t>(U16(image, at + 2)) << 16;
}
void PutU16(Bytes& image, std::size_t at, uint16_t value) {
  image[at] = static_cast<uint8_t>(value);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
}
void PutU32(Bytes& image, std::size_t at, uint32_t value) {
  PutU16(image, at, static_cast<uint16_t>(value));
  PutU16(image, at + 2, static_cast<uint16_t>(value >> 16));
}

// The 0xCC filling makes bytes that were never written stand out. The last argument of 0 keeps the
// size check on, so SerializedSize must promise enough room. A failure is only noted with EXPECT,
// since ASSERT can't be used in a function that returns a value.
Bytes ImageOf(KivSerializableObject& object) {
  Bytes image(SerializedSize(object), 0xCC);
  EXPECT_EQ(GetSerialized(object, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  return image;
}

// A record with dependent structures of given sizes (ids 2, 3 ...), written as bytes of the id; it remembers
// what was put into it.
class RecordWithDependents : public Measure {
 public:
  RecordWithDependents(std::vector<int32_t> sizes, uint16_t version = 2)
      : Measure(1, 0), sizes_(std::move(sizes)), version_(version) {}
  uint16_t GetSerialVersion() override { return version_; }
  // Returns the full size even when the buffer is null, so a caller can ask for the size first and
  // fetch the bytes afterwards; the write stops at the smaller of the two sizes. Ids start at 2:
  // with sizes {5, 3}, id 3 gives three bytes of value 3, and id 4 gives 0, for no structure.
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) override {
    if (id < 2 || id - 2 >= static_cast<int>(sizes_.size())) return 0;
    const int32_t needed = sizes_[id - 2];
    if (buffer) std::memset(buffer, id, std::min(size, needed));
    return needed;
  }
  // Each call adds one entry, so a single string shows ids, sizes, image version and order:
  // "2:5@v2 " is structure 2 with 5 bytes from a version 2 image.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void*, int32_t size) override {
    put += std::to_string(id) + ":" + std::to_string(size) + "@v" + std::to_string(version) + " ";
    return 1;
  }
  // Logs the structure like a direct put and then caches the record, so both the log and the
  // cache's item count show that the cache path came through here.
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override {
    return PutSerializedDependentStruct(id, version, data, size) && CacheThis(cache, 0, 1);
  }
  uint16_t CanReadOlderSerialVersion(uint16_t stored) override { return stored != 1 || readsVersion1; }

  std::string put;
  bool readsVersion1 = true;

 private:
  std::vector<int32_t> sizes_;
  uint16_t version_;
};

class KivSerialization : public kivtest::RecordTest {
 protected:
  // Made with the fixture, before the test body, so a document exists when the records are
  // constructed.
  standin::Document& doc = host.NewDocument();
};

TEST_F(KivSerialization, AThirtyByteRecordMakesAFiftyEightByteImage) {
  Measure measure(1, 0);
  Fill(measure, Counting(30));
  const Bytes image = ImageOf(measure);
  // A 12-byte header, then for each field a 6-byte header (id, size) and its bytes: 12 + 6 + 30 +
  // 6 + 4 = 58. The data field starts at 12 with its bytes at 18, the version word's field at 48
  // with its value at 54.
  ASSERT_EQ(image.size(), 58u);
  EXPECT_EQ(U16(image, 0), 2);
  EXPECT_EQ(U32(image, 2), 58u);
  EXPECT_EQ(U16(image, 6), 12);
  EXPECT_EQ(U16(image, 8), 6);
  EXPECT_EQ(U16(image, 10), 2);
  EXPECT_EQ(U16(image, 12), 1);
  EXPECT_EQ(U32(image, 14), 30u);
  EXPECT_EQ(Bytes(image.begin() + 18, image.begin() + 48), Counting(30));
  EXPECT_EQ(U16(image, 48), 2);
  EXPECT_EQ(U32(image, 50), 4u);
  EXPECT_EQ(U32(image, 54), 0x1B400000u);

  Measure copy(1, 0);
  // Cleared so that the version checked below can only have come from the image.
  copy.SetVersion(0);
  ASSERT_EQ(PutSerialized(copy, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(BytesOf(copy), Counting(30));
  EXPECT_EQ(copy.Version(), 0x1B400000u);
}

TEST_F(KivSerialization, FieldsAreLaidOutAtEvenOffsets) {
  RecordWithDependents record({5, 3});  // fields: 30-byte data, version word, 5 bytes, 3 bytes
  const Bytes image = ImageOf(record);
  // The two structures take 6 + 5 and 6 + 3 bytes, both odd, so each gets a padding byte: 12 and
  // 10, and 80 in all. The stored size stays 5, without the padding.
  ASSERT_EQ(image.size(), 12u + 36 + 10 + 12 + 10);
  EXPECT_EQ(U16(image, 10), 4);
  EXPECT_EQ(U16(image, 58), 3) << "a 5-byte field";
  EXPECT_EQ(U32(image, 60), 5u);
  EXPECT_EQ(U16(image, 70), 4) << "takes 12 bytes: the next field follows at an even offset";
  // Field 4 holds structure 3: in a version 2 image the version word is field 2, which moves each
  // structure's field number up by one.
  EXPECT_EQ(image[76], 3);

  RecordWithDependents back({});
  ASSERT_EQ(PutSerialized(back, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(back.put, "2:5@v2 3:3@v2 ");

  KivEnigmaStringUtf16 empty(standin::Tag("nmto"), 1);  // no data block: no fields
  EXPECT_EQ(SerializedSize(empty), 12u);
  EXPECT_EQ(U16(ImageOf(empty), 10), 0);
}

TEST_F(KivSerialization, AVersionOneImageCarriesNoVersionWord) {
  RecordWithDependents writer({4}, 1);
  const Bytes image = ImageOf(writer);
  EXPECT_EQ(U16(image, 0), 1);
  // The data field (6 + 30) and the one structure (6 + 4); a version word would have added another
  // 10.
  EXPECT_EQ(U32(image, 2), 12u + 36 + 10);
  RecordWithDependents reader({}, 2);
  ASSERT_EQ(PutSerialized(reader, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(reader.put, "2:4@v1 ") << "field 2 of version 1 is the first dependent structure";
  reader.readsVersion1 = false;
  EXPECT_EQ(PutSerialized(reader, image.data(), static_cast<uint32_t>(image.size())), 0);
  EXPECT_EQ(PendingText(),
            "KivSerializableObject::PutSerialized->Stored item is not compatible with this "
            "version of Velmora Plug-Ins.");
  KivException::DiscardPending();
  KivEnigmaCache cache(KivEnigmaCache::kImagesDocument, 0, 0);
  reader.put.clear();
  EXPECT_EQ(PutSerializedToCache(reader, image.data(), static_cast<uint32_t>(image.size()), cache), 1)
      << "the cache takes older images without asking";
  EXPECT_EQ(reader.put, "2:4@v1 ");
  EXPECT_EQ(cache.ItemCount(), 1u);
}

TEST_F(KivSerialization, NewerImagesAndRefusedVersionWordsFail) {
  Measure measure(1, 0);
  Bytes image = ImageOf(measure);
  // One above the version 2 that this record writes itself.
  PutU16(image, 0, 3);
  EXPECT_EQ(PutSerialized(measure, image.data(), static_cast<uint32_t>(image.size())), 0);
  EXPECT_NE(PendingText().find("Stored item is not compatible"), std::string::npos);
  KivException::DiscardPending();

  class Picky : public Measure {
   public:
    using Measure::Measure;
    uint16_t IsVersionSupported(uint32_t version) override { return version == 0x1B400000; }
  } picky(1, 0);
  image = ImageOf(picky);
  // Offset 54 is the value in the version word's field. The image's own version stays 2, so the
  // refusal comes from IsVersionSupported, and its error id differs from the one for damaged
  // images.
  PutU32(image, 54, 0x1C000000);
  EXPECT_EQ(PutSerialized(picky, image.data(), static_cast<uint32_t>(image.size())), 0);
  EXPECT_EQ(KivException::Pending()->StringId(), 29988u);
  EXPECT_EQ(std::string(KivException::Pending()->Context()), "KivEnigmaData::PutField");
}

TEST_F(KivSerialization, DamagedImagesAreRefusedBeforeAnythingChanges) {
  Measure source(1, 0);
  Fill(source, Counting(30));
  const Bytes good = ImageOf(source);
  // Each case starts from a good 58-byte image. The size 0x7FFFFFF0 plus the data's offset of 18
  // passes the largest int32_t, so a bounds check that added them in 32 signed bits would
  // overflow.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"shorter than its header", [](Bytes& i) { i.resize(11); }},
      {"a total beyond the image", [](Bytes& i) { PutU32(i, 2, 59); }},
      {"a total shorter than the header", [](Bytes& i) { PutU32(i, 2, 4); }},
      {"one field more than it holds", [](Bytes& i) { PutU16(i, 10, 3); }},
      {"a field size beyond the image", [](Bytes& i) { PutU32(i, 14, 0x7FFFFFF0); }},
      {"a field header length beyond the image", [](Bytes& i) { PutU16(i, 8, 0xFFFF); }},
      {"cut inside the last field",
       [](Bytes& i) {
         // The total is lowered along with the bytes, so the header agrees with the image and only
         // the walk through the fields can notice: the version word needs bytes 54 to 57, and the
         // last two are gone.
         i.resize(56);
         PutU32(i, 2, 56);
       }},
  };
  for (const Case& c : cases) {
    Bytes image = good;
    c.damage(image);
    Measure target(1, 0);
    // The good image's data holds 1 to 30, never 0x77, so even one byte put before the refusal
    // would show.
    Fill(target, standin::Filled(30, 0x77));
    KivException::DiscardPending();
    EXPECT_EQ(PutSerialized(target, image.data(), static_cast<uint32_t>(image.size())), 0) << c.what;
    EXPECT_EQ(KivException::Pending() ? KivException::Pending()->StringId() : 0u, 29989u) << c.what;
    EXPECT_EQ(BytesOf(target), standin::Filled(30, 0x77)) << c.what;
    KivEnigmaCache cache(KivEnigmaCache::kImagesDocument, 0, 0);
    const uint16_t expected = image.size() < 12 ? 1 : 0;  // too short to be an image: nothing to put
    EXPECT_EQ(PutSerializedToCache(target, image.data(), static_cast<uint32_t>(image.size()), cache),
              expected)
        << c.what;
    EXPECT_FALSE(cache.HasItems()) << c.what;
  }
}

TEST_F(KivSerialization, WritingNeverRunsPastTheBuffer) {
  Measure measure(1, 0);
  Fill(measure, Counting(30));
  // One byte less than the 58 that the record needs.
  Bytes small(57, 0xCC);
  EXPECT_EQ(GetSerialized(measure, small.data(), 57, 0), 0) << "too small, size checked";
  EXPECT_EQ(small, Bytes(57, 0xCC)) << "nothing written";

  Bytes roomy(80, 0xCC);
  ASSERT_EQ(GetSerialized(measure, roomy.data(), 80, 1), 1);
  EXPECT_EQ(U32(roomy, 2), 80u) << "without the check the buffer's size is the total";
  // Still two fields: the 22 spare bytes count in the total but belong to no field.
  EXPECT_EQ(U16(roomy, 10), 2);

  // The header fits, but the data field alone runs from 12 to 48, so the call has to stop at the
  // first field.
  std::vector<uint8_t> tight(40);  // the sanitizer sees any write past it
  EXPECT_EQ(GetSerialized(measure, tight.data(), 40, 1), 0) << "a field that doesn't fit fails the call";
}

}  // namespace
