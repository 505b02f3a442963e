// SMuFL music fonts: the host's answer on newer hosts, the metadata file in the machine's two font folders on
// older ones; a category's new text font carried into its number expressions with their digits; a saved
// setting's settings block read on its own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/base/KivModule.h"
#include "library/expressions/KivFont.h"
#include "library/framework/KivSavedSettings.h"
#include "library/framework/KivSettingsStore.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivTextExpression.h"
#include "standin/host/Expressions.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_font_s_mu_fl_test {

namespace fs = std::filesystem;

// Checks how a font is recognised as a SMuFL font and what follows for texts written in it. The
// host version picks the path: for older hosts a metadata file is searched for under two folders
// named by environment variables, while newer hosts are asked directly. Fonts are given by number
// and resolved through the document's list, here Arial, Bravura and Petaluma as 1 to 3. A
// category's new font is then followed into the raw text of its expressions, and a saved settings
// record is read back without its header.
class KivFontSMuFLTest : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    doc = &standin::Score().Build(host);
    doc->Fonts() = {u"Arial", u"Bravura", u"Petaluma"};
  }
  void TearDown() override {
    // The version is static state of the module, so a test that lowers it would change the path
    // taken by later tests if it were not put back.
    KivModule::SetHostVersion(KivModule::kInitialHostVersion);
    RecordTest::TearDown();
  }
  static void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
  }
  static bool IsSMuFL(uint16_t number) {
    KivFont font;
    font.Set(number, 12, 0);
    return font.IsSMuFLFont();
  }

  std::u16string Raw(uint16_t block) const { return standin::RawText(*doc, standin::Tag("lbxt"), block); }

  standin::Document* doc = nullptr;
};

TEST_F(KivFontSMuFLTest, AnOlderHostLooksForTheMetadataFileInBothFolders) {
  KivModule::SetHostVersion(0x1B000000);
  const fs::path local = host.GiveFolderVariable("LOCALAPPDATA");
  const fs::path common = host.GiveFolderVariable("COMMONPROGRAMFILES");
  Touch(local / "SMuFL/Fonts/Bravura/Bravura.json");
  Touch(common / "SMuFL/Fonts/Petaluma/Petaluma.json");
  Touch(common / "SMuFL/Fonts/Arial/Arial.txt");
  EXPECT_TRUE(IsSMuFL(2)) << "in the user's folder";
  EXPECT_TRUE(IsSMuFL(3)) << "in the common folder";
  EXPECT_FALSE(IsSMuFL(1)) << "no metadata file";
  EXPECT_EQ(CallCount("FX_IsSMuFLFont"), 0u) << "an older host isn't asked";

  host.UnsetFolderVariable("LOCALAPPDATA");
  EXPECT_FALSE(IsSMuFL(2));
  EXPECT_TRUE(IsSMuFL(3));
  host.UnsetFolderVariable("COMMONPROGRAMFILES");
  EXPECT_FALSE(IsSMuFL(3)) << "both unset";
}

TEST_F(KivFontSMuFLTest, ANameThatWouldLeaveItsFolderIsRefused) {
  const fs::path local = host.GiveFolderVariable("LOCALAPPDATA");
  Touch(local / "SMuFL/Fonts/Bravura/Bravura.json");
  // Files for the refused names .. and x/y really exist, so their 0 comes from the name and not
  // from a missing file: for .. the path SMuFL/Fonts/../...json resolves to SMuFL/...json.
  Touch(local / "SMuFL/...json");
  Touch(local / "SMuFL/Fonts/x/y/x/y.json");
  const std::u16string base = local.u16string();
  EXPECT_EQ(SMuFLMetadataExists(base.c_str(), u"Bravura"), 1);
  EXPECT_EQ(SMuFLMetadataExists(base.c_str(), u".."), 0) << "it names a file outside the font's folder";
  EXPECT_EQ(SMuFLMetadataExists(base.c_str(), u"x/y"), 0);
  EXPECT_EQ(SMuFLMetadataExists(base.c_str(), u"x\\y"), 0);
  EXPECT_EQ(SMuFLMetadataExists(base.c_str(), u""), 0);
}

TEST_F(KivFontSMuFLTest, ANewerHostAnswersItselfAndTheFoldersAreNeverConsulted) {
  const fs::path local = host.GiveFolderVariable("LOCALAPPDATA");
  Touch(local / "SMuFL/Fonts/Bravura/Bravura.json");
  host.MarkSMuFLFont(u"Petaluma");
  EXPECT_TRUE(IsSMuFL(3));
  EXPECT_FALSE(IsSMuFL(2)) << "the host said no";
  host.Hide("FX_IsSMuFLFont");
  // The host function was already called above; forgetting the binding makes the next query look
  // it up again and find it hidden.
  KivHostBinding::Forget();
  EXPECT_FALSE(IsSMuFL(3)) << "a host without the question";
}

