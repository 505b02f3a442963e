// Lyric syllables on entries: the same syllable within a document and, across documents, of a text that
// reads the same whatever its number; a copy keeps the target's lyric or brings the source's text along; the
// entry's lyric bit stays while any lyric record is left.
#include "library/notes/KivLyricAssign.h"

#include "library/enigma/KivEnigmaCache.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_lyric_assign_test {

using kivtest::Words;
constexpr uint32_t kVerse = KivLyricAssign::kVerse;

class KivLyricAssignTest : public kivtest::EntryTest {
 protected:
  // Entry 1 (or 11) carries syllable `syllable` of verse `lyric`; verse texts as given.
  standin::Document& Score(uint32_t entry, uint16_t lyric, uint16_t syllable,
                           std::vector<std::pair<int32_t, std::u16string>> verses) {
    standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Music(
        1, 1, "2{100000}@" + std::to_string(entry) + " 2@" + std::to_string(entry + 1)));
    for (const auto& [number, text] : verses)
      standin::Records(doc).Put(KivTag("evxt"), {number}, standin::TextUnits(text));
    if (lyric != 0)
      standin::Records(doc).Put(kVerse, {static_cast<int32_t>(entry), 0}, Words(20, {lyric, syllable, 4}));
    return doc;
  }
  static KivLyricAssign Syllable(uint16_t lyric, uint16_t syllable, uint32_t tag = kVerse) {
    KivLyricAssign assign(KivEntryPtr(), tag);
    assign.Record().lyric = lyric;
    assign.Record().syllable = syllable;
    return assign;
  }
};

TEST_F(KivLyricAssignTest, WithinADocumentTheSameKindLyricAndSyllable) {
  EXPECT_EQ(Syllable(1, 2).IsSame(Syllable(1, 2)), 1);
  EXPECT_EQ(Syllable(1, 2).IsSame(Syllable(1, 3)), 0);
  EXPECT_EQ(Syllable(1, 2).IsSame(Syllable(2, 2)), 0);
  EXPECT_EQ(Syllable(1, 2).IsSame(Syllable(1, 2, KivLyricAssign::kChorus)), 0);
  EXPECT_EQ(Syllable(0, 2).IsDataZero(), 1);
}

TEST_F(KivLyricAssignTest, AcrossDocumentsATextThatReadsTheSame) {
  standin::Document& source = Score(1, 1, 2, {{1, u"la la"}});
  standin::Document& target = Score(11, 3, 2, {{1, u"other"}, {2, u"no"}, {3, u"la  la"}});
  host.SetCurrentDocument(source.Id());
  KivEntryPtr from(1, 1, 1);
  KivEnigmaCache cache(source.Id(), 0, 0);
  ASSERT_EQ(KivLyricAssign(from).CacheDetail(cache), 1);
  host.SetCurrentDocument(target.Id());
  from.SetCache(&cache);
  KivLyricAssign syllable(from, kVerse, 0);
  ASSERT_EQ(syllable.Load(), 1);
  KivEntryPtr to(11, 1, 1);
  KivLyricAssign existing(to, kVerse, 0);
  ASSERT_EQ(existing.Load(), 1);
  EXPECT_EQ(existing.IsSame(syllable), 1) << "verse 3 reads as verse 1 of the source";
  existing.Record().lyric = 1;
  EXPECT_EQ(existing.IsSame(syllable), 0) << "verse 1 reads otherwise";

  // The copy updates the target's syllable and keeps its lyric.
  ASSERT_EQ(KivLyricAssign(to).CopyDetail(syllable, to, 0, 1, 0, nullptr, 0), 1);
  EXPECT_EQ(kivtest::Stored(target, kVerse, {11, 0}), Words(20, {3, 2, 4}));

  // Where no text reads the same, a new syllable takes a copy of the source's text.
  standin::Document& other = Score(11, 1, 2, {{1, u"other"}});
  KivEnigmaCache fresh(source.Id(), 0, 0);
  host.SetCurrentDocument(source.Id());
  KivEntryPtr again(1, 1, 1);
  ASSERT_EQ(KivLyricAssign(again).CacheDetail(fresh), 1);
  host.SetCurrentDocument(other.Id());
  again.SetCache(&fresh);
  KivLyricAssign from2(again);
  KivEntryPtr onto(11, 1, 1);
  ASSERT_EQ(KivLyricAssign(onto).CopyDetail(from2, onto, 0, 1, 0, nullptr, 0), 1);
  EXPECT_EQ(other.Records().Keys(kVerse).size(), 1u) << "without creating: nothing made";
  ASSERT_EQ(KivLyricAssign(onto).CopyDetail(from2, onto, 1, 1, 0, nullptr, 0), 1);
  const standin::Bytes made = kivtest::Stored(other, kVerse, {11, 1});
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made[2], 2) << "the syllable";
  EXPECT_EQ(standin::RawText(other, KivTag("evxt"), made[0]), u"la la");
  EXPECT_EQ(standin::RawText(other, KivTag("evxt"), 1), u"other");
}

TEST_F(KivLyricAssignTest, TheLyricBitStaysWhileALyricRecordIsLeft) {
  kivtest::LeavesUnsoundDocuments(
      "details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score(1, 1, 1, {{1, u"la"}});
  standin::Records(doc).Put(KivTag("ELde"), {1, 0}, Words(10, {1}));
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivLyricAssign syllable(entry, kVerse, 0);
  ASSERT_EQ(syllable.Load(), 1);
  ASSERT_EQ(syllable.Delete(entry), 1);
  EXPECT_TRUE(entry.Entry()->flags & 0x100000);
  KivLyricEntryInfo info(entry);
  info.Clear(0);
  ASSERT_EQ(info.Load(), 1);
  ASSERT_EQ(info.Delete(entry), 1);
  EXPECT_FALSE(entry.Entry()->flags & 0x100000);
  EXPECT_EQ(standin::RawText(doc, KivTag("evxt"), 1), u"la") << "the text stays";
}

}  // namespace
