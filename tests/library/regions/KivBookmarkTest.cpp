// Bookmarks: created and committed with their names, walked, serialized without the font commands their
// names begin with; the second tag's records without names, which refuse to be created or deleted.
#include "library/regions/KivBookmark.h"

#include <string>
#include <vector>

#include "library/enigma/KivSerializableObject.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_bookmark_test {

constexpr uint32_t kBookmarkTag = standin::Tag("KBOS");
constexpr uint32_t kNameTag = standin::Tag("mbxt");

class KivBookmarkTest : public kivtest::RecordTest {
 protected:
  static std::u16string StoredName(const standin::Document& doc, uint16_t number) {
    return standin::RawText(doc, kNameTag, number);
  }
  // A new bookmark of a measure with a name, committed.
  static uint16_t Add(uint16_t id, const char16_t* name) {
    // The field set to 1 keeps the record from being empty. An empty bookmark that was never
    // loaded commits its name alone, as the last test shows, and then no record would exist to
    // walk or load.
    KivBookmark bookmark(id);
    bookmark.Record().namesMeasure = 1;
    bookmark.Name().SetText(name);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    // The number returned below is read after Commit, since nothing here sets it and the commit is
    // what gives the name its number.
    EXPECT_EQ(bookmark.Commit(), 1);
    return bookmark.Record().nameText;
  }
};

TEST_F(KivBookmarkTest, CreatedWithTheirNamesAndWalked) {
  standin::Document& doc = standin::Score().Measures(4).Build(host);
  const uint16_t coda = Add(2, u"^font(Times)^size(12)Coda");
  const uint16_t segno = Add(5, u"Segno");
  ASSERT_NE(coda, 0);
  ASSERT_NE(coda, segno) << "each bookmark has a name of its own";
  EXPECT_EQ(StoredName(doc, coda), u"^font(Times)^size(12)Coda");
  EXPECT_EQ(StoredName(doc, segno), u"Segno");

  std::vector<std::u16string> walked;
  // The walk starts from number 0, below both bookmarks, so it meets 2 and then 5. The same object
  // is reused, and each step brings the name of the bookmark it reached.
  KivBookmark bookmark(0);
  while (bookmark.LoadNext()) walked.push_back(std::u16string(bookmark.Name().Text()));
  EXPECT_EQ(walked, (std::vector<std::u16string>{u"^font(Times)^size(12)Coda", u"Segno"}));

  // A bookmark whose name is missing loads, with an empty name.
  doc.Records().Remove(kNameTag, standin::KeyOf(kNameTag, {segno}));
  // Only the name's record was removed, so bookmark 5 still refers to a number with no text behind
  // it. That counts as a successful load and leaves no pending error.
  KivBookmark unnamed(5);
  ASSERT_EQ(unnamed.Load(), 1);
  EXPECT_EQ(unnamed.Name().Text(), u"");
  EXPECT_EQ(PendingText(), "");

  // Renamed and committed: the record is saved and the name with it.
  KivBookmark renamed(2);
  ASSERT_EQ(renamed.Load(), 1);
  renamed.Name().SetText(u"Fine");
  ASSERT_EQ(renamed.Commit(), 1);
  // The new text is found under the number the first commit gave, so renaming overwrites the name
  // in place.
  EXPECT_EQ(StoredName(doc, coda), u"Fine");
}

