// File information: the header and the seven texts read (the older header converted, its texts widened),
// carried in a serialized image with the score's name, and put into another document, where only the texts
// (and the score's name) are written, all or nothing; the header is never created or deleted.
#include "library/measures/KivFileInfo.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/enigma/KivStaffView.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_file_info_test {

using standin::Bytes;
using standin::Tag;

constexpr uint32_t kHeader = Tag("EHOS");
constexpr uint32_t kText = Tag("ifxt");

class KivFileInfoTest : public kivtest::RecordTest {
 protected:
  void TearDown() override {
    KivModule::SetHostVersion(KivModule::kInitialHostVersion);
    RecordTest::TearDown();
  }
  static void PutTexts(standin::Document& doc, const std::vector<std::u16string>& texts) {
    for (std::size_t n = 0; n < texts.size(); ++n)
      standin::Records(doc).Put(kText, {static_cast<int16_t>(n + 1)}, standin::TextUnits(texts[n]));
  }
  static std::u16string TextOf(const standin::Document& doc, int16_t n) {
    const Bytes* units = standin::RecordOf(doc, kText, {n});
    if (units == nullptr) return u"(none)";
    std::u16string text;
    for (std::size_t at = 0; at + 1 < units->size(); at += 2) {
      const auto unit = static_cast<char16_t>((*units)[at] | (*units)[at + 1] << 8);
      if (unit == 0) break;
      text.push_back(unit);
    }
    return text;
  }
  // The source's file information as a stored image.
  Bytes StoredImage() {
    host.SetCurrentDocument(source.Id());
    KivFileInfo info;
    EXPECT_EQ(info.Load(), 1);
    Bytes image(SerializedSize(info));
    EXPECT_EQ(GetSerialized(info, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
    return image;
  }
  uint16_t Paste(const Bytes& image) {
    host.SetCurrentDocument(target.Id());
    KivFileInfo info;
    return info.PutAndCommitSerialized(image.data(), static_cast<uint32_t>(image.size()), 0, 1, 0, nullptr, 0,
                                       0xFFFF, 0);
  }

  standin::Document& source = host.NewDocument();
  standin::Document& target = host.NewDocument();
};

TEST_F(KivFileInfoTest, PastedTheTextsAreRewrittenAndTheHeaderStays) {
  standin::Records(source).Put(kHeader, {1, 0}, standin::Filled(457, 1));
  standin::Records(target).Put(kHeader, {1, 0}, standin::Filled(457, 2));
  PutTexts(source, {u"Symphony", u"", u"Composer", u"(c) 2026", u"", u"Notes"});  // no seventh
  PutTexts(target, {u"Old title", u"Sub", u"", u"", u"x", u"", u"seven"});
  const Bytes image = StoredImage();
  ASSERT_EQ(Paste(image), 1) << PendingText();
  const std::u16string expected[] = {u"Symphony", u"", u"Composer", u"(c) 2026", u"", u"Notes", u""};
  for (int16_t n = 1; n <= 7; ++n) EXPECT_EQ(TextOf(target, n), expected[n - 1]) << "text " << n;
  EXPECT_EQ(kivtest::Stored(target, kHeader, {1, 0}), standin::Filled(457, 2)) << "the header is the host's";
  EXPECT_FALSE(KivException::IsPending());

  // The score's name went into a name text block of the target's score, which an older host reads.
  KivModule::SetHostVersion(0x12000000);
  KivScoreView score;
  ASSERT_EQ(score.Load(), 1);
  EXPECT_NE(score.Record().nameTextBlock, 0);
  EXPECT_EQ(std::u16string(score.NameText().Text()), u"Score");
}

TEST_F(KivFileInfoTest, TheImageCarriesTheTextsAndTheScoresName) {
  standin::Records(source).Put(kHeader, {1, 0}, standin::Filled(457, 1));
  PutTexts(source, {u"Title"});
  const Bytes image = StoredImage();
  // Fields: header, version, seven texts, the name: a missing text and a score without a name are one zero
  // unit each.
  struct Field {
    uint16_t id;
    uint32_t size;
  };
  std::vector<Field> fields;
  for (std::size_t at = 12; at + 6 <= image.size();) {
    Field field{static_cast<uint16_t>(image[at] | image[at + 1] << 8), 0};
    std::memcpy(&field.size, image.data() + at + 2, 4);
    fields.push_back(field);
    at += 6 + ((field.size + 1) & ~1u);
  }
  ASSERT_EQ(fields.size(), 10u);
  EXPECT_EQ(fields[0].size, 457u);
  EXPECT_EQ(fields[2].size, 12u) << "\"Title\" and its terminator";
  for (int n = 3; n < 9; ++n) EXPECT_EQ(fields[n].size, 2u) << "field " << n + 1;
  EXPECT_EQ(fields[9].size, 12u) << "\"Score\", the host's name of the score";

  // On an older host the name is the score's name block: an empty one is one zero unit.
  KivModule::SetHostVersion(0x12000000);
  standin::PutText(source, 8, 8, u"");
  standin::Records(source).Put(Tag("Dpto"), {0, 0}, standin::WithWord(standin::Filled(12, 0), 0, 8));
  KivFileInfo older;
  host.SetCurrentDocument(source.Id());
  EXPECT_EQ(older.GetSerializedDependentStruct(KivFileInfo::kScoreNameDependent, 2, nullptr, 0), 2);

  // An image of the first serial version is refused.
  Bytes old = image;
  old[0] = 1;
  KivFileInfo info;
  EXPECT_EQ(PutSerialized(info, old.data(), static_cast<uint32_t>(old.size())), 0);
  EXPECT_TRUE(KivException::IsPending());
}

TEST_F(KivFileInfoTest, AnOlderHostsHeaderIsWidened) {
  KivModule::SetHostVersion(0x19200000);
  kivtest::LeavesUnsoundDocuments("an older host's header, of the size that host kept, in the stand-in's document");
  EDTFileHeader2014 old{};
  std::memcpy(old.blocks[0].text, "Caf\xc3\xa9", 5);
  std::memset(old.blocks[1].text, 'x', sizeof old.blocks[1].text);  // all 33 bytes, no terminator
  old.blocks[2].rest[0] = 7;
  old.rest[99] = 9;
  host.SetCurrentDocument(source.Id());
  standin::WriteRecord(source.Records(), kHeader, {1, -1, 0}, old);
  KivFileInfo info;
  ASSERT_EQ(info.Load(), 1);
  EXPECT_EQ(std::u16string(info.Record().blocks[0].text, 4), u"Café");
  EXPECT_EQ(info.Record().blocks[0].text[4], 0);
  EXPECT_EQ(std::u16string(info.Record().blocks[1].text, 33), std::u16string(33, u'x'));
  EXPECT_EQ(info.Record().blocks[2].rest[0], 7);
  EXPECT_EQ(info.Record().rest[99], 9);
  EXPECT_EQ(info.IsLoaded(), 1);
}

TEST_F(KivFileInfoTest, TheHeaderIsNeverMadeOrDeletedAndAFailedSaveTakesItsTextsBack) {
  host.SetCurrentDocument(target.Id());
  KivFileInfo info;
  EXPECT_EQ(info.Create(), 0);
  EXPECT_NE(PendingText().find("Header cannot be created."), std::string::npos);
  KivException::DiscardPending();
  EXPECT_EQ(info.Delete(), 0);
  EXPECT_NE(PendingText().find("Header cannot be deleted."), std::string::npos);
  KivException::DiscardPending();

  PutTexts(target, {u"One", u"Two", u"Three"});
  for (int16_t n = 1; n <= 7; ++n) info.Text(n - 1).SetText(u"new");
  host.ArmFailure("FX_CreateEData", 2);  // the fifth text, the second that doesn't exist yet
  EXPECT_EQ(info.Save(), 0);
  EXPECT_TRUE(KivException::IsPending());
  EXPECT_EQ(TextOf(target, 1), u"One");
  EXPECT_EQ(TextOf(target, 3), u"Three");
  EXPECT_EQ(TextOf(target, 4), u"(none)");
}

TEST_F(KivFileInfoTest, NarrowTextsWidenIntoAFixedNumberOfUnits) {
  struct Case {
    const char* text;
    uint64_t n;
    std::u16string units;
  };
  const Case cases[] = {
      {"Score", 3, u"Sco"},                           // cut, no terminator
      {"Score", 7, std::u16string(u"Score\0\0", 7)},  // the rest zeros
      {"\xc3\xa9t\xc3\xa9", 3, u"été"},               // UTF-8
      {"\xe9t\xe9", 4, std::u16string(u"été\0", 4)},  // not UTF-8: the ANSI code page
      {nullptr, 2, std::u16string(2, u'\0')},
  };
  for (const Case& c : cases) {
    std::u16string out(c.n, u'#');
    CopyAnsiToUtf16(out.data(), c.text, c.n);
    EXPECT_EQ(out, c.units) << (c.text ? c.text : "(none)");
  }
}

}  // namespace
