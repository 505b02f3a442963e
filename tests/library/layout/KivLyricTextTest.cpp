// Lyric texts: compared syllable by syllable through the host's cut, empty lyric numbers reused, and the
// lyric's baseline carried into another document with the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/layout/KivBaseline.h"
#include "library/layout/KivLyricText.h"
#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"

namespace kiv_lyric_text_test {

constexpr uint32_t kVerses = KivLyricText::kVerseTag;

class KivLyricTextTest : public testing::Test {
 protected:
  // The pending error is static and outlives a test, so it is dropped on both sides. Otherwise one
  // test's expected error would show up in the next test's IsPending check.
  void SetUp() override { KivException::DiscardPending(); }
  void TearDown() override { KivException::DiscardPending(); }

  // Each unit is stored low byte first and a terminating zero unit is added, so an empty text
  // still makes a record of two bytes instead of an empty one.
  static standin::Bytes Units(const std::u16string& text) {
    standin::Bytes bytes;
    for (char16_t unit : text + u'\0') {
      bytes.push_back(static_cast<uint8_t>(unit));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
  }
  static void PutLyric(standin::Document& doc, uint32_t tag, int16_t number, const std::u16string& text) {
    doc.Records().Put(tag, {number, -1, 0}, Units(text));
  }
  // The lyric number is a field of the record and not part of its key, so inci and lyric number
  // can differ. A baseline has to be found by reading the records.
  static void PutBaseline(standin::Document& doc, uint32_t tag, int16_t inci, int32_t value, uint16_t lyric) {
    standin::WriteRecord(doc.Records(), tag, {0, 0, inci}, EDTBaseline{value, lyric, 0, 0});
  }
  // The document's lyric baselines of a kind: (lyric number, value), by inci.
  static std::vector<std::pair<uint16_t, int32_t>> Baselines(const standin::Document& doc, uint32_t tag) {
    std::vector<std::pair<uint16_t, int32_t>> found;
    for (const standin::RecordKey& key : doc.Records().Keys(tag)) {
      const EDTBaseline record = *standin::ReadRecord<EDTBaseline>(doc.Records(), tag, key);
      found.emplace_back(record.lyricNumber, record.baseline);
    }
    return found;
  }
  // The two texts are of different kinds, a verse and a chorus, so a result of 1 also shows that
  // the kind plays no part in the comparison. A document must have been built before the call,
  // because the cache is made for the current one.
  static uint16_t Same(const std::u16string& a, const std::u16string& b) {
    KivLyricText first(kVerses);
    KivLyricText second(KivLyricText::kChorusTag);
    first.SetText(a.c_str());
    second.SetText(b.c_str());
    KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), 0, 0);
    return first.IsSame(second, cache);
  }

  standin::Host host;
};

TEST_F(KivLyricTextTest, ComparedSyllableBySyllable) {
  standin::Score().Staves(1).Measures(1).Build(host);
  const std::u16string longSyllable(300, u'a');
  struct Case {
    std::u16string a;
    std::u16string b;
    uint16_t same;
  };
  // The rows show that the kind and amount of separators and a leading font command make no
  // difference, while a changed, missing or extra syllable does.
  const std::vector<Case> cases = {
      {u"Hel-lo world", u"Hel - lo   world", 1},
      {u"la- la", u"la  la ", 1},
      {u"la la", u"la lab", 0},
      {u"lab la", u"la la", 0},
      {u"one two", u"one two three", 0},
      {u"one two three", u"one two", 0},
      {u"^font(Arial)Ky-ri-e", u"Ky-ri-e", 1},
      {u"Ky-ri-e", u"Ky-ri-a", 0},
      {u"", u"", 1},
      {u"  ", u"", 1},
      // One syllable as long as the whole text: the buffer it is read into holds all of it.
      {longSyllable, longSyllable, 1},
      {longSyllable, longSyllable.substr(1) + u'b', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a.begin(), c.a.end()) + " / " + std::string(c.b.begin(), c.b.end()));
    // Both orders are tried because the texts may differ in length. With "one two" and "one two
    // three", the shorter one runs out first on either side.
    EXPECT_EQ(Same(c.a, c.b), c.same);
    EXPECT_EQ(Same(c.b, c.a), c.same);
  }
  EXPECT_GE(host.CallsOf("FX_GetSyllable_UTF16").size(), 2u);

  // This text never had SetText called, unlike the rows above with u"", which were set to an empty
  // string.
  KivLyricText empty(kVerses);
  KivLyricText text(kVerses);
  text.SetText(u"la");
  KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), 0, 0);
  EXPECT_EQ(text.IsSame(empty, cache), 0) << "a text without a buffer";
  // A text block is no lyric text, so the comparison answers 0 and also leaves an error pending.
  // The 0 for differing texts comes without one.
  const KivRawText notLyric(KivRawText::kTextBlockTag, 1);
  EXPECT_EQ(text.IsSame(notLyric, cache), 0);
  ASSERT_TRUE(KivException::IsPending());
  EXPECT_EQ(std::string(KivException::Pending()->MessageText().Text()),
            "Internal Application Error at short __cdecl KivLyricText::IsSame(const class KivEnigmaData &,class "
            "KivEnigmaCache &) const->dynamic_cast failed.");
}

