// Caret commands in texts: which commands set fonts, the plain text of a text in both modes (commands nested
// in one another, unknown and unclosed ones, overlong names and arguments, texts at the buffer's capacity),
// and the leading font commands as the host parses them, also when the host misbehaves.
#include "library/measures/KivCaretCommands.h"

#include <cstring>
#include <string>

#include "library/expressions/KivFont.h"
#include "library/measures/KivText.h"
#include "library/base/KivFx.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_caret_commands_test {

// Keeps one char for each UTF-16 unit so that gtest prints a failed comparison as readable text. A
// unit above 0xFF would lose its high byte, so new cases have to stay within ASCII.
std::string Narrow(std::u16string_view text) {
  return std::string(text.begin(), text.end());  // the tests' texts are ASCII
}

// Each test starts with a new document, so the font numbers expected from names, such as 3 for
// Arial, hold whatever test ran before.
class KivCaretCommands : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    host.NewDocument();  // fonts: 1 Maestro, 2 Times New Roman, 3 Arial
  }
};

// The name has to match as a whole, in exact case and at the very start of the text. "^size"
// counts without an argument, while "^sizes(12)" fails although it begins with a known name.
TEST_F(KivCaretCommands, FontCommandsAreKnownByTheirExactNames) {
  const struct {
    const char16_t* text;
    uint16_t font;
  } cases[] = {
      {u"^size(12)", 1},   {u"^size", 1},
      {u"^sizes(12)", 0},  {u"^font(Arial)x", 1},
      {u"^efx(1)", 1},     {u"^nfx(1)", 1},
      {u"^fontTxt(A)", 1}, {u"^fontMus(A)", 1},
      {u"^fontNum(A)", 1}, {u"^fonttxt(A)", 0},
      {u"^Size(12)", 0},   {u"x^size(12)", 0},
      {u"^sharp()", 0},    {u"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFontCaretTag(c.text), c.font) << Narrow(c.text);
  EXPECT_EQ(IsFontCaretTag(nullptr), 0);
}

// Mode 0 turns commands into characters or drops them. Bit 128 of the nfx argument opens a '<'
// that stays open until an nfx without the bit, or the end of the text, closes it. In
// "^nfx(128)a^nfx(129)b" the value 129 still has the bit, so no second '<' appears and the result
// is "<ab>". An argument that doesn't start as a number, such as "x128", leaves the bit clear.
TEST_F(KivCaretCommands, PlainTextReplacesEveryCommand) {
  const struct {
    std::u16string text;
    std::u16string plain;
  } cases[] = {
      {u"C^sharp()D", u"C#D"},
      {u"B^flat() major", u"Bb major"},
      {u"^value()^control()^pass()^cprsym()", u"###@"},
      {u"^SHARP(1)", u"#"},
      {u"^font(Arial)^size(12)^nfx(0)Allegro", u"Allegro"},
      {u"^nfx(128)loud^nfx(0) soft", u"<loud> soft"},
      {u"^nfx(130)loud", u"<loud>"},
      {u"^nfx(128)a^nfx(129)b", u"<ab>"},
      {u"^nfx( +128)a", u"<a>"},
      {u"^nfx(x128)a", u"a"},
      {u"^unknown(7)x", u"x"},
      {u"a ^ b ^sharp()", u"a "},  // the command runs from the first '^' to the first ')'
      {u"a^sharp(", u"a^sharp("},
      {u"no command ^ here", u"no command ^ here"},
      {u"x)^(y", u"x)^(y"},
      {u"^sharp(^flat())x", u"#)x"},
      {u"", u""},
  };
  // In "^sharp(^flat())x" the first ')' ends the outer command, so "^sharp(^flat()" gives '#' and
  // ")x" stays as ordinary text.
  for (const auto& c : cases) EXPECT_EQ(Narrow(KivPlainText(c.text, 0)), Narrow(c.plain)) << Narrow(c.text);
}

// Mode 1 strips font commands and leaves other commands as written, so "^sharp()" survives. An nfx
// with bit 128 goes without leaving a '<'. Unlike IsFontCaretTag, this mode accepts "^FontNum",
// but it still compares whole names: "^fonts(1)" stays.
TEST_F(KivCaretCommands, PlainTextForNamesRemovesFontCommandsWhateverTheirCase) {
  const struct {
    std::u16string text;
    std::u16string plain;
  } cases[] = {
      {u"^font(Arial)^size(12)Violin", u"Violin"},
      {u"^fontTxt(Arial)Violin", u"Violin"},
      {u"^fontMus(Maestro)^FontNum(Arial)I", u"I"},
      {u"^nfx(128)Horn in F^sharp()", u"Horn in F^sharp()"},
      {u"^fonts(1)x", u"^fonts(1)x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(KivPlainText(c.text, 1)), Narrow(c.plain)) << Narrow(c.text);
}

TEST_F(KivCaretCommands, OverlongNamesAndArgumentsAreCutNeverWrittenPast) {
  const std::u16string longName = u"^" + std::u16string(5000, u'x') + u"(1)rest";
  EXPECT_EQ(Narrow(KivPlainText(longName, 0)), "rest");
  EXPECT_EQ(Narrow(KivPlainText(longName, 1)), Narrow(longName)) << "no font command";
  // The argument counts only its first 99 units: "000...012" reads as 12, whose bit 128 is clear.
  const std::u16string cut = u"^nfx(" + std::u16string(97, u'0') + u"128)x";
  EXPECT_EQ(Narrow(KivPlainText(cut, 0)), "x");
  // 96 zeros and "128" make exactly 99 units, the longest argument read in full. One more zero, as
  // in the case above, pushes the final 8 out.
  const std::u16string whole = u"^nfx(" + std::u16string(96, u'0') + u"128)x";
  EXPECT_EQ(Narrow(KivPlainText(whole, 0)), "<x>");
  // The value overflows any integer type. Reading it as the largest value leaves bit 128 set,
  // hence the angle brackets.
  const std::u16string huge = u"^nfx(" + std::u16string(100, u'9') + u")x";
  EXPECT_EQ(Narrow(KivPlainText(huge, 0)), "<x>") << "a number too large reads as the largest";
}

// The caller owns the state and passes it from one command to the next: 128 opens and sets it to
// 1, 129 finds it open and gives nothing, 0 closes it and gives '>'.
TEST_F(KivCaretCommands, OneCommandAtATime) {
  // Room for one character and its terminating zero, which building a string from the returned
  // pointer relies on.
  char16_t out[2] = {u'?', u'?'};
  uint16_t state = 0;
  EXPECT_EQ(std::u16string(CaretCommandToPlainText(out, u"^nfx", u"128", &state)), u"<");
  EXPECT_EQ(state, 1);
  EXPECT_EQ(std::u16string(CaretCommandToPlainText(out, u"^nfx", u"129", &state)), u"");
  EXPECT_EQ(std::u16string(CaretCommandToPlainText(out, u"^nfx", u"0", &state)), u">");
  EXPECT_EQ(state, 0);
  EXPECT_EQ(std::u16string(CaretCommandToPlainText(out, u"^flat", u"", &state)), u"b");
  EXPECT_EQ(std::u16string(CaretCommandToPlainText(out, u"^Flat", u"", &state)), u"")
      << "names come lower-cased";
}

// The capacity counts the terminating zero: "F# minor" has 8 characters, so a buffer of 8 units
// takes 7 of them and loses the 'r'.
TEST_F(KivCaretCommands, TextBlocksGivePlainTextWithinTheirBuffer) {
  KivText text(u"F^sharp() minor");
  char16_t out[8];
  std::fill(std::begin(out), std::end(out), u'?');
  EXPECT_EQ(std::u16string(text.GetPlainText(out, 8, 0)), u"F# mino");
  EXPECT_EQ(out[7], 0);
  std::fill(std::begin(out), std::end(out), u'?');
  text.GetPlainText(out, 4, 0);
  // The length is given on both sides so that the terminating zero is compared too; a plain string
  // would stop before it.
  EXPECT_EQ(std::u16string(out, 4), std::u16string(u"F# \0", 4));
  EXPECT_EQ(out[4], u'?') << "nothing past the capacity";
  std::fill(std::begin(out), std::end(out), u'?');
  text.GetPlainText(out, 0, 0);
  EXPECT_EQ(out[0], u'?') << "a capacity of 0 writes nothing";

  // A text that fits exactly, and the rest of the buffer zero-filled.
  KivText exact(u"^nfx(128)ab");
  // With the buffer preset to '?', the four units after "<ab>" can only be zero if the call wrote
  // them.
  std::fill(std::begin(out), std::end(out), u'?');
  exact.GetPlainText(out, 8, 0);
  EXPECT_EQ(std::u16string(out, 8), std::u16string(u"<ab>\0\0\0\0", 8));

  KivText none(nullptr), empty(u"");
  out[0] = u'?';
  EXPECT_EQ(std::u16string(none.GetPlainText(out, 8, 0)), u"");
  out[0] = u'?';
  EXPECT_EQ(std::u16string(empty.GetPlainText(out, 8, 1)), u"");
}

TEST_F(KivCaretCommands, LeadingFontCommandsAreParsedByTheHost) {
  const char16_t text[] = u"^fontTxt(Arial)^size(12)^nfx(1)^sharp()Hello";
  KivFontState state;
  // Both start at 9, so the 0 expected in fontMus shows that the parser clears a flag whose
  // command is absent.
  uint16_t fontTxt = 9, fontMus = 9;
  // The offset 31 is the sum of the three font commands: 15 units for "^fontTxt(Arial)", 9 for
  // "^size(12)" and 7 for "^nfx(1)".
  const char16_t* rest = ParseLeadingFontTags(state, text, KivRawText::kTextBlockTag, &fontTxt, &fontMus);
  EXPECT_EQ(rest, text + 31) << "the character command ends the leading commands";
  EXPECT_EQ(state.font, 3);
  EXPECT_EQ(state.size, 12);
  EXPECT_EQ(state.effects, 1);
  EXPECT_EQ(fontTxt, 1);
  EXPECT_EQ(fontMus, 0);
  EXPECT_EQ(std::u16string(ParseLeadingFontTags(u"^fontMus(Maestro)Presto")), u"Presto");
  EXPECT_EQ(std::u16string(ParseLeadingFontTags(u"Presto")), u"Presto");
  // A null text comes back as null but still resets the flag, and either flag pointer may be null.
  EXPECT_EQ(ParseLeadingFontTags(state, nullptr, KivRawText::kTextBlockTag, &fontTxt, nullptr), nullptr);
  EXPECT_EQ(fontTxt, 0);

  const char16_t unreadable[] = u"^size(12)^size(big)x";
  EXPECT_EQ(ParseLeadingFontTags(state, unreadable, KivRawText::kTextBlockTag, nullptr, nullptr),
            unreadable + 9);
  EXPECT_EQ(state.size, 12) << "up to the command the host cannot parse";
}

TEST_F(KivCaretCommands, WithoutTheHostsParserTheStateStaysZero) {
  host.Hide("FX_ParseCaretCommand_UTF16");
  const char16_t text[] = u"^fontTxt(Arial)x";
  KivFontState state;
  // A value other than 0 beforehand shows that the state is reset even when nothing can be parsed.
  state.font = 5;
  uint16_t fontTxt = 0;
  EXPECT_EQ(ParseLeadingFontTags(state, text, KivRawText::kTextBlockTag, &fontTxt, nullptr), text);
  EXPECT_EQ(state.font, 0);
  EXPECT_EQ(fontTxt, 1) << "the first command is still looked at";
}

TEST_F(KivCaretCommands, AHostThatDoesNotMoveOnEndsTheParse) {
  const char16_t text[] = u"^size(12)^size(14)x";
  for (int answer : {0, 1, 2}) {
    // Every answer reports error 0, so only the check of the returned position can stop the loop.
    // Without it the parser would follow a null pointer, repeat the same command forever or read
    // far past the text.
    host.Intercept<FX_ParseCaretCommand_UTF16_t>(
        "FX_ParseCaretCommand_UTF16",
        [&](const char16_t* at, uint16_t* error, uint32_t, void*, uint32_t) -> const char16_t* {
          *error = 0;
          if (answer == 0) return nullptr;  // no position
          if (answer == 1) return at;       // the same position
          return at + 1000;                 // beyond the text
        });
    KivFontState state;
    EXPECT_EQ(ParseLeadingFontTags(state, text, KivRawText::kTextBlockTag, nullptr, nullptr), text) << answer;
  }
}

// The first two texts differ only in their font command, so they agree as plain text but not by
// font and text. Two null texts count as the same.
TEST_F(KivCaretCommands, TextsCompareByFontAndText) {
  const KivText arial(u"^font(Arial)^size(12)Allegro");
  const KivText maestro(u"^font(Maestro)^size(12)Allegro");
  const KivText arialAgain(u"^font(Arial)^size(12)Allegro");
  const KivText arialOther(u"^font(Arial)^size(12)Allegro!");
  const KivText none(nullptr), alsoNone(nullptr), empty(u"");
  EXPECT_EQ(arial.SamePlainText(maestro), 1);
  EXPECT_EQ(arial.SameFontAndText(maestro), 0);
  EXPECT_EQ(arial.SameFontAndText(arialAgain), 1);
  EXPECT_EQ(arial.SameFontAndText(arialOther), 0);
  EXPECT_EQ(arial.SamePlainText(arialOther), 0);
  EXPECT_EQ(none.SamePlainText(alsoNone), 1);
  EXPECT_EQ(none.SamePlainText(arial), 0);
  EXPECT_EQ(empty.SamePlainText(none), 1) << "an empty text block has no text either";
}

TEST_F(KivCaretCommands, TheLeadingFontIsAFontRecordOfTheCurrentDocument) {
  // Two commands set the font here, Maestro and then Arial. The later one wins, giving font 3, yet
  // both are reported in the returned flags.
  const KivText text(u"^fontMus(Maestro)^size(24)^nfx(64)^fontTxt(Arial)x");
  // Starts with number 7 to show that GetLeadingFont replaces the record's identity as well as its
  // data.
  KivFont font(7);
  EXPECT_EQ(text.GetLeadingFont(font), KivText::kLeadingFontTxt | KivText::kLeadingFontMus);
  EXPECT_EQ(font.Tag(), KivTag("fdfp"));
  EXPECT_EQ(font.Cmper1(), 0xFFFF);
  EXPECT_EQ(font.Cmper2(), -1);
  EXPECT_EQ(font.IsLoaded(), 0);
  EXPECT_EQ(font.DocumentId(), host.CurrentDocumentId());
  // The order is font, size, effects; only these six leading bytes of the record are compared.
  const uint16_t expected[3] = {3, 24, 64};
  EXPECT_EQ(std::memcmp(font.DataBuffer(), expected, sizeof expected), 0);
  EXPECT_EQ(KivText(u"Plain").GetLeadingFont(font), 0);
}

}  // namespace
