/*
 * Turns an object into a flat little-endian byte image and back. The image is a header (version,
 * total length, two header lengths, field count) followed by numbered fields, each padded to an
 * even length. Writing asks the object for fields 1, 2, 3 and so on until one has no size; sizing
 * uses the same walk, so a buffer of the size it answers fits. Reading checks the whole image and
 * its version before it clears the object, then hands over the fields in stored order until one is
 * refused.
 */
#include "library/enigma/KivSerializableObject.h"

#include <cstring>

#include "library/base/KivErrors.h"

namespace {

uint16_t ReadU16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}
uint32_t ReadU32(const uint8_t* at) {
  // Each byte is widened before its shift: a top byte of 0x80 or more, shifted by 24 as a plain
  // int, would reach the sign bit.
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}
void WriteU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void WriteU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The length a field of `size` data bytes takes in the image: its header, its data and the pad to an even
// length.
uint64_t FieldSpan(uint64_t size) {
  // Adding 1 and clearing the lowest bit rounds up to even: a header and data of 11 bytes together
  // take 12, and 12 stay 12.
  return (size + KivSerializableObject::kFieldHeaderBytes + 1) & ~uint64_t{1};
}

// One field of a stored image, as its header gives it.
struct StoredField {
  int16_t id;
  // Points into the caller's image, not to a copy, so it lasts only as long as that image.
  const uint8_t* data;
  uint32_t size;
};

// Walks the fields of a stored image after checking that every one of them lies inside it. `Valid` is false
// for a damaged image: a header that runs past the image, a total larger than the image, a field (header or
// data) that runs past the total.
class StoredImage {
 public:
  StoredImage(const void* image, uint32_t size) : image_(static_cast<const uint8_t*>(image)) {
    if (image_ == nullptr || size < KivSerializableObject::kHeaderBytes) return;
    version_ = ReadU16(image_);
    total_ = ReadU32(image_ + 2);
    fieldHeader_ = ReadU16(image_ + 8);
    count_ = ReadU16(image_ + 10);
    // A total below `size` is accepted, and the bytes after it are ignored.
    if (total_ < KivSerializableObject::kHeaderBytes || total_ > size) return;
    uint64_t offset = KivSerializableObject::kHeaderBytes;
    for (uint16_t i = 0; i < count_; ++i) {
      if (offset + KivSerializableObject::kFieldHeaderBytes > total_) return;
      const uint32_t fieldSize = ReadU32(image_ + offset + 2);
      // The sum is 64 bits wide, so a stored size of 0xFFFFFFFF can't wrap round to a small offset
      // and pass. The pad is not counted here: the last field may end the image without one.
      if (offset + fieldHeader_ + uint64_t{fieldSize} > total_) return;
      offset += FieldSpan(fieldSize);
    }
    valid_ = true;
  }

  bool Valid() const { return valid_; }
  uint16_t Version() const { return version_; }
  uint16_t Count() const { return count_; }

  // The fields in order; call only on a valid image.
  template <typename Visit>
  bool ForEachField(Visit visit) const {
    uint64_t offset = KivSerializableObject::kHeaderBytes;
    for (uint16_t i = 0; i < count_; ++i) {
      const uint32_t fieldSize = ReadU32(image_ + offset + 2);
      const StoredField field{static_cast<int16_t>(ReadU16(image_ + offset)), image_ + offset + fieldHeader_,
                              fieldSize};
      if (!visit(field)) return false;
      offset += FieldSpan(fieldSize);
    }
    return true;
  }

 private:
  const uint8_t* image_;
  bool valid_ = false;
  uint16_t version_ = 0;
  uint32_t total_ = 0;
  uint16_t fieldHeader_ = 0;
  uint16_t count_ = 0;
};

}  // namespace