TEST_F(KivBookmarkTest, SerializedWithoutTheFontCommandsOfTheirNames) {
  standin::Score().Measures(2).Build(host);
  Add(3, u"^font(Times)^size(12)Coda");
  KivBookmark bookmark(3);
  ASSERT_EQ(bookmark.Load(), 1);
  char16_t name[8] = {};
  // A null buffer of size 0 asks for the size only. "Coda" is 4 units and a closing zero, 5 * 2 =
  // 10 bytes, which fits the 16 bytes of the array.
  ASSERT_EQ(bookmark.GetSerializedDependentStruct(2, 2, nullptr, 0), 10);
  ASSERT_EQ(bookmark.GetSerializedDependentStruct(2, 2, name, sizeof name), 10);
  EXPECT_EQ(std::u16string(name), u"Coda");
  uint8_t reserved[80];
  // The filler is nonzero so that the checks can tell written bytes from untouched ones: byte 71
  // must turn 0 and byte 72 must stay.
  std::fill(std::begin(reserved), std::end(reserved), 0xEE);
  EXPECT_EQ(bookmark.GetSerializedDependentStruct(3, 2, reserved, 80), 72);
  EXPECT_EQ(reserved[71], 0);
  EXPECT_EQ(reserved[72], 0xEE) << "72 bytes written";
  EXPECT_EQ(bookmark.GetSerializedDependentStruct(4, 2, nullptr, 0), 0);

  // The image rebuilds the bookmark with the name as it was serialized.
  std::vector<uint8_t> image(SerializedSize(bookmark));
  ASSERT_EQ(GetSerialized(bookmark, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  // Another number than the source's, and no name set beforehand, so the text and the measure
  // checked below can only come from the image. The font commands are lost on this round trip.
  KivBookmark copy(9);
  ASSERT_EQ(PutSerialized(copy, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(copy.Name().Text(), u"Coda");
  EXPECT_EQ(copy.Record().namesMeasure, 1);

  // A bookmark without a name serializes the empty text; an empty name read back empties the name.
  KivBookmark empty(4);
  empty.Name().ClearText();
  // Preset to a nonzero value, so the 0 expected below proves that the closing zero was written;
  // it is the whole 2 bytes of an empty text.
  uint16_t unit = 0xEEEE;
  EXPECT_EQ(empty.GetSerializedDependentStruct(2, 2, &unit, 2), 2);
  EXPECT_EQ(unit, 0);
  ASSERT_EQ(copy.PutSerializedDependentStruct(2, 2, &unit, 2), 1);
  EXPECT_EQ(copy.Name().Text(), u"");
  EXPECT_EQ(copy.PutSerializedDependentStruct(3, 2, reserved, 72), 1);
  EXPECT_EQ(copy.PutSerializedDependentStruct(5, 2, reserved, 72), 0);
}

TEST_F(KivBookmarkTest, TheRawRecordsNeitherCreateNorDeleteNorTouchNames) {
  standin::Document& doc = standin::Score().Measures(2).Build(host);
  const uint16_t name = Add(1, u"Coda");
  KivBookmarkRaw raw;
  EXPECT_EQ(raw.Tag(), 0x4F02424Bu);
  ASSERT_EQ(raw.LoadNext(), 1);
  EXPECT_EQ(raw.Cmper1(), 1);
  raw.Record().namesMeasure = 7;
  raw.Name().SetText(u"Other");
  ASSERT_EQ(raw.Commit(), 1);
  // The change made through the raw object is read back under the tag and key where Add's bookmark
  // is stored.
  EXPECT_EQ(kivtest::Stored(doc, kBookmarkTag, {1, 0})[0], 7) << "the record is saved";
  EXPECT_EQ(StoredName(doc, name), u"Coda") << "and its name is left alone";

  EXPECT_EQ(raw.Delete(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at short __cdecl KivBookmarkRaw::Delete(void)->Delete not supported with "
            "KivBookmarkRaw. Use KivBookmark.");
  // The message of the refused Delete is cleared first, because the next check compares the whole
  // pending text with the one from Create.
  KivException::DiscardPending();
  KivBookmarkRaw fresh;
  // This object was never loaded and now holds data, so Commit has to create a record and fails
  // with Create's message.
  fresh.Record().namesMeasure = 1;
  EXPECT_EQ(fresh.Commit(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at short __cdecl KivBookmarkRaw::Create(void)->Create not supported with "
            "KivBookmarkRaw. Use KivBookmark.");
  EXPECT_NE(standin::RecordOf(doc, kBookmarkTag, {1, 0}), nullptr) << "nothing deleted";
}

TEST_F(KivBookmarkTest, AnEmptyBookmarkNeverLoadedCommitsOnlyItsName) {
  standin::Document& doc = standin::Score().Measures(2).Build(host);
  KivBookmark bookmark(6);
  // The name gets its number by hand, as no record is created here that could supply one. Commit
  // still answers 1, though only the text under 40 is stored.
  bookmark.Name().SetCmper1(40);
  bookmark.Name().SetText(u"Loose");
  ASSERT_EQ(bookmark.Commit(), 1);
  EXPECT_EQ(standin::RecordOf(doc, kBookmarkTag, {6, 0}), nullptr);
  EXPECT_EQ(StoredName(doc, 40), u"Loose");
}

}  // namespace
