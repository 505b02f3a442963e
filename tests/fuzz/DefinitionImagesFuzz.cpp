// Serialized images of custom line definitions, articulation definitions, marking categories and expression
// definitions (a settings image, a document's stored item), whose dependent structures (cap and symbol
// shapes, the line's texts, the text block, enclosure, shape and category of an expression, fonts by name)
// find or make records in the document. The first byte of an input picks the definition and the way, the
// rest is the image:
//   bits 3-4: 1 a marking category, 2 a text expression definition, 3 a shape expression definition;
//     0 as bit 0 says: a custom line definition, or an articulation definition
//   bit 5 (bits 3-4 then unread): as bit 0 says, a clef definition (with its shape and font), or a font:
//     with bit 1 clear the rest is a font's image, put into font 1, whose own image must then give the
//     same font back; with bit 1 set the rest is the name (UTF-16, any length) that the document gives font
//     2, whose serialized name must find the first font of the name it carries (the name as the host reports
//     it: up to a 0 unit; read back up to 256 units); the name's bytes are also read as a name of an older
//     host.
//   bit 6 (bits 0 and 3-5 then unread): a staff style, with its name texts, fret instrument, name positions,
//     shape notes and their attributes, drum staff and font.
//   bit 7 (the others then unread but bits 0-2): a metatool, bits 0-2 picking the tool (articulation,
//     clef, expression, key signature, smart shape, staff style, time signature, tuplet), with the item it
//     carries: put over key 3 and committed; read again, one whose item is there must be the same as the
//     one committed, both ways, and give its image.
//   bit 1 clear: PutSerialized into a new definition; with bit 2 it is then committed, compared with itself
//     loaded, and its image made again.
//   bit 1 set: PutSerializedToCache into a cache of stored images, under a number, then copied from there
//     into the document with what it refers to (bit 2: always as new records, else matched against the
//     document's first), and the copy compared with the cached definition.
// The document holds a shape, a custom-line text and a marking category that an image may match; whatever a
// run writes, the document is put back after it.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "library/shapes/KivCustomLineDefinition.h"
#include "library/expressions/KivFont.h"
#include "library/shapes/KivMetatool.h"
#include "library/enigma/KivDoc.h"
#include "library/measures/KivClef.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivRawText.h"
#include "library/measures/KivShapeExpression.h"
#include "library/measures/KivStaffStyle.h"
#include "library/measures/KivTextExpression.h"
#include "standin/host/Expressions.h"
#include "standin/host/RecordStore.h"
#include "standin/host/Shapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

// Shape 1, custom-line text 1 and marking category 11, made once.
void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  standin::Document& document = kivfuzz::WorldDocument();
  standin::PutShape(document, 1, standin::ShapeData({{3, 0, 1, 2}}, {{4.0, 1, 1}}, 0x21));
  document.Records().Put(KivRawText::kCustomLineTag, standin::RecordKey{1, -1, 0},
                         standin::TextUnits(u"cresc."));
  standin::PutCategory(document, 11, {.type = 4, .name = u"Tempo", .fonts = {{{3, 12, 0}}}, .flags = 1});
}

// The number an image is cached under.
constexpr int16_t kCachedNumber = 7;

template <typename Definition>
void Put(const uint8_t* image, uint32_t size, bool commit) {
  Definition definition;
  if (!PutSerialized(definition, image, size) || !commit || !definition.Commit()) return;
  Definition loaded(static_cast<int16_t>(definition.Cmper1()));
  if (loaded.Load()) {
    KivEnigmaCache cache(kivfuzz::WorldDocument().Id(), 0, 0);
    definition.IsSame(loaded, cache);
  }
  std::vector<uint8_t> again(SerializedSize(definition));
  GetSerialized(definition, again.data(), static_cast<uint32_t>(again.size()), 0);
}

template <typename Definition>
void PutToCacheAndCopy(const uint8_t* image, uint32_t size, bool forceNew) {
  KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
  Definition cached(kCachedNumber);
  if (!PutSerializedToCache(cached, image, size, images)) return;
  Definition copy, source(kCachedNumber);
  if (!copy.CopyWithDependents(source, images, forceNew ? 1 : 0, 1, 0)) return;
  Definition fromCache(kCachedNumber);
  if (!fromCache.LoadFromCache(images, nullptr, nullptr)) return;
  copy.IsSame(fromCache, images);
  copy.IsSameExact(fromCache, images);
}

// A font's image put into font 1: its name, when the document has a font of that name, gives that font.
void FontImage(const uint8_t* image, uint32_t size) {
  KivFont font(1);
  if (!PutSerialized(font, image, size)) return;
  std::vector<uint8_t> again(SerializedSize(font));
  if (!GetSerialized(font, again.data(), static_cast<uint32_t>(again.size()), 0))
    kivfuzz::Broken("a font gave no serialized image");
  KivFont copy(1);
  if (!PutSerialized(copy, again.data(), static_cast<uint32_t>(again.size())))
    kivfuzz::Broken("a font's own image was refused");
  if (font.Cmper1() != 0 && copy.Cmper1() != font.Cmper1())
    kivfuzz::Broken("a font's own image didn't give the font back");
}

