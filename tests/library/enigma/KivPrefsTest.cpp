// The preference wrappers against the stand-in's records: the general preferences' switches, the part
// options, the pseudo-preferences' word maps, and the images of the tie preferences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/enigma/KivMiscDocPrefs.h"
#include "library/enigma/KivMusicSpacingPrefs.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/enigma/KivTiePrefs.h"
#include "library/framework/KivDocumentStamp.h"
#include "library/host/KivTag.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_prefs_test {

using standin::Bytes;
using standin::Filled;
using standin::Tag;
using standin::WithWord;

// The tests below use two words of this 76-byte record: the auto-update switch at byte 54 and the
// document stamp at byte 30.
constexpr uint32_t kGeneralPrefs = Tag("pgfp");

// Holds what the preference tests share: records whose contents tell where each word came from,
// and one check that runs a word map through a load and a commit. The records stay in the document
// after a check, so later steps of the same test see what it committed.
class KivPrefsTest : public kivtest::RecordTest {
 protected:
  // A record whose every word tells its offset: 0x100 + offset.
  static Bytes Numbered(std::size_t size) {
    // Numbered(10) holds the words 0x100, 0x102, 0x104, 0x106 and 0x108. With an odd size the last
    // byte has no partner and stays 0.
    Bytes bytes(size, 0);
    for (std::size_t offset = 0; offset + 1 < size; offset += 2)
      bytes = WithWord(bytes, offset, 0x100 + offset);
    return bytes;
  }
  static uint16_t Word(const Bytes& bytes, std::size_t offset) {
    // The low byte comes first, as in the stored records: the bytes 0x02, 0x01 read as 0x102.
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  }

  // A library word that stands for the host word at `offset` negated (1 for 0, else 0).
  static constexpr int Not(int offset) { return -2 - offset; }

  // A pseudo-preference class over one host record: which host word each library word stands for (-1:
  // none; Not(offset): negated). Load takes the mapped words and leaves the others; Commit writes the
  // mapped words only.
  template <typename Prefs>
  void CheckWordMap(uint32_t tag, std::size_t size, const std::vector<int>& map) {
    // One test checks several records in turn, so each message carries the tag to tell which one
    // failed.
    const std::string name = standin::TagText(tag);
    standin::Records(doc).Put(tag, {0}, Numbered(size));
    Prefs prefs;
    // A marker that Numbered never produces at the sizes used here (the largest, 1810 bytes, ends
    // with 0x810), so a word that Load leaves alone can be told from one it took.
    for (auto& word : prefs.Fields().words) word = 0xEEEE;
    ASSERT_EQ(prefs.Load(), 1) << name;
    for (std::size_t i = 0; i < map.size(); ++i) {
      // The host words are all nonzero, so a negated one must read as 0. Not(0) is -2, which keeps
      // negated offsets clear of -1, the mark for no host word.
      const int expected = map[i] == -1 ? 0xEEEE : map[i] < -1 ? 0 : 0x100 + map[i];
      EXPECT_EQ(prefs.Fields().words[i], expected) << name << " word " << i;
    }

    // Starts from the record as stored, so that a host word no library word stands for must come
    // through the commit unchanged.
    Bytes expected = Numbered(size);
    for (std::size_t i = 0; i < map.size(); ++i) {
      // Each library word gets a value of its own, so two swapped words would show. The value
      // given to a word mapped to -1 must turn up nowhere in the record.
      prefs.Fields().words[i] = static_cast<uint16_t>(0xA000 + i);
      if (map[i] >= 0) expected = WithWord(expected, map[i], static_cast<uint16_t>(0xA000 + i));
      // Not(6) is -8, and -2 - (-8) gives back offset 6. The library word written is nonzero, so
      // the host word becomes 0.
      if (map[i] < -1) expected = WithWord(expected, -2 - map[i], 0);
    }
    ASSERT_EQ(prefs.Commit(), 1) << name;
    EXPECT_EQ(kivtest::Stored(doc, tag, {0}), expected) << name;
  }

