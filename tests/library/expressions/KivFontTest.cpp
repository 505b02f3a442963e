// What the host measures of text in a font, as KivFont reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivException.h"
#include "library/expressions/KivFont.h"
#include "library/measures/KivText.h"
#include "standin/host/Host.h"
#include "standin/host/User.h"

namespace kiv_font_test {

// Checks what a font takes from its host: text widths and bounds, names, the dialog, and the
// command strings built from it. The first fixture replaces the host's metrics call with one that
// notes the measured text and returns chosen numbers, so rounding and line splitting can be
// checked exactly. The second keeps the host's own answers and works on the fonts of a document.
// Errors stay pending outside the font, so tests that provoke one discard it before they end.
class KivFontTest : public testing::Test {
 protected:
  void SetUp() override {
    // The host's metrics record: the width at 40 is 2.5 per character; the four bounds at 48 to 72 are
    // given by the test.
    host.Intercept<FX_GetTextMetrics_UTF16_t>(
        "FX_GetTextMetrics_UTF16",
        [this](const char16_t* text, void* font, uint32_t length, double size, void* metrics, uint32_t) {
          measured.emplace_back(text, length);
          EXPECT_EQ(size, 100.0);
          EXPECT_NE(font, nullptr);
          const double width = 2.5 * length;
          std::memcpy(static_cast<uint8_t*>(metrics) + 40, &width, sizeof width);
          std::memcpy(static_cast<uint8_t*>(metrics) + 48, bounds, sizeof bounds);
        });
    host.NewDocument();
  }

  standin::Host host;
  std::vector<std::u16string> measured;
  // Chosen to show rounding to the nearest whole number with halves going away from zero: 1.5
  // gives 2, -1.5 gives -2, 2.4 gives 2 and -2.6 gives -3.
  double bounds[4] = {1.5, -1.5, 2.4, -2.6};
};

TEST_F(KivFontTest, TheWidestLineIsMeasuredLineByLine) {
  KivFont font(3);
  // The carriage return splits the text and is not measured itself: 2 and 4 characters at 2.5 give
  // 5 and 10, and the larger is the answer.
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
  // 0x10000 is the first code point that needs two units. Less 0x10000 it leaves 0, so both halves
  // are the lowest of their range, D800 and DC00.
  EXPECT_EQ(measured, std::vector<std::u16string>{std::u16string({0xD800, 0xDC00})});
  EXPECT_EQ(std::vector<int32_t>(rectangle, rectangle + 4), (std::vector<int32_t>{2, -2, 2, -3}));
  measured.clear();
  font.CodePointBounds(rectangle, 0x41);
  EXPECT_EQ(measured, std::vector<std::u16string>{u"A"});
}

// A document is created because a font number has a meaning only within a document's font list.
class KivFontInDocument : public testing::Test {
 protected:
  void SetUp() override { host.NewDocument(); }
  standin::Host host;
};

// The fixed size is not counted as a style: it stands before them, and the dots appear when a
// second style is set as well.
TEST_F(KivFontInDocument, ADescriptionNamesTheSizeTheFixedSizeAndTheFirstStyle) {
  struct Case {
    uint16_t effects;
    const char16_t* expected;
  } cases[] = {
      {kFontEffectBold | kFontEffectItalic, u"Times 14 bold,..."},
      {kFontEffectFixedSize | kFontEffectUnderline, u"Times 14 fixed underline"},
      {kFontEffectStrikeout, u"Times 14 strikeout"},
      {kFontEffectItalic | kFontEffectStrikeout | kFontEffectFixedSize, u"Times 14 fixed italic,..."},
      {0, u"Times 14"},
  };
  KivFont font;
  char16_t out[KivFont::kDescriptionUnits];
  for (const Case& c : cases) {
    font.Set(2, 14, c.effects);
    EXPECT_EQ(std::u16string(font.Describe(u"Times", out)), c.expected) << c.effects;
  }
  // A name that leaves no room for the size is the description alone, cut to 1023 units; words that no
  // longer fit are left out.
  const std::u16string longName(1020, u'n');
  EXPECT_EQ(std::u16string(font.Describe(longName.c_str(), out)), longName);
  const std::u16string longer(1030, u'n');
  EXPECT_EQ(std::u16string(font.Describe(longer.c_str(), out)), longer.substr(0, 1023));
  font.Set(2, 14, kFontEffectFixedSize | kFontEffectBold | kFontEffectItalic);
  // 1006 units plus " 14", " fixed" and " bold" make 1020. The dots for the second style would
  // need 4 more, one past the limit of 1023, so they are left out although italic is set.
  const std::u16string name(1006, u'n');
  EXPECT_EQ(std::u16string(font.Describe(name.c_str(), out)), name + u" 14 fixed bold");
}

TEST_F(KivFontInDocument, FontNamesAreAskedInTheFontsDocument) {
  const uint16_t first = FX_GetCurrentEnigmaDocument();
  standin::Document& other = host.NewDocument();
  other.Fonts() = {u"Petrucci", u"Garamond"};
  // Creating a document makes it current, so the first is selected again; otherwise the lookups
  // below would not show that KivDoc asks its own document.
  FX_SetCurrentEnigmaDocument(first);
  char16_t name[KivFont::kNameUnits];
  EXPECT_EQ(KivDoc(other.Id()).FontNumToName(2, name), 1);
  EXPECT_EQ(std::u16string(name), u"Garamond");
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), first) << "the current document is put back";
  EXPECT_EQ(KivDoc(other.Id()).FontNumToName(9, name), 0);
  EXPECT_EQ(name[0], 0);
  KivFont font;
  font.Set(2, 12, 0);
  EXPECT_EQ(std::u16string(font.Name(name)), u"Times New Roman") << "a record of the current document";
}

