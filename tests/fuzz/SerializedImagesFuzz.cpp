// Serialized record images (a settings image, a document's stored item) put back into records: the first
// byte of an input picks the record and the way, the rest is the image.
//   bit 0: a measure record (fixed size), or a variable-length record
//   bit 1: PutSerialized, or PutSerializedToCache (through a cross-document cache)
//   bit 2 (bits 0-1 then unread): the music-character preferences (three words and the music-character
//     record's own image within the image); what took the image must give the same image again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaVarLen.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/host/KivTag.h"
#include "library/measures/KivMeas.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr uint32_t kVariableTag = KivTag("SMOS");

uint16_t Put(KivSerializableObject& object, bool toCache, const uint8_t* image, std::size_t size) {
  const auto bytes = static_cast<uint32_t>(size);
  if (!toCache) return PutSerialized(object, image, bytes);
  KivEnigmaCache cache(kivfuzz::WorldDocument().Id(), 0, 0);
  return PutSerializedToCache(object, image, bytes, cache);
}

std::vector<uint8_t> ImageOf(KivSerializableObject& object) {
  std::vector<uint8_t> image(SerializedSize(object));
  if (!GetSerialized(object, image.data(), static_cast<uint32_t>(image.size()), 0))
    kivfuzz::Broken("preferences that took an image gave none of their own");
  return image;
}

void MusicCharacters(const uint8_t* image, std::size_t size) {
  KivMusicCharsPrefs prefs;
  if (!PutSerialized(prefs, image, static_cast<uint32_t>(size))) return;
  const std::vector<uint8_t> own = ImageOf(prefs);
  KivMusicCharsPrefs again;
  if (!PutSerialized(again, own.data(), static_cast<uint32_t>(own.size())) || ImageOf(again) != own)
    kivfuzz::Broken("the music-character preferences' own image didn't give them back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::World();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  std::size_t length = 0;
  const uint8_t* image = input.Take(input.Left(), &length);
  if (how & 4) {
    MusicCharacters(image, length);
  } else if (how & 1) {
    KivEnigmaVarLenTemplate<uint8_t, 4> record(kVariableTag, 2, -1);
    Put(record, (how & 2) != 0, image, length);
  } else {
    KivMeas measure(1, false);
    Put(measure, (how & 2) != 0, image, length);
  }
  kivfuzz::EndRun();
  return 0;
}