// Ends at the first id without a positive size, so ids must run from 1 without gaps. The `id > 0`
// test stops the loop when the 16-bit id passes 32767 and turns negative. A sum too large for 32
// bits answers UINT32_MAX.
uint32_t SerializedSize(KivSerializableObject& object) {
  uint64_t total = KivSerializableObject::kHeaderBytes;
  const uint16_t version = object.GetSerialVersion();
  for (int16_t id = 1; id > 0; ++id) {
    const int32_t size = object.GetFieldSize(id, version);
    if (size < 1) break;
    total += FieldSpan(static_cast<uint64_t>(size));
  }
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

// Answers 0 when the buffer is null or too small, with no error raised. With `skipSizeCheck` the
// fields are not measured first and the stored total is the buffer's whole size.
uint16_t GetSerialized(KivSerializableObject& object, void* buffer, uint32_t size, uint16_t skipSizeCheck) {
  auto* out = static_cast<uint8_t*>(buffer);
  if (out == nullptr || size < KivSerializableObject::kHeaderBytes) return 0;
  uint32_t total = size;
  if (!skipSizeCheck) {
    total = SerializedSize(object);
    if (size < total) return 0;
  }
  const uint16_t version = object.GetSerialVersion();
  WriteU16(out, version);
  WriteU32(out + 2, total);
  WriteU16(out + 6, KivSerializableObject::kHeaderBytes);
  WriteU16(out + 8, KivSerializableObject::kFieldHeaderBytes);
  WriteU16(out + 10, 0);
  uint64_t offset = KivSerializableObject::kHeaderBytes;
  uint16_t count = 0;
  for (int16_t id = 1; id > 0; ++id) {
    const int32_t fieldSize = object.GetFieldSize(id, version);
    if (fieldSize < 1) break;
    const uint64_t dataStart = offset + KivSerializableObject::kFieldHeaderBytes;
    // Reached mainly when the size check was skipped; the fields before this one are already in
    // the buffer by then.
    if (dataStart + static_cast<uint64_t>(fieldSize) > size) return 0;  // it would run past the buffer
    WriteU16(out + offset, static_cast<uint16_t>(id));
    WriteU32(out + offset + 2, static_cast<uint32_t>(fieldSize));
    if (!object.GetField(id, version, out + dataStart, static_cast<uint32_t>(fieldSize))) break;
    // Counted only once its data is written, so a field that GetField refuses stays out of the
    // count and readers stop before it.
    WriteU16(out + 10, ++count);
    offset += FieldSpan(static_cast<uint64_t>(fieldSize));
  }
  return 1;
}

uint16_t PutSerialized(KivSerializableObject& object, const void* image, uint32_t size) {
  constexpr const char* kContext = "KivSerializableObject::PutSerialized";
  const StoredImage stored(image, size);
  if (!stored.Valid()) {
    KivException::Raise(KivSerialVersionError(kContext));
    return 0;
  }
  const uint16_t mine = object.GetSerialVersion();
  const uint16_t version = stored.Version();
  // With an own version of 3, a stored 4 is refused, 3 is read, and 2 is read only if the object
  // agrees.
  if (version > mine || (version < mine && !object.CanReadOlderSerialVersion(version))) {
    KivException::Raise(KivSerialVersionError(kContext));
    return 0;
  }
  // Cleared only after the checks, so a refused image leaves the object as it was. A field refused
  // later leaves it partly filled.
  object.ClearForPut();
  const bool put = stored.ForEachField([&](const StoredField& field) {
    // The field gets the stored version, not the object's own, so that it can interpret an older
    // layout.
    return object.PutField(field.id, version, field.data, field.size) != 0;
  });
  return put ? 1 : 0;
}

uint16_t PutSerializedToCache(KivSerializableObject& object, const void* image, uint32_t size,
                              KivEnigmaCache& cache) {
  constexpr const char* kContext = "KivSerializableObject::PutSerializedToCache";
  // Unlike PutSerialized, a missing or too short image counts as success here and leaves the
  // object uncleared.
  if (image == nullptr || size < KivSerializableObject::kHeaderBytes) return 1;
  const StoredImage stored(image, size);
  if (!stored.Valid() || stored.Version() > object.GetSerialVersion()) {
    KivException::Raise(KivSerialVersionError(kContext));
    return 0;
  }
  const uint16_t version = stored.Version();
  object.ClearForPut();
  const bool put = stored.ForEachField([&](const StoredField& field) {
    return object.PutFieldToCache(field.id, version, field.data, field.size, cache) != 0;
  });
  return put ? 1 : 0;
}