TEST_F(KivFontInDocument, AFontWithoutANameIsNotWrittenAsCommands) {
  KivFont font;
  font.Set(3, 10, 0);
  std::u16string text;
  EXPECT_EQ(font.BuildFontInserts(u"^fontTxt", text), 1);
  EXPECT_EQ(text, u"^fontTxt(Arial)^size(10)^nfx(0)");
  EXPECT_FALSE(KivException::IsPending());
  font.Set(9, 10, 0);  // the document has no font 9
  text.clear();
  EXPECT_EQ(font.BuildFontInserts(u"^fontTxt", text), 0);
  ASSERT_TRUE(KivException::IsPending()) << "the failure is told, not written as an empty name";
  EXPECT_EQ(KivException::Pending()->StringId(), 29998u);
  KivException::DiscardPending();
}

TEST_F(KivFontInDocument, ALeadingFontIsReplacedOnlyWhenItDiffers) {
  KivText text(u"^font(Times New Roman)^size(12)^nfx(0)3");
  KivFont font;
  font.Set(2, 12, 0);
  // Name, size and effects all agree with the leading commands, so the answer is 0 and the text is
  // left alone.
  EXPECT_EQ(text.ReplaceLeadingFont(font), 0);
  EXPECT_EQ(text.Text(), u"^font(Times New Roman)^size(12)^nfx(0)3");
  font.Set(3, 10, kFontEffectFixedSize);
  EXPECT_EQ(text.ReplaceLeadingFont(font), 1);
  EXPECT_EQ(text.Text(), u"^font(Arial)^size(10)^nfx(64)3") << "the old commands are replaced";
  // Font 0 is written as Font0,0 rather than by a name, and a text without leading commands gets
  // them put in front.
  font.Set(0, 9, 1);
  KivText plain(u"7");
  EXPECT_EQ(plain.ReplaceLeadingFont(font), 1);
  EXPECT_EQ(plain.Text(), u"^font(Font0,0)^size(9)^nfx(1)7");
}

TEST_F(KivFontInDocument, TheFontDialogIsOneUndoableStepKeptOnlyWhenConfirmed) {
  KivFont font;
  font.Set(2, 12, 0);
  // The callback plays the user: it edits the font in the request, and its return value stands for
  // confirming (1) or cancelling (0).
  host.TheUser().OnFontDialog([](standin::FontRequest& request) {
    EXPECT_EQ(request.sample, u"(tr)");
    *request.font = EEnigmaFont{3, 18, kFontEffectBold};
    return uint16_t{1};
  });
  EXPECT_EQ(RunFontDialog(font, host.Window(), u"(tr)"), 1);
  EXPECT_EQ(font.Number(), 3);
  EXPECT_EQ(font.Points(), 18);
  EXPECT_EQ(font.Effects(), kFontEffectBold);
  EXPECT_EQ(host.KeptEdits(), std::vector<std::u16string>{u"Selection Dialog Create"});

  // Cancelled: the edit too, and the font stays as it was.
  host.TheUser().OnFontDialog([](standin::FontRequest& request) {
    *request.font = EEnigmaFont{1, 9, 0};
    return uint16_t{0};
  });
  EXPECT_EQ(RunFontDialog(font, host.Window(), u"x"), 0);
  EXPECT_EQ(font.Points(), 18);
  EXPECT_EQ(host.CancelledEdits(), std::vector<std::u16string>{u"Selection Dialog Create"});

  // A dialog that leaves another document current: the caller's document is made current again; an error
  // pending at the end cancels the step.
  const uint16_t first = FX_GetCurrentEnigmaDocument();
  const uint16_t second = host.NewDocument().Id();
  FX_SetCurrentEnigmaDocument(first);
  host.TheUser().OnFontDialog([second](standin::FontRequest&) {
    FX_SetCurrentEnigmaDocument(second);
    KivException::Raise(KivAppError("test", "pending"));
    return uint16_t{1};
  });
  // The dialog's 1 is returned even though the pending error cancels the edit. The callback left
  // the request's font alone, so 18 points remain.
  EXPECT_EQ(RunFontDialog(font, host.Window(), u"x"), 1);
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), first);
  EXPECT_EQ(font.Points(), 18);
  EXPECT_EQ(host.CancelledEdits().size(), 2u);
  KivException::DiscardPending();
}

}  // namespace
