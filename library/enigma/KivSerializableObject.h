// KivSerializableObject: an object that can be stored outside the document as a self-describing byte image
// (in a plug-in's settings, in a document's stored items, in a scrapbook) and rebuilt from it later.
//
// The image, all integers little-endian:
//
//   offset 0   u16  serial version of the writer (GetSerialVersion)
//          2   u32  total size of the image in bytes, header included
//          6   u16  header length: 12
//          8   u16  field-header length: 6
//         10   u16  number of fields
//         12   the fields, one after the other: u16 id (1, 2, 3 ... without gaps), u32 size (at least 1),
//              then the data; the next field starts (size + 7) & ~1 bytes after this one (an odd-sized
//              field is followed by a pad byte that readers ignore).
//
// A stored image is outside input: the readers check every field header against the image's size and refuse
// a damaged image before they change anything.
#pragma once

#include <cstdint>

class KivEnigmaCache;

class KivSerializableObject {
 public:
  static constexpr uint16_t kHeaderBytes = 12;
  static constexpr uint16_t kFieldHeaderBytes = 6;

  KivSerializableObject() = default;
  KivSerializableObject(const KivSerializableObject&) = default;
  KivSerializableObject& operator=(const KivSerializableObject&) = default;
  virtual ~KivSerializableObject() = default;

  // The version this object writes.
  virtual uint16_t GetSerialVersion() { return 2; }
  // Whether an image of an older version is accepted.
  virtual uint16_t CanReadOlderSerialVersion(uint16_t /*stored*/) { return 1; }
  // The data size of a field under a version; 0 or less: there is no such field (the list ends).
  virtual int32_t GetFieldSize(int16_t field, uint16_t version) = 0;
  // Writes the field's data (`size` bytes of room); 0 on failure.
  virtual uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) = 0;
  // Takes a field's data back; 0 on failure.
  virtual uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) = 0;
  // As PutField, also recording in the cache what it takes.
  virtual uint16_t PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data, uint32_t size,
                                   KivEnigmaCache& cache) = 0;
  // Prepares the object before fields are put.
  virtual void ClearForPut() = 0;
};

// A size that the serialization calls give as a signed number (a dependent structure's room or length), as
// a byte count: none below 0.
inline uint32_t KivDependentBytes(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// Whether a stored item names no record: nothing, or the one zero byte that an item of no record is.
inline bool KivItemNamesNothing(const void* item, uint32_t size) {
  return item == nullptr || size == 0 || (size == 1 && *static_cast<const uint8_t*>(item) == 0);
}

// The size that GetSerialized needs (12 for an object without fields).
uint32_t SerializedSize(KivSerializableObject& object);

// Writes the image into the buffer. With the size check (skipSizeCheck 0) a buffer smaller than the image
// gets nothing and the answer is 0; with skipSizeCheck the buffer's size is written as the image's total,
// and a field that doesn't fit the buffer fails the call (0) instead of being written past it. A field that
// cannot be produced ends the image there (answer 1).
uint16_t GetSerialized(KivSerializableObject& object, void* buffer, uint32_t size, uint16_t skipSizeCheck);

// Puts an image of `size` bytes back into the object: 1, or 0 with an error pending when its version is
// newer than the object's, older and refused, the image is damaged (a total, a field count or a field that
// runs past the image), or a field cannot be put (the fields before it stay put).
uint16_t PutSerialized(KivSerializableObject& object, const void* image, uint32_t size);

// As PutSerialized through PutFieldToCache; an image shorter than its header puts nothing and answers 1, and
// an older image is taken without asking the object.
uint16_t PutSerializedToCache(KivSerializableObject& object, const void* image, uint32_t size,
                              KivEnigmaCache& cache);
