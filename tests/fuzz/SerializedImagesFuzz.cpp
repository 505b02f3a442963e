// Serialized record images (a settings image, a document's stored item) put back into records: the first
// byte of an input picks the record and the way, the rest is the image.
//   bit 0: a measure record (fixed size), or a variable-length record
//   bit 1: PutSerialized, or PutSerializedToCache (through a cross-document cache)
//   bit 2 (bits 0-1 then unread): the music-character preferences (three words and the music-character
//     record's own image within the image); what took the image must give the same image again.
//   bit 3 (the others then unread but bits 4-7): a document option, bits 4-7 picking which: 0 and 1 the
//     score's or the parts' page format, 2 to 4 the chord, time-signature or barline options, 5 the lyric
//     preferences (each must give its own image back the same), 6 the smart-shape preferences with their
//     custom lines, 7 the multimeasure-rest preferences with their shape, 8 and above the file information
//     with its texts and the score's name (put and committed into the document, which is put back
//     afterwards; the file information's texts, read again, must give the texts of its own image).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaVarLen.h"
#include "library/enigma/KivOptionPrefs.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/host/KivTag.h"
#include "library/measures/KivFileInfo.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMultiMeasRestPrefs.h"
#include "library/shapes/KivSmartShapePrefs.h"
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

// An option that took the image must give its own image, and that image the same option again.
template <typename Option>
void OwnImage(Option& option, const uint8_t* image, std::size_t size) {
  if (!PutSerialized(option, image, static_cast<uint32_t>(size))) return;
  const std::vector<uint8_t> own = ImageOf(option);
  Option again = option;
  if (!PutSerialized(again, own.data(), static_cast<uint32_t>(own.size())) || ImageOf(again) != own)
    kivfuzz::Broken("a document option's own image didn't give it back");
}

void FileInformation(const uint8_t* image, std::size_t size);

void DocumentOption(uint8_t which, const uint8_t* image, std::size_t size) {
  switch (which) {
    case 0:
    case 1: {
      KivPageFormatPrefs format(which);
      OwnImage(format, image, size);
      break;
    }
    case 2: {
      KivChordPrefs chords;
      OwnImage(chords, image, size);
      break;
    }
    case 3: {
      KivTimeSigPrefs times;
      OwnImage(times, image, size);
      break;
    }
    case 4: {
      KivBarlinePrefs barlines;
      OwnImage(barlines, image, size);
      break;
    }
    case 5: {
      KivLyricPrefs lyrics;
      Put(lyrics, false, image, size);
      break;
    }
    case 6: {
      kivfuzz::WorldEdit edit;
      KivSmartShapePrefs prefs;
      prefs.PutAndCommitSerialized(image, static_cast<uint32_t>(size), 1, 1, 0, nullptr, 0, 0xFFFF, 0);
      break;
    }
    case 7: {
      kivfuzz::WorldEdit edit;
      KivMultiMeasRestPrefs prefs;
      prefs.PutAndCommitSerialized(image, static_cast<uint32_t>(size), 1, 1, 0, nullptr, 0, 0xFFFF, 0);
      break;
    }
    default:
      FileInformation(image, size);
  }
}

void FileInformation(const uint8_t* image, std::size_t size) {
  kivfuzz::WorldEdit edit;
  KivFileInfo info;
  if (!PutSerialized(info, image, static_cast<uint32_t>(size)) || !info.Save()) return;
  KivFileInfo saved;
  if (!saved.Load()) return;
  for (int n = 0; n < KivFileInfo::kTexts; ++n) {
    if (saved.Text(n).Text() != info.Text(n).Text())
      kivfuzz::Broken("a saved text of the file information isn't the text it took");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::World();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  std::size_t length = 0;
  const uint8_t* image = input.Take(input.Left(), &length);
  if (how & 8) {
    DocumentOption(static_cast<uint8_t>(how >> 4), image, length);
  } else if (how & 4) {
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