  // GoogleTest builds a new fixture for each test, so each one starts with a document of its own.
  standin::Document& doc = host.NewDocument();
};

TEST_F(KivPrefsTest, AutoUpdateLayoutIsSwitchedOnlyWhenItChanges) {
  struct Case {
    const char* what;
    uint16_t stored;
    int16_t state;
    uint16_t answer;
    uint16_t storedAfter;
    std::size_t saves;
    std::vector<uint16_t> updates;
  };
  // The answer is the switch's state after the call: turning it off stores 0 and answers 0. A
  // state of -1 only asks. Nothing is saved when the state stays the same, and only going from on
  // to off updates the layout. A state of 7 is stored as 1.
  const Case cases[] = {
      {"a query", 1, -1, 1, 1, 0, {}},
      {"on when on", 1, 1, 1, 1, 0, {}},
      {"off when on: the host updates the layout once", 1, 0, 1, 0, 1, {1}},
      {"on when off", 0, 1, 0, 1, 1, {}},
      {"any nonzero state is on", 0, 7, 0, 1, 1, {}},
  };
  for (const Case& c : cases) {
    standin::Records(doc).Put(kGeneralPrefs, {0}, WithWord(Filled(76, 0), 54, c.stored));
    // Cleared in every round, so that the saves and layout updates counted below belong to this
    // case alone.
    host.ClearCalls();
    host.LayoutUpdates().clear();
    KivGeneralPrefs prefs;
    EXPECT_EQ(prefs.SetAutoUpdateLayout(c.state), c.answer) << c.what;
    EXPECT_EQ(Word(kivtest::Stored(doc, kGeneralPrefs, {0}), 54), c.storedAfter) << c.what;
    EXPECT_EQ(CallCount("FX_SaveEData"), c.saves) << c.what;
    EXPECT_EQ(host.LayoutUpdates(), c.updates) << c.what;
  }
}

TEST_F(KivPrefsTest, WithoutGeneralPreferencesTheSwitchAndTheStampAreZero) {
  // Removed first, so that the result does not depend on what a new document starts with. Turning
  // the switch off would update the layout if the record were there and on; here nothing may
  // happen.
  doc.Records().Remove(kGeneralPrefs, standin::KeyOf(kGeneralPrefs, {0}));
  KivGeneralPrefs prefs;
  EXPECT_EQ(prefs.SetAutoUpdateLayout(0), 0);
  EXPECT_EQ(GeneralPrefsDocumentStamp(), 0);
  EXPECT_TRUE(host.LayoutUpdates().empty());
  standin::Records(doc).Put(kGeneralPrefs, {0}, WithWord(Filled(76, 0), 30, 4321));
  EXPECT_EQ(GeneralPrefsDocumentStamp(), 4321);
}

TEST_F(KivPrefsTest, PartOptionsThatCannotBeLoadedReadAsZeros) {
  KivPartPrefs missing;
  // Load answers 1 even though there is no record, so its answer can't tell whether the options
  // exist; IsLoaded does.
  EXPECT_EQ(missing.Load(), 1);
  EXPECT_EQ(missing.IsLoaded(), 0);
  EXPECT_EQ(kivtest::BytesOf(missing), Filled(12, 0));
  // This record is keyed by cmper1 -2, not 0 like the other preferences here, and the list is its
  // word at byte 6.
  standin::Records(doc).Put(Tag("GPfp"), {-2, 0}, WithWord(Filled(12, 0), 6, 3));
  KivPartPrefs stored;
  EXPECT_EQ(stored.Load(), 1);
  EXPECT_EQ(stored.Record().specialPartExtractionList, 3);
}

