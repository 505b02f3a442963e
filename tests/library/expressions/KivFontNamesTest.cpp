// Fonts across documents travel by name: mapping numbers, comparing fonts, the serialized form of a font
// field; and the small readers of document preferences.
#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/expressions/KivFont.h"
#include "standin/host/RecordBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_font_names_test {

// Checks that a font keeps its identity by name when it moves between documents that number their
// fonts differently. A number from the first document is turned into a name, as a string or a
// serialized image, and that name is looked up in the second. The document created last is the
// current one, which matters for the calls that take no document. The last test reads preference
// values out of single records instead.
class KivFontNames : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    first = &host.NewDocument();
    second = &host.NewDocument();
    second->Fonts() = {u"Arial", u"Maestro", u"Courier"};  // Arial is 3 in the first, 1 here
  }
  standin::Document* first = nullptr;
  standin::Document* second = nullptr;
};

TEST_F(KivFontNames, NumbersMapByName) {
  const KivDoc inSecond(second->Id());
  EXPECT_EQ(inSecond.MapFontFromDoc(3, first->Id()), 1);
  EXPECT_EQ(inSecond.MapFontFromDoc(2, first->Id()), 0) << "Times New Roman is not in the second";
  EXPECT_EQ(inSecond.MapFontFromDoc(0, first->Id()), 0);
  EXPECT_EQ(inSecond.MapFontFromDoc(3, second->Id()), 3) << "the same document";
  EXPECT_EQ(host.CurrentDocumentId(), second->Id()) << "the current document is put back";

  // Fonts count as the same when their names agree, so 3 and 1 match as Arial while 1 and 1 do
  // not. Font 0 matches 0 and no named font, and 9 has no name in either document, so equal
  // numbers prove nothing there.
  const struct {
    uint16_t a, b;
    uint16_t same;
  } cases[] = {{3, 1, 1}, {1, 2, 1}, {1, 1, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {9, 9, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(KivDoc::SameFontAcrossDocuments(first->Id(), c.a, c.b, second->Id()), c.same)
        << c.a << "/" << c.b;
  EXPECT_EQ(KivDoc::SameFontAcrossDocuments(first->Id(), 9, 9, first->Id()), 1) << "one document: by number";
}

TEST_F(KivFontNames, SerializedNamesComeBackAsTheTargetsNumbers) {
  const KivDoc inFirst(first->Id()), inSecond(second->Id());
  char16_t name[32] = {};
  // A null buffer asks for the size: five letters and a terminator at two bytes each make 12.
  EXPECT_EQ(inFirst.GetSerializedFontName(3, nullptr, 0), 12);
  EXPECT_EQ(inFirst.GetSerializedFontName(3, name, sizeof name), 12);
  EXPECT_EQ(std::u16string(name), u"Arial");
  EXPECT_EQ(inSecond.PutSerializedFontName(name, 12, 0x1B400000), 1);

  uint8_t none[4] = {9, 9};
  EXPECT_EQ(inFirst.GetSerializedFontName(7, nullptr, 0), 1) << "a font without a name";
  EXPECT_EQ(inFirst.GetSerializedFontName(7, none, sizeof none), 1);
  EXPECT_EQ(none[0], 0);
  EXPECT_EQ(inSecond.PutSerializedFontName(none, 1, 0x1B400000), 0);

  // The version passed with the image decides how it is read: two bytes per unit for 0x1B400000, a
  // narrow string for 0x18000000. With no terminator, the length of 7 is what ends the name.
  const char narrow[] = {'C', 'o', 'u', 'r', 'i', 'e', 'r'};  // written by an older host, unterminated
  EXPECT_EQ(inSecond.PutSerializedFontName(narrow, sizeof narrow, 0x18000000), 3);
  EXPECT_EQ(inFirst.PutSerializedFontName(narrow, sizeof narrow, 0x18000000), 0) << "not in the first";
}

TEST_F(KivFontNames, ANameTheHostDoesNotFindIsLookedForAmongTheDocumentsFonts) {
  second->Fonts().push_back(u"Bravura");
  // With the host's lookup forced to 0, the answer has to come from going through the document's
  // own font list. Bravura was appended as the fourth font, and the shortened name must not match
  // by its beginning.
  host.Intercept<FX_FontNameToNum_UTF16_t>("FX_FontNameToNum_UTF16",
                                           [](const char16_t*, uint32_t) -> uint16_t { return 0; });
  EXPECT_EQ(FX_FontNameToNum_UTF16(second->Id(), u"Bravura"), 4);
  EXPECT_EQ(FX_FontNameToNum_UTF16(second->Id(), u"Bravur"), 0);
}

TEST_F(KivFontNames, AHostWithoutNameLookupsStoresNoFont) {
  host.Hide("FX_FontNameToNum_UTF16");
  // 0xFFFF sets a missing lookup apart from 0, a name not found. The two callers below must turn
  // it into 0, or it would be stored as a font number.
  EXPECT_EQ(FX_FontNameToNum_UTF16(second->Id(), u"Arial"), 0xFFFF);
  EXPECT_EQ(KivDoc(second->Id()).PutSerializedFontName(u"Arial", 12, 0x1B400000), 0);
  EXPECT_EQ(KivDoc(second->Id()).MapFontFromDoc(3, first->Id()), 0);
}

TEST_F(KivFontNames, AFontRecordSerializesItsName) {
  host.SetCurrentDocument(first->Id());
  KivFont arial(3);
  char16_t image[16] = {};
  ASSERT_EQ(arial.GetSerializedDependentStruct(KivFont::kFontNameDependent, 2, image, sizeof image), 12);
  host.SetCurrentDocument(second->Id());
  KivFont target(1);
  // A number that is wrong on purpose, so that the 1 read afterwards must come from looking up
  // Arial in the current document.
  target.SetCmper1(9);
  ASSERT_EQ(target.PutSerializedDependentStruct(KivFont::kFontNameDependent, 2, image, 12), 1);
  EXPECT_EQ(target.Cmper1(), 1);
  KivFont none(0);
  ASSERT_EQ(none.PutSerializedDependentStruct(KivFont::kFontNameDependent, 2, image, 12), 1);
  EXPECT_EQ(none.Cmper1(), 0) << "font 0 stays 0";
  EXPECT_EQ(none.GetSerializedDependentStruct(3, 2, nullptr, 0), 0);
}

TEST_F(KivFontNames, AFontThatTookAnOlderHostsImageGivesAnImageThatReadsBack) {
  host.SetCurrentDocument(second->Id());
  KivFont maestro(2);
  maestro.SetVersion(0x18000000);  // as an older host's image leaves it
  char name[16] = {};
  ASSERT_EQ(maestro.GetSerializedDependentStruct(KivFont::kFontNameDependent, 2, name, sizeof name), 8);
  EXPECT_STREQ(name, "Maestro") << "UTF-8, as that host writes it";

  std::vector<uint8_t> image(SerializedSize(maestro));
  ASSERT_EQ(GetSerialized(maestro, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  KivFont copy(1);
  // The image carries the version, and the name is read by it; a UTF-16 name stored under this
  // older version would be misread and the font lost.
  ASSERT_EQ(PutSerialized(copy, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(copy.Version(), 0x18000000u);
  EXPECT_EQ(copy.Cmper1(), 2) << "the same font, not none";
}

TEST_F(KivFontNames, PreferenceReaders) {
  standin::Document& doc = *second;
  const auto put = [&](uint32_t tag, std::size_t offset, uint16_t word) {
    const standin::Bytes* now = standin::RecordOf(doc, tag, {0});
    standin::Records(doc).Put(tag, {0}, standin::WithWord(*now, offset, word));
  };
  put(standin::Tag("ZOfp"), 2, 75);
  put(standin::Tag("bOfp"), 10, 3);
  const KivDoc inSecond(doc.Id());
  EXPECT_EQ(inSecond.ClefChangePercent(), 75);
  EXPECT_EQ(inSecond.BeamPrefsFlag(), 1);

  // Word 0 is read the other way round: 0 means that concert pitch is shown, 1 that it is not.
  standin::Records(doc).Put(standin::Tag("GPfp"), {-2, 0}, standin::Filled(12, 0));
  EXPECT_EQ(DocumentShowsConcertPitch(), 1);
  standin::Records(doc).Put(standin::Tag("GPfp"), {-2, 0}, standin::WithWord(standin::Filled(12, 0), 0, 1));
  EXPECT_EQ(DocumentShowsConcertPitch(), 0);
  doc.Records().Drop(standin::Tag("GPfp"), standin::KeyOf(standin::Tag("GPfp"), {-2, 0}));
  EXPECT_EQ(DocumentShowsConcertPitch(), 0) << "options that can't be read";

  doc.Records().Drop(standin::Tag("ZOfp"), standin::KeyOf(standin::Tag("ZOfp"), {0}));
  EXPECT_EQ(inSecond.ClefChangePercent(), 0);
  // The message prints the tag's four characters in reverse, so ZOfp appears as pfOZ.
  EXPECT_EQ(PendingText(), "KivDoc::ClefChangePercent->Unable to load Enigma Data. EXTAG is 'pfOZ'.");
}

}  // namespace