TEST_F(KivFontSMuFLTest, ACategorysNewFontIsCarriedIntoItsNumberExpressions) {
  standin::PutCategory(*doc, 9, {.type = 1, .name = u"Numbers", .fonts = {{{1, 12, 0}}}});
  // Blocks 1 and 2 meet both conditions for the update, the ^fontTxt command and the category
  // flag. Block 3 lacks the first and block 4 the second, so both must keep their text.
  standin::PutText(*doc, 1, 1, u"^fontTxt(Arial)^size(12)^nfx(0)12");
  standin::PutText(*doc, 2, 2, u"^fontTxt(Arial)^size(12)^nfx(0)7");
  standin::PutText(*doc, 3, 3, u"^font(Arial)^size(12)^nfx(0)34");
  standin::PutText(*doc, 4, 4, u"^fontTxt(Arial)^size(12)^nfx(0)56");
  const auto put = [&](int16_t number, uint16_t category) {
    standin::PutTextExpression(*doc, number, standin::TextExpression(static_cast<uint16_t>(number), category),
                               u"");
  };
  put(1, 9 | kExpressionFontFromCategory);
  put(2, 9 | kExpressionFontFromCategory);
  put(3, 9 | kExpressionFontFromCategory);  // "^font": not the category's text font
  put(4, 9);                                // its own font
  host.MarkSMuFLFont(u"Bravura");

  KivMarkingCategory category(9);
  ASSERT_EQ(category.Load(), 1);
  KivFont bravura;
  bravura.Set(2, 24, 0);
  ASSERT_EQ(category.SetTextFontAndUpdateExps(bravura), 1);
  EXPECT_EQ(category.Record().fonts[0].font, 2);
  // In a SMuFL font a digit d is written as U+E080 + d, so 12 becomes E081 E082 and 7 becomes
  // E087; going back to Arial below must reverse this.
  EXPECT_EQ(Raw(1), u"^fontTxt(Bravura)^size(24)^nfx(0)\uE081\uE082");
  EXPECT_EQ(Raw(2), u"^fontTxt(Bravura)^size(24)^nfx(0)\uE087");
  EXPECT_EQ(Raw(3), u"^font(Arial)^size(12)^nfx(0)34");
  EXPECT_EQ(Raw(4), u"^fontTxt(Arial)^size(12)^nfx(0)56");

  KivFont arial;
  arial.Set(1, 12, 0);
  ASSERT_EQ(category.SetTextFontAndUpdateExps(arial), 1);
  EXPECT_EQ(Raw(1), u"^fontTxt(Arial)^size(12)^nfx(0)12") << "back to the digits";

  KivTextExpression definition(2);
  ASSERT_EQ(definition.Load(), 1);
  // Definition 2 was loaded after the change back, so its leading commands are the Arial ones;
  // those stay, and the text behind them is replaced.
  category.SetExpressionText(definition, u"9");
  EXPECT_EQ(std::u16string(definition.Text().Text()), u"^fontTxt(Arial)^size(12)^nfx(0)9");
  EXPECT_EQ(std::u16string(definition.Text().GetPlainTextString().Text()), u"9");
}

TEST_F(KivFontSMuFLTest, OnlyOneIsOne) {
  EXPECT_TRUE(TextIsOne(u"1"));
  EXPECT_FALSE(TextIsOne(u"1 "));
  EXPECT_FALSE(TextIsOne(u"11"));
  EXPECT_FALSE(TextIsOne(u""));
  EXPECT_FALSE(TextIsOne(nullptr));
}

TEST_F(KivFontSMuFLTest, ASavedSettingsBlockIsReadWithoutItsHeader) {
  constexpr uint16_t kId = 21700;
  KivSavedSettingHeader header{};
  // The total length counts the header too: 164 - 160 leaves the 4 bytes of the block.
  header.totalLength = 160 + 4;
  header.headerLength = 160;
  uint8_t record[164] = {};
  std::memcpy(record, &header, sizeof header);
  const uint8_t block[4] = {1, 2, 3, 4};
  std::memcpy(record + 160, block, sizeof block);
  // Saved under the base number plus 2, which is how the read below finds it from kId and 2.
  ASSERT_TRUE(VLFX_SaveSettings("VLSC", kId + 2, record, sizeof record, "Save Settings"));

  uint8_t buffer[8];
  // Filling with 0xEE tells bytes that were cleared apart from bytes that were never written.
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(ReadSavedSettingPayload(kId, 2, buffer, sizeof buffer), 4) << "the shorter length";
  const uint8_t expected[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0) << "the whole size copied, zeros past the block";
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(ReadSavedSettingPayload(kId, 3, buffer, sizeof buffer), 0) << "no such saved setting";
  EXPECT_EQ(buffer[0], 0xEE) << "the buffer untouched";
}

}  // namespace