// The document's font 2 gets the name; its serialized name finds the first font of the name it carries.
void FontName(const uint8_t* bytes, std::size_t size) {
  std::vector<std::u16string>& fonts = kivfuzz::WorldDocument().Fonts();
  const std::vector<std::u16string> kept = fonts;
  std::u16string name(size / 2, u'\0');
  if (!name.empty()) std::memcpy(name.data(), bytes, 2 * name.size());
  fonts = {u"Arial", name, u"Maestro"};
  const KivDoc document(kivfuzz::WorldDocument().Id());
  const int32_t needed = document.GetSerializedFontName(2, nullptr, 0);
  std::vector<uint8_t> image(static_cast<std::size_t>(needed > 0 ? needed : 0) + 8, 0xEE);
  if (document.GetSerializedFontName(2, image.data(), needed) != needed)
    kivfuzz::Broken("a font's serialized name has a changing size");
  for (std::size_t i = static_cast<std::size_t>(needed); i < image.size(); ++i)
    if (image[i] != 0xEE) kivfuzz::Broken("a font's serialized name was written past its size");
  std::u16string shown = name.substr(0, name.find(u'\0'));
  // A serialized name is read up to its first 512 bytes.
  shown.resize(std::min<std::size_t>(shown.size(), 256));
  const uint16_t found = document.PutSerializedFontName(image.data(), needed, 0x19000000);
  // The host's font of that name; when it knows none, the first font whose name, as the host reports it (up
  // to a 0 unit), is that.
  uint16_t expected = 0;
  for (std::size_t i = 0; i < fonts.size() && expected == 0 && !shown.empty(); ++i)
    if (fonts[i] == shown) expected = static_cast<uint16_t>(i + 1);
  for (std::size_t i = 0; i < fonts.size() && expected == 0 && !shown.empty(); ++i)
    if (fonts[i].substr(0, fonts[i].find(u'\0')) == shown) expected = static_cast<uint16_t>(i + 1);
  if (found != expected) kivfuzz::Broken("a font's serialized name didn't find the font of that name");
  document.PutSerializedFontName(bytes, static_cast<int32_t>(size), 0x18000000);
  fonts = kept;
}

template <typename Definition>
void Run(const uint8_t* image, uint32_t size, uint8_t how) {
  if (how & 2)
    PutToCacheAndCopy<Definition>(image, size, (how & 4) != 0);
  else
    Put<Definition>(image, size, (how & 4) != 0);
}

template <typename Tool>
void Metatool(const uint8_t* image, uint32_t size) {
  Tool tool(3);
  if (!tool.PutAndCommitSerialized(image, size, 1, 1, 1, nullptr, 0, 0xFFFF, 0)) return;
  Tool loaded(3);
  uint16_t declined = 0;
  const uint32_t needed = loaded.LoadAndGetSerialized(nullptr, 0, 0, &declined);
  if (declined || needed == 0) return;
  std::vector<uint8_t> again(needed);
  loaded.Reset(0);
  if (loaded.LoadAndGetSerialized(again.data(), needed, 0, nullptr) != needed)
    kivfuzz::Broken("a metatool's image changed its size");
  KivEnigmaCache cache(kivfuzz::WorldDocument().Id(), 0, 0);
  if (!tool.IsSame(loaded, cache) || !loaded.IsSame(tool, cache))
    kivfuzz::Broken("a committed metatool was not the same as itself read again");
}

void RunMetatool(uint8_t which, const uint8_t* image, uint32_t size) {
  switch (which & 7) {
    case 0:
      return Metatool<KivArticulationMetatool>(image, size);
    case 1:
      return Metatool<KivClefMetatool>(image, size);
    case 2:
      return Metatool<KivExpressionMetatool>(image, size);
    case 3:
      return Metatool<KivKeySigMetatool>(image, size);
    case 4:
      return Metatool<KivSmartShapeMetatool>(image, size);
    case 5:
      return Metatool<KivStaffStyleMetatool>(image, size);
    case 6:
      return Metatool<KivTimeSigMetatool>(image, size);
    default:
      return Metatool<KivTupletMetatool>(image, size);
  }
}

void RunOne(uint8_t how, const uint8_t* image, std::size_t length) {
  const auto bytes = static_cast<uint32_t>(length);
  if (how & 128) {
    RunMetatool(how, image, bytes);
    return;
  }
  if (how & 64) {
    Run<KivStaffStyle>(image, bytes, how);
    return;
  }
  if (how & 32) {
    if (!(how & 1))
      Run<KivClef>(image, bytes, how);
    else if (how & 2)
      FontName(image, length);
    else
      FontImage(image, bytes);
    return;
  }
  switch ((how >> 3) & 3) {
    case 1:
      Run<KivMarkingCategory>(image, bytes, how);
      break;
    case 2:
      Run<KivTextExpression>(image, bytes, how);
      break;
    case 3:
      Run<KivShapeExpression>(image, bytes, how);
      break;
    default:
      if (how & 1)
        Run<KivArticulationDefinition>(image, bytes, how);
      else
        Run<KivCustomLineDefinition>(image, bytes, how);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  std::size_t length = 0;
  const uint8_t* image = input.Take(input.Left(), &length);
  {
    kivfuzz::WorldEdit edit;
    RunOne(how, image, length);
  }
  kivfuzz::EndRun();
  return 0;
}