TEST_F(KivLyricTextTest, ANewLyricTakesTheFirstEmptyNumber) {
  standin::Document& doc = standin::Score().Staves(1).Measures(1).Build(host);
  PutLyric(doc, kVerses, 1, u"one");
  PutLyric(doc, kVerses, 2, u"two");
  // Verse 3 exists but is empty, so it is the number to reuse. The empty chorus 1 must not be
  // taken, since numbers are looked for within the text's own kind.
  PutLyric(doc, kVerses, 3, u"");
  PutLyric(doc, KivLyricText::kChorusTag, 1, u"");
  KivLyricText verse(kVerses);
  verse.SetText(u"three");
  ASSERT_EQ(verse.Commit(), 1);
  EXPECT_EQ(verse.LyricNumber(), 3);
  // Number 3 is filled by now and no empty verse is left, so the next commit goes past the last
  // one, to 4.
  KivLyricText again(kVerses);
  again.SetText(u"four");
  ASSERT_EQ(again.Commit(), 1);
  EXPECT_EQ(again.LyricNumber(), 4);
  KivLyricText read(kVerses, 3);
  ASSERT_EQ(read.Load(), 1);
  EXPECT_EQ(read.Text(), u"three");
  // A number given at construction is kept, even though 5 to 8 are unused.
  KivLyricText numbered(kVerses, 9);
  numbered.SetText(u"nine");
  ASSERT_EQ(numbered.Commit(), 1);
  EXPECT_EQ(numbered.LyricNumber(), 9);
}

TEST_F(KivLyricTextTest, TheBaselineTravelsWithTheTextIntoAnotherDocument) {
  standin::Document& source = standin::Score().Staves(1).Measures(1).Build(host);
  PutLyric(source, kVerses, 2, u"Glo-ri-a");
  PutBaseline(source, KivBaseline::kVerseTag, 0, -40, 1);
  // Verse 2's baseline is the second record. Taking the first one instead of matching the lyric
  // number would carry over -40.
  PutBaseline(source, KivBaseline::kVerseTag, 1, -50, 2);
  PutLyric(source, KivLyricText::kChorusTag, 1, u"Al-le-lu-ia");  // a chorus without a baseline
  standin::Document& target = standin::Score().Staves(1).Measures(1).Build(host);
  PutLyric(target, kVerses, 1, u"In-tro-it");
  PutBaseline(target, KivBaseline::kVerseTag, 0, -10, 1);
  // The target has a baseline for verse 2 but no such verse. The copied text gets number 2, so
  // this -99 has to give way to -50 and not remain beside it.
  PutBaseline(target, KivBaseline::kVerseTag, 1, -99, 2);

  FX_SetCurrentEnigmaDocument(source.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivLyricText verse(kVerses, 2);
  KivLyricText chorus(KivLyricText::kChorusTag, 1);
  ASSERT_EQ(verse.Load(), 1);
  ASSERT_EQ(chorus.Load(), 1);
  ASSERT_EQ(verse.CacheThis(cache, 1, 1), 1);
  ASSERT_EQ(chorus.CacheThis(cache, 1, 1), 1);

  // Loading and caching needed the source as current document, while the copies must be committed
  // to the target.
  FX_SetCurrentEnigmaDocument(target.Id());
  KivLyricText copy(kVerses);
  ASSERT_EQ(copy.CopyWithDependents(verse, cache, 1, 1, 1), 1);
  EXPECT_EQ(copy.LyricNumber(), 2);
  EXPECT_EQ(Baselines(target, KivBaseline::kVerseTag),
            (std::vector<std::pair<uint16_t, int32_t>>{{1, -10}, {2, -50}}))
      << "verse 2's baseline written over";
  KivLyricText chorusCopy(KivLyricText::kChorusTag);
  ASSERT_EQ(chorusCopy.CopyWithDependents(chorus, cache, 1, 1, 1), 1);
  EXPECT_TRUE(Baselines(target, KivBaseline::kChorusTag).empty());

  // Once more as a new verse: number 3, with a baseline of its own.
  KivLyricText third(kVerses);
  // Verses 1 and 2 are taken in the target, so the same source becomes verse 3 and its baseline is
  // added as a third record, leaving verse 2's alone.
  ASSERT_EQ(third.CopyWithDependents(verse, cache, 1, 1, 1), 1);
  EXPECT_EQ(third.LyricNumber(), 3);
  EXPECT_EQ(Baselines(target, KivBaseline::kVerseTag),
            (std::vector<std::pair<uint16_t, int32_t>>{{1, -10}, {2, -50}, {3, -50}}));

  // A source numbered 0 has no baseline to carry.
  KivLyricText unnumbered(kVerses, 1);
  // The call succeeds without writing: the target still has three baselines and no error is
  // pending.
  unnumbered.SetCmper1(0);
  EXPECT_EQ(third.CopyDependentStructsPostCommit(unnumbered, cache, 0), 1);
  EXPECT_EQ(Baselines(target, KivBaseline::kVerseTag).size(), 3u);
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace
