// The compact notation of entries: what a text makes, what a frame's entries are written as, and texts that
// don't parse.
#include "standin/host/MusicNotation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace music_notation_test {

using standin::NotatedFrame;

// Turns short texts into entries with ParseMusic, writes entries back with FormatMusic, and checks
// that texts which don't parse are refused with a message. Parse reports a failure together with
// the parser's error but does not stop the test, and returns whatever was made, so the entry count
// is worth asserting before an entry is indexed.
NotatedFrame Parse(const std::string& text) {
  NotatedFrame frame;
  std::string error;
  EXPECT_TRUE(standin::ParseMusic(text, &frame, &error)) << text << ": " << error;
  return frame;
}

TEST(MusicNotation, EntriesFromText) {
  // A duration is 4096 divided by the number, and a dot adds half of the last part: "2.." is 2048
  // + 1024 + 512 = 3584. Displacement counts scale steps from c4, so f5 is 7 + 3 = 10 and c-1 is
  // -5 x 7 = -35. The high word of the note flags is the note id: the third note of a chord has
  // 0x30000, and "=9" gives 0x90000.
  const struct {
    const char* text;
    int16_t duration;
    uint32_t flags;
    int16_t notes;
    int16_t displacement, alteration;  // of the last note
    uint32_t noteFlags;                // of the last note
    uint32_t number;
  } cases[] = {
      {"8", 512, kEntryNote, 1, 6, 0, 0x10000, 0},
      {"4.:c4", 1536, kEntryNote, 1, 0, 0, 0x10000, 0},
      {"2..:c4+e4+g4", 3584, kEntryNote, 3, 4, 0, 0x30000, 0},
      {"16:bb3", 256, kEntryNote, 1, -1, -1, 0x10000, 0},
      {"1:f##5~=9", 4096, kEntryNote, 1, 10, 2, kNoteTieStart | 0x90000, 0},
      {"4:~c-1!10000000", 1024, kEntryNote, 1, -35, 0, kNoteTieEnd | kNoteCrossStaff | 0x10000, 0},
      {"4r", 1024, kEntryPlaceholder, 1, 0, 0, kNotePlaceholder | 0x10000, 0},
      {"gx^_d100r{800}@70000", 100,
       kEntryGrace | kEntryIgnored | kEntryVoice2Launch | kEntryVoice2 | kEntryPlaceholder | kEntryBeamBreak,
       1, 0, 0, kNotePlaceholder | 0x10000, 70000},
  };
  for (const auto& c : cases) {
    NotatedFrame frame = Parse(c.text);
    ASSERT_EQ(frame.entries.size(), 1u) << c.text;
    const EXENTRY& e = frame.entries[0];
    EXPECT_EQ(+e.duration, c.duration) << c.text;
    EXPECT_EQ(+e.flags, c.flags) << c.text;
    EXPECT_EQ(+e.noteCount, c.notes) << c.text;
    const EXNOTE& last = e.notes[c.notes - 1];
    EXPECT_EQ(+last.displacement, c.displacement) << c.text;
    EXPECT_EQ(+last.alteration, c.alteration) << c.text;
    EXPECT_EQ(+last.flags, c.noteFlags) << c.text;
    EXPECT_EQ(+e.entryNumber, c.number) << c.text;
  }
  NotatedFrame tuplet = Parse("4 (3:2 8 8 8) 4");
  ASSERT_EQ(tuplet.tuplets.size(), 1u);
  // The index counts entries from 0: the quarter before the bracket is entry 0, so the tuplet
  // starts at entry 1.
  EXPECT_EQ(tuplet.tuplets[0].first, 1u);
  EXPECT_EQ(+tuplet.entries[1].flags, kEntryNote | kEntryTupletStart);
  EXPECT_EQ(standin::TupletRecord(tuplet.tuplets[0])[0], 3);
}

