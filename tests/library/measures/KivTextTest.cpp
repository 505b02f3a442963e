// Text blocks with their raw texts: load, commit and delete, empty texts, the flag word the host changes,
// the loose and the exact comparison, the copy into another document with the frame shape, and the
// serialized image.
#include "library/measures/KivText.h"

#include <cstring>
#include <optional>
#include <string>

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivShape.h"
#include "library/base/KivFx.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Shapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_text_test {

namespace tags = standin::tags;
using standin::Bytes;

class KivTextTest : public kivtest::RecordTest {
 protected:
  // The target is made last and is therefore the current document. Tests that never set one commit
  // to the target.
  standin::Document& source = host.NewDocument();
  standin::Document& target = host.NewDocument();

  // Returns the stored raw text up to its first zero unit, or all of it when there is none. A
  // missing record gives "(none)", so a deleted text can be told from an empty one.
  static std::u16string StoredText(const standin::Document& doc, int16_t raw) {
    const Bytes* units = standin::RecordOf(doc, tags::kTextBlockRawText, {raw});
    if (!units) return u"(none)";
    std::u16string text(units->size() / 2, u'\0');
    std::memcpy(text.data(), units->data(), 2 * text.size());
    return text.substr(0, text.find(u'\0'));
  }
  static std::optional<EDTTextBlock25_4> StoredBlock(const standin::Document& doc, int16_t block) {
    return standin::ReadRecord<EDTTextBlock25_4>(doc.Records(), tags::kTextBlock, {block, -1, 0});
  }
  static std::size_t Count(const standin::Document& doc, uint32_t tag) {
    return doc.Records().Keys(tag).size();
  }
};

TEST_F(KivTextTest, ATextBlockIsCommittedLoadedAndDeletedWithItsRawText) {
  KivText text(u"^font(Arial)Allegro");
  ASSERT_EQ(text.Commit(), 1);
  EXPECT_EQ(text.Cmper1(), 1) << "numbered by the host";
  EXPECT_EQ(text.RawTextNumber(), 1);
  ASSERT_TRUE(StoredBlock(target, 1));
  EXPECT_EQ(StoredBlock(target, 1)->rawText, 1);
  EXPECT_EQ(StoredBlock(target, 1)->rawTextTag, 0x626C) << "the lower half of \"lbxt\"";
  EXPECT_EQ(StoredText(target, 1), u"^font(Arial)Allegro");

  // With 1 as the last argument the constructor loads the block at once, which is why no Load
  // follows.
  KivText loaded(KivRawText::kTextBlockTag, 1, 1);
  ASSERT_EQ(loaded.IsLoaded(), 1);
  EXPECT_EQ(loaded.Text(), u"^font(Arial)Allegro");
  // The longer text goes into the same raw text record. The count of 1 below shows that no second
  // record is made when a loaded block is committed again.
  loaded.RawText().SetText(u"^font(Arial)Andante con moto");
  ASSERT_EQ(loaded.Commit(), 1);
  EXPECT_EQ(StoredText(target, 1), u"^font(Arial)Andante con moto");
  EXPECT_EQ(Count(target, tags::kTextBlockRawText), 1u);

  ASSERT_EQ(loaded.Delete(), 1);
  EXPECT_FALSE(StoredBlock(target, 1));
  EXPECT_EQ(Count(target, tags::kTextBlockRawText), 0u);
  EXPECT_EQ(KivText(KivRawText::kTextBlockTag, 0, 1).IsLoaded(), 0) << "number 0 is none and never loads";
}

// A block still loads when its raw text is gone, but the object then reports raw text 0 and not
// the stored 9. Callers get an empty text without having to handle a dangling number.
TEST_F(KivTextTest, ABlockWhoseRawTextIsMissingHasNoText) {
  kivtest::LeavesUnsoundDocuments("a damaged document: a text block whose raw text is gone");
  standin::PutText(target, 4, 9, u"Lento");
  target.Records().Drop(tags::kTextBlockRawText, {9, -1, 0});
  KivText text(KivRawText::kTextBlockTag, 4, 1);
  ASSERT_EQ(text.IsLoaded(), 1);
  EXPECT_EQ(text.RawTextNumber(), 0);
  EXPECT_EQ(text.IsEmpty(), 1);
  EXPECT_EQ(text.Text(), u"");
}

