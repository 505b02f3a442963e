// What the host measures of text in a font, as KivFont reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/entries/KivFont.h"
#include "standin/host/Host.h"

namespace {

class KivFontTest : public testing::Test {
 protected:
  void SetUp() override {
    // The host's metrics record: the width at 40 is 2.5 per character; the four bounds at 48 to 72 are
    // given by the test.
    host.Intercept<FX_GetTextMetrics_UTF16_t>(
        "FX_GetTextMetrics_UTF16",
        [this](const char16_t* text, void* font, uint32_t length, double size, void* metrics, uint32_t) {
          // Keeps a copy, so a test can compare the texts and their order after the call. The
          // length counts UTF-16 units.
          measured.emplace_back(text, length);
          EXPECT_EQ(size, 100.0);
          EXPECT_NE(font, nullptr);
          const double width = 2.5 * length;
          std::memcpy(static_cast<uint8_t*>(metrics) + 40, &width, sizeof width);
          // Read from the member at each call, so a test can change the bounds before it measures.
          std::memcpy(static_cast<uint8_t*>(metrics) + 48, bounds, sizeof bounds);
        });
    host.NewDocument();
  }

  standin::Host host;
  std::vector<std::u16string> measured;
  double bounds[4] = {1.5, -1.5, 2.4, -2.6};
};

TEST_F(KivFontTest, TheWidestLineIsMeasuredLineByLine) {
  KivFont font(3);
  // A carriage return separates the lines: "ab" gives 5 and "abcd" gives 10, and the larger one is
  // the result.
  EXPECT_EQ(font.WidestLineWidth(u"ab\rabcd"), 10);
  EXPECT_EQ(measured, (std::vector<std::u16string>{u"ab", u"abcd"}));
  EXPECT_EQ(font.WidestLineWidth(u"abc"), 8) << "7.5 rounds up";
  measured.clear();
  EXPECT_EQ(font.WidestLineWidth(u""), 0);
  EXPECT_TRUE(measured.empty());
}

TEST_F(KivFontTest, ACharacterBeyondTheBasicPlaneIsMeasuredAsASurrogatePair) {
  KivFont font(3);
  int32_t rectangle[4] = {};
  font.CodePointBounds(rectangle, 0x10000);
  // 0x10000 is the first code point that needs two units: taking off 0x10000 leaves 0, so the
  // halves are the bare bases 0xD800 and 0xDC00.
  EXPECT_EQ(measured, std::vector<std::u16string>{std::u16string({0xD800, 0xDC00})});
  // Each bound goes to the nearest integer, halves away from zero: 1.5 to 2, -1.5 to -2, 2.4 to 2,
  // -2.6 to -3.
  EXPECT_EQ(std::vector<int32_t>(rectangle, rectangle + 4), (std::vector<int32_t>{2, -2, 2, -3}));
  measured.clear();
  font.CodePointBounds(rectangle, 0x41);
  EXPECT_EQ(measured, std::vector<std::u16string>{u"A"});
}

}  // namespace