TEST(MusicNotation, WrittenEntriesReadBackTheSame) {
  NotatedFrame frame = Parse("8 4:c4+e4 2.:~f#4~=7 4r g16:d5 (3:2 x^8:g4 8 8) _2 d100 8r=0{80000000}");
  // FormatMusic writes "@n" only for a number other than 0, so the entries need numbers here for
  // that part to be tested.
  for (std::size_t i = 0; i < frame.entries.size(); ++i)
    frame.entries[i].entryNumber = static_cast<uint32_t>(i + 1);
  EXENTRY odd{};  // an entry that the compact form can't say: a rest with no placeholder
  odd.duration = 1024;
  odd.entryNumber = 99;
  // With no notes and no placeholder flag, this entry is neither a note nor a rest to the
  // notation, so it is written in the bracketed form.
  frame.entries.push_back(odd);
  EXPECT_EQ(standin::FormatMusic(Parse("4 8:c4").entries), "4 8:c4") << "no entry number: none written";
  const std::string text = standin::FormatMusic(frame.entries);
  EXPECT_EQ(text.substr(0, 40), "8@1 4:c4+e4@2 2.:~f#4~=7@3 4r@4 g16:d5@5");
  // The brackets hold the entry's bytes in hexadecimal: 99 as 63 00 00 00, then the duration 1024
  // as 00 04.
  EXPECT_NE(text.find("[630000000004"), std::string::npos) << text;
  NotatedFrame again = Parse(text);
  ASSERT_EQ(again.entries.size(), frame.entries.size());
  // The comparison covers the whole struct, so note slots that are not in use must match as well.
  // FormatMusic is given the entries without the tuplet list, so of the tuplet only the flag on
  // its first entry is compared.
  for (std::size_t i = 0; i < frame.entries.size(); ++i)
    EXPECT_EQ(std::memcmp(&again.entries[i], &frame.entries[i], sizeof(EXENTRY)), 0) << "entry " << i;
}

TEST(MusicNotation, TextsThatDoNotParse) {
  // Among these are durations that are no power of two or out of range, brackets that are
  // unclosed, unopened, nested or empty, a note id above 65535, and at the end a chord with more
  // notes than an entry takes.
  for (const char* text : {"3", "0", "256", "d-5", "4:h4", "4:c10", "4:c4+", "4x", "4{zz}", "4@", "(3:2 8 8",
                           "8)", "(3:2 (3:2 8 8 8))", "()", "(0:2 8)", "[00]", "4:c4=70000", "4r=", "4r=70000",
                           "4:c4+c4+c4+c4+c4+c4+c4+c4+c4+c4+c4+c4+c4"}) {
    NotatedFrame frame;
    std::string error;
    EXPECT_FALSE(standin::ParseMusic(text, &frame, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// An entry number, a word of entry flags or of note flags out of its range is refused where it stands, never
// cut to its low bits (4294967297 would be entry 1, -1 every flag); the largest of each is taken.
TEST(MusicNotation, NumbersOutOfTheirRangeAreRefusedWhereTheyStand) {
  const char* const number = "an entry number (1 to 4294967295) after '@'";
  const char* const entryFlags = "entry flags in hexadecimal (0 to FFFFFFFF) between '{' and '}'";
  const char* const noteFlags = "note flags in hexadecimal (0 to FFFFFFFF) after '!'";
  // Positions count from 1 through the whole text, not within one entry: in "4 4@4294967296" the
  // number starts at character 5. Where the closing brace is missing, as in "4{1", the position is
  // one past the end. 4294967296 is 2 to the 32nd, which would be cut to 0.
  const struct {
    const char* text;
    const char* why;
    int at;  // the character named
  } cases[] = {
      {"4@4294967297", number, 3},
      {"4 4@4294967296", number, 5},
      {"4@-1", number, 3},
      {"4@0", number, 3},
      {"4@ 5", number, 3},
      {"4{-1}", entryFlags, 3},
      {"4{100000000}", entryFlags, 3},
      {"4{ 1}", entryFlags, 3},
      {"4{1", entryFlags, 4},
      {"4:c4!-1", noteFlags, 6},
      {"4:c4!100000000", noteFlags, 6},
      {"4r=-1", "a note id (0 to 65535) after 'r='", 4},
  };
  for (const auto& c : cases) {
    NotatedFrame frame;
    std::string error;
    EXPECT_FALSE(standin::ParseMusic(c.text, &frame, &error)) << c.text;
    EXPECT_EQ(error, std::string(c.why) + " (at character " + std::to_string(c.at) + ")") << c.text;
  }
  // 4294967295 fills all 32 bits, so a parser that went through a signed 32-bit value would fail
  // on these.
  NotatedFrame largest = Parse("4@4294967295 4{FFFFFFFF} 4:c4!FFFFFFFF");
  ASSERT_EQ(largest.entries.size(), 3u);
  EXPECT_EQ(+largest.entries[0].entryNumber, 0xFFFFFFFFu);
  EXPECT_EQ(+largest.entries[1].flags, 0xFFFFFFFFu);
  EXPECT_EQ(+largest.entries[2].notes[0].flags, 0xFFFFFFFFu);
}

}  // namespace music_notation_test