// Three kinds of empty text behave differently on commit. A cleared text deletes the block and its
// raw text, a text set to the empty string is stored, and a block that never had a text creates
// nothing. Commit answers 1 in all three cases, so success doesn't mean that a block exists.
TEST_F(KivTextTest, EmptyTexts) {
  // An emptied text is deleted with its block.
  standin::PutText(target, 4, 9, u"Lento");
  KivText emptied(KivRawText::kTextBlockTag, 4, 1);
  emptied.RawText().ClearText();
  ASSERT_EQ(emptied.Commit(), 1);
  EXPECT_EQ(emptied.RawTextNumber(), 0);
  EXPECT_FALSE(StoredBlock(target, 4));
  EXPECT_EQ(StoredText(target, 9), u"(none)");

  // An empty text that was set is kept: one terminating unit.
  KivText empty(u"");
  empty.RawText().SetText(u"");
  ASSERT_EQ(empty.Commit(), 1);
  ASSERT_TRUE(StoredBlock(target, empty.Cmper1()));
  // The arguments are a count and a value: two zero bytes, which is a single terminating unit.
  EXPECT_EQ(*standin::RecordOf(target, tags::kTextBlockRawText, {empty.RawTextNumber()}), Bytes(2, 0));

  // A block without any text is never created.
  KivText none(nullptr);
  ASSERT_EQ(none.Commit(), 1);
  EXPECT_EQ(none.IsLoaded(), 0);
  // The one block left is the empty text stored above, since block 4 was deleted and the last
  // commit made none.
  EXPECT_EQ(Count(target, tags::kTextBlock), 1u);
}

// The commit has to notice that the saved flags differ from the ones it asked for, and put them
// back. With 0x0006 requested, the first save stores 0x0106, and the record must end as 0x0006
// both in the store and in the object.
TEST_F(KivTextTest, AFlagWordTheHostChangesWhileSavingIsPutBack) {
  standin::PutText(target, 4, 9, u"Lento");
  // A host that sets a flag bit of every text block it saves (through the block's first tag).
  host.Intercept<FX_SaveEData_t>(
      "FX_SaveEData", [&](uint32_t tag, void* key, void* data, uint32_t size, uint32_t) -> uint16_t {
        auto* bytes = static_cast<uint8_t*>(data);
        // Takes only the first byte of the key, which is enough for the small numbers used here.
        const int16_t number = static_cast<int16_t>(static_cast<uint8_t*>(key)[0]);
        // Only saves through this tag get the extra bit. Byte 15 is the high byte of the
        // little-endian word at 14, so 0x01 there is flag 0x0100. Saving again through the same
        // tag would set it again; a save through another tag of the block is stored unchanged by
        // the branch below.
        if (tag == tags::kTextBlock)
          bytes[15] |= 0x01;  // flag 0x0100, in the record as the caller sees it too
        const Bytes record(bytes, bytes + size);
        if (tag == tags::kTextBlockRawText)
          standin::Records(target).Put(tag, {number}, record);
        else
          standin::Records(target).Put(tags::kTextBlock, {number, 0}, record);
        return 1;
      });
  KivText text(KivRawText::kTextBlockTag, 4, 1);
  text.Record().flags = 0x0006;
  ASSERT_EQ(text.Commit(), 1);
  EXPECT_EQ(StoredBlock(target, 4)->flags, 0x0006);
  EXPECT_EQ(text.Record().flags, 0x0006) << "loaded again";
  EXPECT_EQ(text.IsLoaded(), 1);
  EXPECT_EQ(StoredText(target, 9), u"Lento");
}