TEST_F(KivPrefsTest, PseudoPreferencesTakeAndWriteTheirMappedWords) {
  // In each map the position is the library word and the value is the host's byte offset: word 0
  // of the dot preferences is the host word at byte 6, word 3 the one at byte 0.
  CheckWordMap<KivDotPrefs>(Tag("DOfp"), 10, {6, 2, 8, 0, 4});
  CheckWordMap<KivBeamPrefs>(Tag("bOfp"), 16, {4, 6, 12, -1, 0, 8, 10, 2});
  CheckWordMap<KivClefPrefs>(Tag("ZOfp"), 18, {4, 6, 8, 10, 0, 2, 16, 12, 14});
  // Only nine words of the 1810 bytes are mapped, so this also shows that a commit keeps the large
  // remainder.
  CheckWordMap<KivStemsPrefs>(Tag("sOfp"), 1810, {12, -1, 2, 4, 0, 6, 10, 8, 16});
  CheckWordMap<KivLinesPrefs>(Tag("lOfp"), 34, {0, 2, 4, 6, 8, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, -1});
  // The record still holds what CheckWordMap committed, 0xA000 plus the word's index, so a fresh
  // load finds 0xA008 and 0xA009 in words 8 and 9.
  KivLinesPrefs lines;
  ASSERT_EQ(lines.Load(), 1);
  EXPECT_EQ(lines.LedgerLeft(), 0xA008) << "the ledger-line extents are words 8 and 9 (bytes 18 and 20)";
  EXPECT_EQ(lines.LedgerRight(), 0xA009);
}

TEST_F(KivPrefsTest, TheDocumentOptionsTakeTheirWordsTheirWay) {
  CheckWordMap<KivAcciPrefs>(Tag("AOfp"), 12, {0, 2, 8, 10, 4, 6});
  CheckWordMap<KivGraceNotePrefs>(Tag("GOfp"), 12, {6, 2, 0, 10, 4, 8});
  CheckWordMap<KivKeySigPrefs>(Tag("KOfp"), 24, {6, 10, 8, 12, 14, 2, 4, 0, 18, 20, 16, 22});
  // 32-bit fields take two words; word 14 is the word at 6 negated.
  CheckWordMap<KivBarlinePrefs>(Tag("BOfp"), 32,
                                {20, 22, 28, 30, 18, 16, 24, 26, 12, 0, 2, 4, 8, 10, Not(6), 14});
  // The map covers bytes 0 to 37; the other 100 bytes must survive the commit.
  CheckWordMap<KivTextPrefs>(Tag("TOfp"), 138,
                             {6, 8, 10, 0, 2, 4, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36});
  // Fifteen of the seventeen host words are mapped. Those at bytes 16 and 18 belong to no library
  // word and must stay 0x110 and 0x112.
  CheckWordMap<KivChordPrefs>(Tag("pcfp"), 34, {0, 2, 8, 10, 12, 14, 24, 26, 28, 30, 32, 4, 6, 20, 22});

  // The negated word both ways: a host 0 is a 1, a stored 1 writes 0 and a stored 0 writes 1.
  standin::Records(doc).Put(Tag("BOfp"), {0}, Bytes(32, 0));
  // CheckWordMap sees the negation only from nonzero to 0, as its host words and library words are
  // never 0. A record of zeros and a stored 0 cover the other direction.
  KivBarlinePrefs barlines;
  ASSERT_EQ(barlines.Load(), 1);
  EXPECT_EQ(barlines.Fields().words[14], 1);
  for (uint16_t stored : {1, 0}) {
    barlines.Fields().words[14] = stored;
    ASSERT_EQ(barlines.Commit(), 1);
    EXPECT_EQ(Word(kivtest::Stored(doc, Tag("BOfp"), {0}), 6), stored == 0 ? 1 : 0);
  }
}