// Font changes and flag 0x2000 matter only to the exact comparison, and the flag only while the
// blocks have no frame. Layout words, the raw text's tag, the plain text and the frame count for
// both comparisons.
TEST_F(KivTextTest, LooseAndExactComparison) {
  KivEnigmaCache cache(target.Id(), 0, 0);
  KivText base(u"^font(Arial)Allegro");
  base.Record().layout2[0] = 5;
  base.Record().extentHigh = 0;
  base.Record().extentLow = 40;  // a positive value at 20/22
  const struct {
    const char* what;
    void (*change)(KivText&);
    uint16_t loose, exact;
  } cases[] = {
      {"equal", [](KivText&) {}, 1, 1},
      {"another layout word", [](KivText& t) { t.Record().layout8[1] = 1; }, 0, 0},
      {"the raw text's tag", [](KivText& t) { t.Record().rawTextTag = 0x7373; }, 0, 0},
      {"another font", [](KivText& t) { t.RawText().SetText(u"^font(Maestro)Allegro"); }, 1, 0},
      {"another text", [](KivText& t) { t.RawText().SetText(u"^font(Arial)Adagio"); }, 0, 0},
      {"flag 0x2000", [](KivText& t) { t.Record().flags = kTextBlockExactFlag; }, 1, 0},
      {"flag 0x2000 with a frame", [](KivText& t) { t.Record().flags = kTextBlockExactFlag; }, 1, 1},
      {"word 26 without flag 0x2000", [](KivText& t) { t.Record().exactWord = 3; }, 1, 1},
      {"another frame", [](KivText& t) { t.Record().frameShape = 2; }, 0, 0},
  };
  for (const auto& c : cases) {
    // Fresh copies for each case, so that a change made to b never reaches the next one.
    KivText a = base, b = base;
    // The frame is given to both sides before the change, so the flag remains the only difference.
    if (std::string(c.what) == "flag 0x2000 with a frame") a.Record().frameShape = b.Record().frameShape = 1;
    c.change(b);
    EXPECT_EQ(a.IsSame(b, cache), c.loose) << c.what;
    EXPECT_EQ(a.IsSameExact(b, cache), c.exact) << c.what;
  }
  // With flag 0x2000 on both, the word at 26 counts for the exact comparison.
  KivText a = base, b = base;
  // The word at 26 counts for the exact comparison only when both conditions hold: flag 0x2000 is
  // set and the value at 20/22 is positive, here 40. The values 0 and 3 then differ.
  a.Record().flags = b.Record().flags = kTextBlockExactFlag;
  b.Record().exactWord = 3;
  EXPECT_EQ(a.IsSame(b, cache), 1);
  EXPECT_EQ(a.IsSameExact(b, cache), 0);
  // The high word is 0 already, so clearing the low one makes the whole value 0. It is cleared on
  // both sides, as the extents would otherwise differ themselves.
  b.Record().extentLow = 0;
  a.Record().extentLow = 0;
  EXPECT_EQ(a.IsSameExact(b, cache), 1) << "not when the value at 20/22 is not positive";

  KivShape shape(1);
  EXPECT_EQ(a.IsSame(shape, cache), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
}

TEST_F(KivTextTest, ACopyIntoAnotherDocumentTakesItsTextAndFrameShape) {
  standin::PutShape(source, 3, standin::ShapeData({{1, 0, 2, 3}}, {{0.5, 1, 0}}, 0x10));
  standin::PutText(source, 4, 9, u"^font(Arial)Allegro", 3);
  standin::PutShape(target, 1, standin::ShapeData({{7, 0, 7, 7}}, {}));
  // Caches block 4 with the source as current document and then switches to the target, where the
  // copies are made. A failing ASSERT leaves only this lambda, so the target would then not become
  // current.
  const auto cacheSource = [&](KivEnigmaCache& cache) {
    host.SetCurrentDocument(source.Id());
    KivText text(KivRawText::kTextBlockTag, 4, 1);
    ASSERT_EQ(text.CacheThis(cache, 1, 1), 1);
    host.SetCurrentDocument(target.Id());
  };
  KivEnigmaCache cache(source.Id(), 0, 0);
  cacheSource(cache);
  KivText copy;
  // Not loaded: block 4 exists only in the source while the target is current, so the copy has to
  // take the content from the cache.
  KivText from(KivRawText::kTextBlockTag, 4, 0);
  ASSERT_EQ(copy.CopyWithDependents(from, cache, 0, 1, 1), 1);
  EXPECT_EQ(copy.Cmper1(), 1);
  EXPECT_EQ(copy.FrameShape(), 2) << "the frame shape is a new shape of the target";
  EXPECT_EQ(*standin::RecordOf(target, tags::kShape, {2, 0}),
            *standin::RecordOf(source, tags::kShape, {3, 0}));
  EXPECT_EQ(StoredText(target, copy.RawTextNumber()), u"^font(Arial)Allegro") << "unit for unit";
  // The frame numbers differ, 3 in the source and 2 in the target, yet the blocks are exactly
  // equal because the shapes behind them are compared.
  EXPECT_EQ(copy.IsSameExact(from, cache), 1);

  KivText again;
  ASSERT_EQ(again.CopyWithDependents(from, cache, 0, 1, 1), 1);
  EXPECT_EQ(again.Cmper1(), 1) << "the cache remembers the copy";
  // A new cache has no record of the earlier copy. Getting block 1 again shows that the target is
  // searched for an equal block, and the counts below show that no shape or raw text was made for
  // the attempt.
  KivEnigmaCache later(source.Id(), 0, 0);
  cacheSource(later);
  KivText third;
  ASSERT_EQ(third.CopyWithDependents(from, later, 0, 1, 1), 1);
  EXPECT_EQ(third.Cmper1(), 1) << "an equal text block of the target, its frame compared by content";
  EXPECT_EQ(Count(target, tags::kTextBlock), 1u);
  EXPECT_EQ(Count(target, tags::kShape), 2u);
  EXPECT_EQ(Count(target, tags::kTextBlockRawText), 1u);

  // A source without a frame gives a copy without one.
  KivText frameless;
  // Starts with a frame number, so the 0 below proves that the copy clears it and doesn't just
  // leave it alone.
  frameless.Record().frameShape = 5;
  KivText noFrame(u"x");
  ASSERT_EQ(frameless.CopyDependentStructs(noFrame, cache, 0), 1);
  EXPECT_EQ(frameless.FrameShape(), 0);
}

// The raw text number belongs to the target's block and must stay 5, so that the commit writes
// "Allegro" over its own raw text. Taking number 9 over would point to a record the target doesn't
// have. The frame number 3 is copied as it is, without translation.
TEST_F(KivTextTest, CopyAttributesKeepsTheTargetsRawTextNumber) {
  standin::PutText(source, 4, 9, u"Allegro", 3);
  host.SetCurrentDocument(source.Id());
  KivText from(KivRawText::kTextBlockTag, 4, 1);
  // Changed in memory only, which shows that the attributes come from the object and not from the
  // stored record.
  from.Record().layout2[3] = 7;
  host.SetCurrentDocument(target.Id());
  standin::PutText(target, 2, 5, u"Lento");
  KivText to(KivRawText::kTextBlockTag, 2, 1);
  ASSERT_EQ(to.CopyAttributes(from), 1);
  EXPECT_EQ(to.RawTextNumber(), 5);
  EXPECT_EQ(to.FrameShape(), 3);
  EXPECT_EQ(to.Record().layout2[3], 7);
  EXPECT_EQ(to.Text(), u"Allegro");
  ASSERT_EQ(to.Commit(), 1);
  EXPECT_EQ(StoredText(target, 5), u"Allegro");
}

TEST_F(KivTextTest, TheSerializedImageCarriesTheRecordAndTheText) {
  standin::PutText(source, 4, 9, u"Allegro", 3);
  host.SetCurrentDocument(source.Id());
  KivText from(KivRawText::kTextBlockTag, 4, 1);
  from.Record().layout16[0] = 9;
  EXPECT_EQ(from.GetSerialVersion(), 1);
  EXPECT_EQ(from.GetFieldSize(2, 1), 16);
  EXPECT_EQ(from.GetFieldSize(3, 1), 0);
  // The image has 12 bytes once and 6 more for each of its two fields: the record with 30 bytes
  // and the text with 16. "Allegro" is 7 units plus the terminating one, 8 * 2 = 16, and the total
  // is 70.
  ASSERT_EQ(SerializedSize(from), 12u + 6 + 30 + 6 + 16);
  Bytes image(SerializedSize(from));
  ASSERT_EQ(GetSerialized(from, image.data(), static_cast<uint32_t>(image.size()), 0), 1);

  host.SetCurrentDocument(target.Id());
  // Raw text 5 and frame 8 differ from the source's 9 and 3. Both are numbers within one document,
  // so reading an image must leave them alone while it replaces the other fields and the text.
  standin::PutText(target, 2, 5, u"Lento", 8);
  KivText to(KivRawText::kTextBlockTag, 2, 1);
  ASSERT_EQ(PutSerialized(to, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(to.RawTextNumber(), 5) << "the raw text number stays";
  EXPECT_EQ(to.FrameShape(), 8) << "and so does the frame";
  EXPECT_EQ(to.Record().layout16[0], 9);
  EXPECT_EQ(to.Text(), u"Allegro");
  ASSERT_EQ(to.Commit(), 1);
  EXPECT_EQ(StoredText(target, 5), u"Allegro");
  EXPECT_EQ(StoredBlock(target, 2)->frameShape, 8);

  // An image whose text field is empty leaves the block without text.
  KivText blank(u"");
  Bytes empty(SerializedSize(blank));
  ASSERT_EQ(GetSerialized(blank, empty.data(), static_cast<uint32_t>(empty.size()), 0), 1);
  // The object still holds "Allegro" from the first image, so the empty field has to remove a
  // text. It counts as cleared and not as set to empty, as KeepWhenEmpty is 0 afterwards.
  ASSERT_EQ(PutSerialized(to, empty.data(), static_cast<uint32_t>(empty.size())), 1);
  EXPECT_EQ(to.Text(), u"");
  EXPECT_EQ(to.RawText().KeepWhenEmpty(), 0);
}

}  // namespace