TEST_F(KivPrefsTest, TimeSignatureOptionsTakeWordsOfTwoRecords) {
  standin::Records(doc).Put(Tag("uOfp"), {0}, Numbered(28)).Put(Tag("cmfp"), {0}, Numbered(322));
  KivTimeSigPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  // Offsets from 200 up are in "cmfp", the rest in "uOfp", whose 28 bytes end with the word at 26.
  // Word 7, for example, comes from byte 216 of "cmfp" and reads 0x100 + 216 = 0x1D8. CheckWordMap
  // takes a single record, so the map is checked by hand here.
  const int from[26] = {26,  0,   24, 2,  4,  20, 16, 216, 218, 18,  220, 222, 22,
                        204, 206, 14, 10, 12, 6,  8,  224, 226, 228, 230, 212, 214};
  for (int i = 0; i < 26; ++i) EXPECT_EQ(prefs.Fields().words[i], 0x100 + from[i]) << "word " << i;
  for (int i = 0; i < 26; ++i) prefs.Fields().words[i] = static_cast<uint16_t>(0xB000 + i);
  ASSERT_EQ(prefs.Commit(), 1);
  for (int i = 0; i < 26; ++i) {
    const Bytes stored = kivtest::Stored(doc, from[i] >= 200 ? Tag("cmfp") : Tag("uOfp"), {0});
    EXPECT_EQ(Word(stored, static_cast<std::size_t>(from[i])), 0xB000 + i) << "word " << i;
  }
  // Byte 202 is just before the first word taken from this record, at 204, so a commit that wrote
  // too much of it would show here.
  EXPECT_EQ(Word(kivtest::Stored(doc, Tag("cmfp"), {0}), 202), 0x100 + 202) << "a word of neither";
}

TEST_F(KivPrefsTest, ChordOptionsAreStoredAsTheirWordsAlone) {
  standin::Records(doc).Put(Tag("pcfp"), {0}, Numbered(34));
  KivChordPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  Bytes image(SerializedSize(prefs));
  // The 30 bytes are the fifteen library words that the chord map names, not the 34 bytes of the
  // host's record.
  EXPECT_EQ(image.size(), 12u + 6u + 30u) << "one field: the structure, no version";
  ASSERT_EQ(GetSerialized(prefs, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  // This wrapper is never loaded, so its bytes can only match if the image alone fills them.
  KivChordPrefs put;
  ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(kivtest::BytesOf(put), kivtest::BytesOf(prefs));
}

TEST_F(KivPrefsTest, APseudoPreferenceWithoutItsRecordLoadsAndCommitsNothing) {
  doc.Records().Remove(Tag("bOfp"), standin::KeyOf(Tag("bOfp"), {0}));
  KivBeamPrefs prefs;
  // Set before the failing load, to show that the load neither clears nor fills the fields.
  prefs.Fields().words[0] = 5;
  EXPECT_EQ(prefs.Load(), 0);
  EXPECT_EQ(prefs.Fields().words[0], 5) << "nothing changes";
  EXPECT_EQ(prefs.Commit(), 0);
  EXPECT_EQ(standin::RecordOf(doc, Tag("bOfp"), {0}), nullptr);
  doc.Records().Remove(Tag("lOfp"), standin::KeyOf(Tag("lOfp"), {0}));
  KivLinesPrefs lines;
  // Here no load comes first: the commit itself must find that the record is missing, and must not
  // create one holding just the two extents.
  lines.SetLedgerExtents(7, 8);
  EXPECT_EQ(lines.Commit(), 0);
  EXPECT_EQ(standin::RecordOf(doc, Tag("lOfp"), {0}), nullptr);
}

}  // namespace

namespace kiv_prefs_test {

// The small source record of an emulated preference: its two characters and "to" (the source "OA" is the
// record "AOto"), keyed (cmper1, cmper2) like (cmper1, inci).
uint32_t Source(const char (&c1c2)[3]) {
  // The first two characters change places. The parameter is an array of three, so only a
  // two-character literal with its terminator compiles.
  return KivTag(c1c2[1], c1c2[0], 't', 'o');
}

class EmulatedPrefsThroughWrappers : public KivPrefsTest {
 protected:
  void PutWords(const char (&c1c2)[3], int16_t cmper1, int16_t cmper2, std::vector<uint16_t> words) {
    // Six words fill the record; when fewer are given, the rest are zeros.
    Bytes bytes(12, 0);
    for (std::size_t i = 0; i < words.size(); ++i) bytes = WithWord(bytes, 2 * i, words[i]);
    standin::Records(doc).Put(Source(c1c2), {cmper1, cmper2}, bytes);
  }
  uint16_t SourceWord(const char (&c1c2)[3], int16_t cmper1, int16_t cmper2, std::size_t word) const {
    // Takes a word's index where Word takes a byte offset: word 3 is at byte 6.
    return Word(kivtest::Stored(doc, Source(c1c2), {cmper1, cmper2}), 2 * word);
  }
};

TEST_F(EmulatedPrefsThroughWrappers,
       TheSpecialPartExtractionListComesFromThePartOptionsAndGoesOnlyToItsSource) {
  PutWords("OM", 0, 0, {0x1111, 0x2222, 0x3333});
  // The list is 7 in this small record and 5 in the part options, so the load shows which one
  // counts. The commit then writes the 5 over the 7 here.
  PutWords("PG", -2, 0, {0, 0, 0, 7});
  standin::Records(doc).Put(Tag("GPfp"), {-2, 0}, WithWord(Filled(12, 0), 6, 5));
  KivMiscDocPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  EXPECT_EQ(prefs.Record().specialPartExtractionList, 5) << "the part options' list";
  ASSERT_EQ(prefs.Commit(), 1);
  EXPECT_EQ(SourceWord("PG", -2, 0, 3), 5);
  EXPECT_EQ(SourceWord("OM", 0, 0, 0), 0x1111);
  EXPECT_EQ(SourceWord("OM", 0, 0, 1), 0x2222)
      << "the overlapping bytes are not written into the other record";
}

TEST_F(EmulatedPrefsThroughWrappers, ASourceThatCannotBeLoadedIsNotWritten) {
  // Only one source is taken away. The load still answers 1, so the loss comes to light at the
  // commit.
  doc.Records().Drop(Source("OB"), standin::KeyOf(Source("OB"), {0, 1}));
  KivMiscDocPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1) << "its fields read as zeros";
  Bytes fields = kivtest::BytesOf(prefs);
  fields = WithWord(fields, 0, 9);   // OB(1) word 0: the missing record
  fields = WithWord(fields, 2, 11);  // OB(0) word 0
  kivtest::Fill(prefs, fields);
  // Read before the commit: OB(0) exists and its field was changed to 11, yet it must keep this
  // value because OB(1) can't be written.
  const auto before = SourceWord("OB", 0, 0, 0);
  EXPECT_EQ(prefs.Commit(), 0) << "not every source was written";
  EXPECT_EQ(standin::RecordOf(doc, Source("OB"), {0, 1}), nullptr) << "not made up from nothing";
  EXPECT_EQ(SourceWord("OB", 0, 0, 0), before) << "nor the others: the preference is saved whole or not";
  EXPECT_EQ(PendingText(), "KivEnigmaData::Save->Unable to save Enigma Data. EXTAG is 'pfMS'.");
}

TEST_F(EmulatedPrefsThroughWrappers, NotesAndRestsTakeTwoWordsOfTheDistances) {
  // The first two library words come from neighbouring records: the last word of OQ(0, 2) and the
  // first of OQ(0, 3). Both values lie above those of Numbered(90), which end at 0x158.
  PutWords("OQ", 0, 2, {0, 0, 0, 0, 0, 0x5050});
  PutWords("OQ", 0, 3, {0x5252});
  standin::Records(doc).Put(Tag("rOfp"), {0}, Numbered(90));
  KivNotesRestsPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  EXPECT_EQ(prefs.Fields().words[0], 0x5050);
  EXPECT_EQ(prefs.Fields().words[1], 0x5252);
  // The remaining words are in the preference's own record, but not in the same order: word 2 is
  // at byte 4, word 4 at byte 0, word 5 at byte 6, and word 46 at byte 88, the last of the 90
  // bytes.
  EXPECT_EQ(prefs.Fields().words[2], 0x100 + 4);
  EXPECT_EQ(prefs.Fields().words[4], 0x100 + 0);
  EXPECT_EQ(prefs.Fields().words[46], 0x100 + 88);
  prefs.Fields().words[1] = 0x6161;
  prefs.Fields().words[5] = 0x6262;
  ASSERT_EQ(prefs.Commit(), 1);
  EXPECT_EQ(SourceWord("OQ", 0, 3, 0), 0x6161);
  EXPECT_EQ(Word(kivtest::Stored(doc, Tag("rOfp"), {0}), 6), 0x6262);
}

TEST_F(EmulatedPrefsThroughWrappers, MusicCharactersPastedIntoAnotherDocumentKeepItsOwnFontFields) {
  constexpr uint32_t kChars = Tag("cmfp");
  standin::Records(doc).Put(kChars, {0}, Filled(322, 0xAA));
  PutWords("ON", 0, 0, {0, 8, 10, 12});
  KivMusicCharsPrefs copied;
  ASSERT_EQ(copied.Load(), 1);
  std::vector<uint8_t> image(SerializedSize(copied));
  ASSERT_EQ(GetSerialized(copied, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  EXPECT_EQ(image[0], 3) << "serial version 3";

  // No call switches documents after this, and the paste below lands here: the new document is the
  // one the wrappers now work on.
  standin::Document& other = host.NewDocument();
  standin::Records(other).Put(kChars, {0}, Filled(322, 0xBB));
  KivMusicCharsPrefs pasted;
  ASSERT_EQ(PutSerialized(pasted, image.data(), static_cast<uint32_t>(image.size())), 1);
  ASSERT_EQ(pasted.Commit(), 1);
  Bytes expected = Filled(322, 0xAA);
  // The font fields at these offsets keep the target's 0xBB bytes, while the rest of the record
  // becomes the source's 0xAA. Copying the whole image over would replace the fonts of the
  // document pasted into.
  for (std::size_t offset : {204, 264, 266, 268, 270, 272}) expected = WithWord(expected, offset, 0xBBBB);
  EXPECT_EQ(kivtest::Stored(other, kChars, {0}), expected);
  KivMusicCharsPrefs reread;
  ASSERT_EQ(reread.Load(), 1);
  // These are words 1 to 3 of the ON record put into the first document; the test puts no such
  // record into the second.
  EXPECT_EQ(std::vector<uint16_t>(reread.Fields().words, reread.Fields().words + 3),
            (std::vector<uint16_t>{8, 10, 12}));
}

TEST_F(KivPrefsTest, TiePreferencesTakeBackImagesFromTheSecondVersionOn) {
  KivTiePrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  EXPECT_EQ(prefs.Placement(3).startY, -20) << "the host's defaults";
  std::vector<uint8_t> image(SerializedSize(prefs));
  ASSERT_EQ(GetSerialized(prefs, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  for (uint16_t version : {1, 2}) {
    // Changes only the version at the head of the image; the fields behind it are the same in both
    // rounds. Version 1 is refused and leaves the new wrapper's fields at 0, version 2 brings back
    // the -20.
    image[0] = static_cast<uint8_t>(version);
    KivTiePrefs other;
    EXPECT_EQ(PutSerialized(other, image.data(), static_cast<uint32_t>(image.size())), version == 2 ? 1 : 0);
    EXPECT_EQ(other.Placement(3).startY, version == 2 ? -20 : 0);
    KivException::DiscardPending();
  }
}

// The music-spacing preferences' fields at the host's offsets; a copy keeps the values loaded and puts them
// back after the document's were changed.
TEST_F(KivPrefsTest, MusicSpacingFieldsAndACopyThatPutsThemBack) {
  constexpr uint32_t kSpacing = Tag("QOfp");
  Bytes bytes(38, 0);
  // The five numbers differ from one another, so a getter that read another one's offset would
  // show.
  bytes = WithWord(bytes, 2, 120);
  bytes = WithWord(bytes, 6, 9);
  bytes[10] = 0x20;
  bytes = WithWord(bytes, 12, 1024);
  bytes = WithWord(bytes, 16, 96);
  bytes = WithWord(bytes, 20, 15000);
  bytes = WithWord(bytes, 24, 1);
  bytes = WithWord(bytes, 32, 1);
  standin::Records(doc).Put(kSpacing, {0}, bytes);
  KivMusicSpacingPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  EXPECT_EQ(prefs.MinimumWidth(), 120);
  EXPECT_EQ(prefs.LedgerDistance(), 9);
  EXPECT_EQ(prefs.ReferenceDuration(), 1024);
  EXPECT_EQ(prefs.ReferenceWidth(), 96);
  EXPECT_EQ(prefs.Scaling(), 15000);
  EXPECT_TRUE(prefs.LinkedToTimeSignature());
  EXPECT_TRUE(prefs.GraceNotesTakeNoSpace());
  EXPECT_TRUE(prefs.SpacesClefs());

  // The copy takes the loaded values along but has a record of its own: changing its scaling
  // leaves the 15000 in the first wrapper.
  KivMusicSpacingPrefs changed(prefs);
  changed.Record().scaling = 20000;
  ASSERT_EQ(changed.Commit(), 1);
  EXPECT_EQ(Word(kivtest::Stored(doc, kSpacing, {0}), 20), 20000);
  // Committed without loading again, so the values read before the change replace the 20000, and
  // all 38 bytes are as they were.
  ASSERT_EQ(prefs.Commit(), 1);
  EXPECT_EQ(kivtest::Stored(doc, kSpacing, {0}), bytes);
}

TEST_F(KivPrefsTest, TheOptionThatShowsOnlyTheActiveLayer) {
  // Hides the fixture's document of the same name; the score built here is the one the options are
  // read from and written to.
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  const KivDoc document;
  EXPECT_EQ(document.ShowActiveLayerOnlyOption(), 0);
  EXPECT_EQ(document.SetShowActiveLayerOnlyOption(1), 1);
  EXPECT_EQ(document.ShowActiveLayerOnlyOption(), 1);
  EXPECT_EQ(FX_GetShowLayer(1), 0) << "layer 1 is active: the others hide";
  EXPECT_EQ(document.SetShowActiveLayerOnlyOption(0), 1);
  // The octal escape ends before the letter O, which is no octal digit, so the tag has four
  // characters.
  EXPECT_NE(doc.Records().Find(Tag("MO\3O"), {0, -1, 0}), nullptr) << "preferences are kept with every option off";
  EXPECT_EQ(FX_GetShowLayer(1), 1);

  // A host before 0x1B400000 keeps the option in the older record, which this document lacks.
  KivModule::SetHostVersion(0x1B300000);
  EXPECT_EQ(document.ShowActiveLayerOnlyOption(), 0);
  EXPECT_EQ(PendingText().rfind("short __cdecl KivDoc::ShowActiveLayerOnlyOption(void) const->Unable to load", 0), 0u)
      << PendingText();
  KivException::DiscardPending();
  // Setting fails like reading does: the missing older record is not created, and the newer one is
  // not used in its place.
  EXPECT_EQ(document.SetShowActiveLayerOnlyOption(1), 0);
  EXPECT_NE(PendingText().find("SetShowActiveLayerOnlyOption(const short)->Unable to load"), std::string::npos);
  KivException::DiscardPending();
  doc.Records().Put(Tag("MO\2O"), {0, -1, 0}, Bytes(36, 0));
  EXPECT_EQ(document.SetShowActiveLayerOnlyOption(1), 1);
  // Byte 8 holds the option in both records. Only the older one is written now; the newer still
  // has the 0 from switching the option off above.
  EXPECT_EQ(doc.Records().Find(Tag("MO\2O"), {0, -1, 0})->at(8), 1);
  EXPECT_EQ(doc.Records().Find(Tag("MO\3O"), {0, -1, 0})->at(8), 0);
  // The version is set on the module, not on this fixture, so it must be put back for the tests
  // that follow. An ASSERT placed before this line would skip it on failure.
  KivModule::SetHostVersion(KivModule::kInitialHostVersion);
}

}  // namespace
