// The record protocol against the stand-in's record store: load, walk, save, create, commit, delete, the
// errors of each, preferences, the matching-record search and stored items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaStringUtf16.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_enigma_data_test {

using kivtest::BytesOf;
using kivtest::Fill;
using standin::Filled;
using standin::Tag;

// Exercises the keyed record protocol mostly on 30-byte measure records. A test plants bytes
// straight into the document's store, works on them through a record object, and then compares the
// object's state with the stored bytes, so a wrong answer and a wrong write show up separately.
// Call counts and refusals armed by the name of a host call tell which host operation ran or make
// it fail. Small subclasses override single hooks (comparison, image storage, dependents,
// visibility) to steer the shared base code. Errors stay pending until they are discarded, so a
// test that provokes several has to clear them in between.
constexpr uint32_t kMeasureTag = Tag("SMOS");

// A measure record that can be marked loaded without a load (as a record read at inci -1 would be).
class Measure : public KivMeasBase {
 public:
  using KivEnigmaData::SetLoaded;
  using KivMeasBase::KivMeasBase;
};

class KivEnigmaDataTest : public kivtest::RecordTest {
 protected:
  KivEnigmaDataTest() {
    kivtest::LeavesUnsoundDocuments("the record protocol on measure records written alone, without the items "
                                    "and measures before them that their bits and keys name");
  }
  // Initialised before the constructor body runs. Records built from a key alone belong to this
  // document, as the DocumentId check in the first test shows.
  standin::Document& doc = host.NewDocument();
};

// The stored bytes are swapped while the object is loaded, so its contents and the count of host
// loads together tell a kept record from a reread one.
TEST_F(KivEnigmaDataTest, LoadReadsOnceUntilReset) {
  standin::Records(doc).Put(kMeasureTag, {1, 0}, Filled(30, 0xA1));
  Measure measure(1, 0);
  ASSERT_EQ(measure.Load(), 1);
  EXPECT_EQ(BytesOf(measure), Filled(30, 0xA1));
  EXPECT_EQ(measure.DocumentId(), doc.Id());
  standin::Records(doc).Put(kMeasureTag, {1, 0}, Filled(30, 0xB2));
  // The count is cumulative and already includes the first load, so it is compared with itself and
  // not with zero.
  const std::size_t loads = CallCount("FX_LoadEData");
  EXPECT_EQ(measure.Load(), 1);
  EXPECT_EQ(CallCount("FX_LoadEData"), loads) << "a loaded record is not read again";
  // Ends the loaded state. Without it the next Load would again answer 1 without reading, and the
  // bytes would still be 0xA1.
  measure.Reset(0);
  ASSERT_EQ(measure.Load(), 1);
  EXPECT_EQ(BytesOf(measure), Filled(30, 0xB2));
}

// Load answers 0 in both situations, so a caller that must not take a refused read for an absent
// record has to ask IsStored afterwards.
TEST_F(KivEnigmaDataTest, IsStoredTellsARefusedLoadFromAMissingRecord) {
  standin::Records(doc).Put(kMeasureTag, {1, 0}, Filled(30, 0xA1));
  host.ArmFailure("FX_LoadEData", 1);
  Measure refused(1, 0);
  EXPECT_EQ(refused.Load(), 0);
  // The failure stays armed until it is set back to 0, so it is lifted before the store is asked
  // about the record.
  host.ArmFailure("FX_LoadEData", 0);
  EXPECT_EQ(refused.IsStored(), 1) << "the record is there: the load was refused";
  EXPECT_FALSE(refused.IsLoaded()) << "nothing read";
  Measure missing(2, 0);
  EXPECT_EQ(missing.Load(), 0);
  EXPECT_EQ(missing.IsStored(), 0);
}

TEST_F(KivEnigmaDataTest, WalksForwardAndBack) {
  standin::Records(doc)
      .Put(kMeasureTag, {1, 0}, Filled(30, 10))
      .Put(kMeasureTag, {1, 1}, Filled(30, 11))
      .Put(kMeasureTag, {3, 0}, Filled(30, 30));
  // Key 0/0 lies before the first stored key. Each LoadNext goes on from the key that the one
  // before left in the object, so nothing else may change that key during the loop.
  Measure measure(0, 0);
  measure.ClearData(-1);
  std::string seen;
  while (measure.LoadNext())
    seen += std::to_string(measure.Cmper1()) + "/" + std::to_string(measure.Inci()) + " ";
  // The walk takes the incis of one cmper1 first (1/0, 1/1) and then jumps over the absent 2 to
  // 3/0.
  EXPECT_EQ(seen, "1/0 1/1 3/0 ");
  EXPECT_EQ(measure.Inci(), -1) << "a walk past the end resets the inci";
  EXPECT_FALSE(measure.IsLoaded());

  struct Case {
    const char* what;
    // Takes the record by reference so that a case can set its cmper1 before loading and the loop
    // can inspect the key the load left.
    std::function<uint16_t(Measure&)> load;
    int cmper1;
    int inci;
  } cases[] = {
      {"last of the tag", [](Measure& m) { return m.LoadLast(); }, 3, 0},
      {"last inci of 1",
       [](Measure& m) {
         m.SetCmper1(1);
         return m.LoadLastInci();
       },
       1, 1},
      {"2 has none: a lower cmper1",
       [](Measure& m) {
         // No record has cmper1 2, so the search falls back to the nearest lower one and ends at
         // 1/1, its last inci. A caller that needs cmper1 2 itself must check the key after a
         // successful answer.
         m.SetCmper1(2);
         return m.LoadLastInci();
       },
       1, 1},
      {"before 1", [](Measure& m) { return m.LoadLastCmper1(1); }, -1, -1},
  };
  for (const Case& c : cases) {
    Measure m(0, 0);
    // The expected cmper1 doubles as the expected answer: -1 stands for a load that fails, and any
    // other value for one that answers 1.
    EXPECT_EQ(c.load(m), c.cmper1 >= 0) << c.what;
    // After a failed load only the inci is checked, which must be -1; the cmper1 is left open.
    if (c.cmper1 >= 0) {
      EXPECT_EQ(m.Cmper1(), c.cmper1) << c.what;
    }
    EXPECT_EQ(m.Inci(), c.inci) << c.what;
  }
}

// Commit chooses its host call from two facts: whether the record is loaded and whether its bytes
// are all zero. SetKeepWhenEmpty turns the delete of a loaded, empty record into a save.
TEST_F(KivEnigmaDataTest, CommitCreatesSavesOrDeletes) {
  struct Case {
    const char* what;
    bool stored;  // the record exists (and is loaded) first
    uint8_t fill;
    bool keepWhenEmpty;
    bool createdAfter;
    bool existsAfter;
    const char* call;  // the host call that commit made, or none
  } cases[] = {
      {"empty, never loaded: nothing", false, 0, false, false, false, nullptr},
      {"empty, loaded: deleted", true, 0, false, false, false, "FX_DeleteEData"},
      {"empty, loaded, kept: saved", true, 0, true, false, true, "FX_SaveEData"},
      {"new: created", false, 7, false, true, true, "FX_CreateEData"},
      {"loaded: saved", true, 7, false, false, true, "FX_SaveEData"},
  };
  int16_t cmper1 = 1;
  for (const Case& c : cases) {
    // Gives each case a key of its own, 2 to 6, so that a record left by one case can't change the
    // outcome of the next.
    ++cmper1;
    // 0x55 differs from the fills 0 and 7, so a save that didn't happen would be seen in the
    // stored bytes.
    if (c.stored) standin::Records(doc).Put(kMeasureTag, {cmper1, 0}, Filled(30, 0x55));
    Measure measure(cmper1, 0);
    if (c.stored) {
      ASSERT_EQ(measure.Load(), 1);
    }
    // Has to follow Load, which would overwrite these bytes with the stored ones. A fill of 0
    // makes the record empty.
    Fill(measure, Filled(30, c.fill));
    measure.SetKeepWhenEmpty(c.keepWhenEmpty);
    // Forgets the load made in the setup, so the counts below cover Commit alone.
    host.ClearCalls();
    EXPECT_EQ(measure.Commit(), 1) << c.what;
    EXPECT_EQ(measure.Created(), c.createdAfter) << c.what;
    const standin::Bytes* after = standin::RecordOf(doc, kMeasureTag, {cmper1, 0});
    EXPECT_EQ(after != nullptr, c.existsAfter) << c.what;
    if (after) {
      EXPECT_EQ(*after, Filled(30, c.fill)) << c.what;
    }
    // The sum shows that Commit made one write or none; the check after it shows which write it
    // was. Without the sum, a save followed by a delete could pass as a save.
    const std::size_t writes =
        CallCount("FX_SaveEData") + CallCount("FX_CreateEData") + CallCount("FX_DeleteEData");
    EXPECT_EQ(writes, c.call ? 1u : 0u) << c.what;
    if (c.call) {
      EXPECT_EQ(CallCount(c.call), 1u) << c.what;
    }
    if (c.createdAfter) {
      EXPECT_EQ(CallCount("FX_LoadEData"), 0u) << c.what << ": the host keeps it as given, not read back";
      EXPECT_EQ(measure.IsLoaded(), 1) << c.what;
      EXPECT_EQ(BytesOf(measure), Filled(30, c.fill)) << c.what;
    }
  }
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivEnigmaDataTest, SaveOfARecordWithoutInciTakesTheHostsInci) {
  standin::Records(doc).Put(kMeasureTag, {4, 0}, Filled(30, 1));
  // Inci -1 means that no place in the list is chosen yet. Since 4/0 is taken, the host puts the
  // record at 4/1, and the object takes over that inci.
  Measure measure(4, -1);
  // Save refuses a record that isn't loaded, and there is nothing at inci -1 to load, so the state
  // is set by hand.
  measure.SetLoaded(1);
  Fill(measure, Filled(30, 2));
  ASSERT_EQ(measure.Save(), 1);
  EXPECT_EQ(measure.Inci(), 1);
  EXPECT_EQ(kivtest::Stored(doc, kMeasureTag, {4, 1}), Filled(30, 2));
}

TEST_F(KivEnigmaDataTest, FailuresLeaveTheirErrors) {
  standin::Records(doc).Put(kMeasureTag, {1, 0}, Filled(30, 1));
  struct Case {
    const char* what;
    std::function<uint16_t()> act;
    // The whole pending text is compared. It prints the tag's letters in the reverse of the order
    // given to Tag, so SMOS appears as SOMS.
    const char* shown;
  } cases[] = {
      {"save unloaded", [] { return Measure(1, 0).Save(); },
       "Internal Application Error at KivEnigmaData::Save->Attempted to Save but never Loaded."},
      {"create loaded",
       [] {
         Measure m(1, 0);
         m.Load();
         return m.Create();
       },
       "Internal Application Error at KivEnigmaData::Create->Attempted to Create but already Loaded."},
      {"save refused",
       [&] {
         Measure m(1, 0);
         m.Load();
         // Armed after Load and for the save call only, so the refusal meets Save and not the
         // setup.
         host.RefuseNext("FX_SaveEData");
         return m.Save();
       },
       "KivEnigmaData::Save->Unable to save Enigma Data. EXTAG is 'SOMS'."},
      {"create refused",
       [&] {
         // Key 5 isn't stored and the object isn't loaded, so the refusal is what makes Create
         // fail.
         Measure m(5, 0);
         host.RefuseNext("FX_CreateEData");
         return m.Create();
       },
       "KivEnigmaData::Create->Unable to create Enigma Data. EXTAG is 'SOMS'."},
      {"no data block", [] { return KivEnigmaStringUtf16(Tag("nmto"), 1).LoadLastInci(); },
       "Internal Application Error at KivEnigmaData::LoadLastInci->No data buffer exists."},
  };
  for (const Case& c : cases) {
    // An error left by the case before would otherwise be read as the text of this one.
    KivException::DiscardPending();
    EXPECT_EQ(c.act(), 0) << c.what;
    EXPECT_EQ(PendingText(), c.shown) << c.what;
  }
  // The last case of the loop leaves its error pending, which would spoil the check that a failed
  // delete leaves none.
  KivException::DiscardPending();
  EXPECT_EQ(Measure(7, 0).Delete(), 0) << "a failed delete answers 0";
  EXPECT_FALSE(KivException::IsPending()) << "and leaves no error";
}

TEST_F(KivEnigmaDataTest, PreferencesAreSavedNeverCreatedOrDeleted) {
  constexpr uint32_t kLayerPrefs = Tag("ALfp");
  standin::Records(doc).Put(kLayerPrefs, {0}, Filled(4, 9));
  // The object starts as zero bytes and isn't loaded. A measure in that state commits without
  // writing anything, whereas here the four stored bytes of 9 must become 0.
  KivLayerBase layer(0);
  EXPECT_EQ(layer.Commit(), 1) << "saved although never loaded";
  EXPECT_EQ(kivtest::Stored(doc, kLayerPrefs, {0}), Filled(4, 0)) << "an all-zero preference is saved";
  EXPECT_EQ(layer.Create(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEnigmaPref::Create->An Enigma Pref cannot be created.");
  // Cleared so that the next text read is the one from Delete.
  KivException::DiscardPending();
  EXPECT_EQ(layer.Delete(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEnigmaPref::Delete->An Enigma Pref cannot be deleted.");
  EXPECT_NE(standin::RecordOf(doc, kLayerPrefs, {0}), nullptr);
}

// Equal when the first four bytes are; exactly equal when all are.
class LooseMeasure : public Measure {
 public:
  using Measure::Measure;
  // Reads four bytes from both buffers, so both records must have a data block at least that long.
  // The cache isn't needed because the bytes alone decide.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache&) const override {
    return std::memcmp(DataBuffer(), other.DataBuffer(), 4) == 0;
  }
  // Names the base class in the call; an unqualified IsSame would come back to the loose
  // comparison above.
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return KivEnigmaData::IsSame(other, cache);
  }
};

TEST_F(KivEnigmaDataTest, FindMatchingRecordPrefersAnExactMatch) {
  // The changed word lies beyond the first four bytes, so this record is loosely equal to the
  // plain ones but not exactly equal to them.
  const standin::Bytes exact = standin::WithWord(Filled(30, 1), 20, 0xEEEE);
  standin::Records(doc)
      .Put(kMeasureTag, {2, 0}, Filled(30, 1))  // loose
      .Put(kMeasureTag, {5, 0}, exact)
      .Put(kMeasureTag, {6, 0}, Filled(30, 1));
  LooseMeasure source(0, 0);
  Fill(source, exact);
  KivEnigmaCache cache(doc.Id(), 0, 0);
  LooseMeasure found(0, 0);
  // The search passes 2, which matches only loosely, and has to go on to find the exact match at
  // 5. Stopping at the first loose match would give 2.
  ASSERT_EQ(found.FindMatchingRecord(source, cache, 0), 1);
  EXPECT_EQ(found.Cmper1(), 5) << "an exact match after a loose one wins";

  // No stored record holds 0x1234, so an exact match is impossible from here on and the loose rule
  // decides between 2, 5 and 6.
  Fill(source, standin::WithWord(Filled(30, 1), 20, 0x1234));
  ASSERT_EQ(found.FindMatchingRecord(source, cache, 0), 1);
  EXPECT_EQ(found.Cmper1(), 2) << "else the first loose match, loaded again";
  EXPECT_EQ(BytesOf(found), Filled(30, 1));
  EXPECT_EQ(found.FindMatchingRecord(source, cache, 1), 0) << "exact only: loose matches don't count";
  EXPECT_EQ(found.FindMatchingRecordInDocument(source, 1), 0);

  // The source still holds 0x1234, so this new record can match it only loosely.
  standin::Records(doc).Put(kMeasureTag, {0, 0}, Filled(30, 1));
  EXPECT_EQ(found.FindMatchingRecord(source, cache, 1), 0) << "not even at key 0";
  ASSERT_EQ(found.FindMatchingRecord(source, cache, 0), 1);
  EXPECT_EQ(found.Cmper1(), 0) << "a loose match at key 0 is taken at once";
}

// A plain record's item is its raw data block. Resolving an item gives the cmper1 of the record
// that holds the same bytes, and 0 means that there is none.
TEST_F(KivEnigmaDataTest, StoredItemsOfPlainRecords) {
  standin::Records(doc).Put(kMeasureTag, {3, 0}, Filled(30, 3)).Put(kMeasureTag, {4, 0}, Filled(30, 4));
  Measure measure(3, 0);
  standin::Bytes item(30, 0);
  EXPECT_EQ(measure.GetSerializedItem(item.data(), 30), 30u);
  EXPECT_EQ(item, Filled(30, 3));
  // Starts as 0xFF so that the written 0 can be told from a byte that was never touched.
  uint8_t none = 0xFF;
  EXPECT_EQ(Measure(0, 0).GetSerializedItem(&none, 1), 1u) << "no number: the one-byte item 0";
  EXPECT_EQ(none, 0);

  Measure target(0, 0), scratch(0, 0);
  const uint8_t zero = 0;
  EXPECT_EQ(target.ResolveTargetRecord(&zero, 1, scratch, 0, 0), 0) << "the empty item resolves to nothing";
  const standin::Bytes four = Filled(30, 4);
  EXPECT_EQ(target.ResolveTargetRecord(four.data(), 30, scratch, 0, 0), 4) << "an equal record is found";
  EXPECT_EQ(scratch.Scratch(), 1);
  const standin::Bytes other = Filled(30, 9);
  // The last argument set to 1 forbids adding a record. This must run before the next call, which
  // stores these bytes and would make them findable.
  EXPECT_EQ(target.ResolveTargetRecord(other.data(), 30, scratch, 0, 1), 0) << "no fallback";
  // Keys 3 and 4 are taken, so the new record gets 5.
  EXPECT_EQ(target.ResolveTargetRecord(other.data(), 30, scratch, 0, 0), 5) << "else a new record";
  EXPECT_EQ(kivtest::Stored(doc, kMeasureTag, {5, 0}), other);
}

// A measure stored as a serialized image.
class ImagedMeasure : public Measure {
 public:
  using Measure::Measure;
  // Switches the stored item from the raw data block to the longer serialized form.
  uint16_t UsesSerializedImage() const override { return 1; }
};

TEST_F(KivEnigmaDataTest, StoredItemsOfSerializedRecords) {
  standin::Records(doc).Put(kMeasureTag, {3, 0}, Filled(30, 3));
  ImagedMeasure measure(3, 0);
  // A null buffer asks for the size alone. The 30 data bytes sit at offsets 18 to 47 of the image,
  // so 18 bytes precede them and 10 follow: 18 + 30 + 10 = 58.
  EXPECT_EQ(measure.GetSerializedItem(nullptr, 0), 58u);
  standin::Bytes image(58, 0);
  ASSERT_EQ(measure.GetSerializedItem(image.data(), 58), 58u);

  ImagedMeasure target(0, 0), scratch(0, 0);
  EXPECT_EQ(target.ResolveTargetRecord(image.data(), 11, scratch, 0, 0), 0) << "shorter than an image";
  EXPECT_EQ(target.ResolveTargetRecord(image.data(), 58, scratch, 0, 0), 3);
  image[14] = 31;  // a field that runs past the image: damaged, resolved to nothing
  // The last argument is 0, which lets an unmatched item become a new record, yet a damaged image
  // must not. The key count below shows that nothing was added.
  EXPECT_EQ(target.ResolveTargetRecord(image.data(), 58, scratch, 1, 0), 0);
  EXPECT_EQ(doc.Records().Keys(kMeasureTag).size(), 1u);
}

TEST_F(KivEnigmaDataTest, FindMatchingRecordStopsAtTheLastNumber) {
  const standin::Bytes exact = standin::WithWord(Filled(30, 1), 20, 0xEEEE);
  standin::Records(doc).Put(kMeasureTag, {4, 0}, Filled(30, 1)).Put(kMeasureTag, {11, 0}, exact);
  LooseMeasure source(0, 0);
  Fill(source, exact);
  KivEnigmaCache cache(doc.Id(), 0, 0);
  LooseMeasure found(0, 0);
  // The fourth argument is the highest cmper1 searched, and it is inclusive: 10 leaves out the
  // record at 11, while 11 below takes it in.
  ASSERT_EQ(found.FindMatchingRecord(source, cache, 0, 10), 1);
  EXPECT_EQ(found.Cmper1(), 4) << "the exact match at 11 lies beyond the bound: the loose one at 4 is taken";
  EXPECT_EQ(found.FindMatchingRecord(source, cache, 1, 10), 0);
  // The object was loaded from 4 by the search before, so the failed search has to clear that
  // state as well.
  EXPECT_EQ(found.IsLoaded(), 0) << "nothing beyond the bound stays loaded";
  ASSERT_EQ(found.FindMatchingRecord(source, cache, 1, 11), 1);
  EXPECT_EQ(found.Cmper1(), 11);
  EXPECT_EQ(found.IsSameInDocument(source), 1);
}

// An imaged measure whose dependents may be missing.
class DependentMeasure : public ImagedMeasure {
 public:
  using ImagedMeasure::ImagedMeasure;
  uint16_t HasValidDependents() override { return valid; }
  // Changeable from outside, so that a test can let the dependents go missing between two calls on
  // the same object.
  uint16_t valid = 1;
};

TEST_F(KivEnigmaDataTest, LoadAndGetSerializedTakesARecordWithItsDependentsOnly) {
  standin::Records(doc).Put(kMeasureTag, {3, 0}, Filled(30, 3)).Put(kMeasureTag, {4, 0}, Filled(30, 4));
  DependentMeasure measure(3, 0);
  // Starts at a value that is neither 0 nor 1, so the check proves that the call wrote it.
  uint16_t notSerializable = 9;
  EXPECT_EQ(measure.LoadAndGetSerialized(nullptr, 0, 0, &notSerializable), 58u) << "without a buffer: the size";
  EXPECT_EQ(notSerializable, 0);
  standin::Bytes image(58, 0xCC);
  standin::Bytes expected(58, 0);
  // Builds the reference image by another call, against which the output of LoadAndGetSerialized
  // is compared.
  ASSERT_EQ(GetSerialized(measure, expected.data(), 58, 0), 1);
  // One byte short. The answer is still the full size needed, so a caller must compare it with its
  // own buffer size before using the buffer; a nonzero answer doesn't mean that bytes were
  // written.
  EXPECT_EQ(measure.LoadAndGetSerialized(image.data(), 57, 0, nullptr), 58u);
  EXPECT_EQ(image, standin::Bytes(58, 0xCC)) << "a buffer too small receives nothing";
  EXPECT_EQ(measure.LoadAndGetSerialized(image.data(), 58, 0, nullptr), 58u);
  EXPECT_EQ(image, expected);
  EXPECT_EQ(measure.LoadAndGetSerialized(image.data(), 58, 1, nullptr), 58u) << "load next";
  EXPECT_EQ(measure.Cmper1(), 4);

  measure.valid = 0;
  EXPECT_EQ(measure.LoadAndGetSerialized(image.data(), 58, 0, &notSerializable), 0u);
  EXPECT_EQ(notSerializable, 1) << "missing dependents: not serializable";
  // Its dependents count as valid and key 9 isn't stored, so the 0 comes from the load. The flag
  // still holds 1 from the call before and must be set back.
  DependentMeasure missing(9, 0);
  EXPECT_EQ(missing.LoadAndGetSerialized(image.data(), 58, 0, &notSerializable), 0u);
  EXPECT_EQ(notSerializable, 0) << "a record that doesn't load isn't called unserializable";
}

TEST_F(KivEnigmaDataTest, PutAndCommitSerializedReusesAnEqualRecord) {
  standin::Records(doc).Put(kMeasureTag, {3, 0}, Filled(30, 3));
  ImagedMeasure source(3, 0);
  standin::Bytes equal(58, 0);
  ASSERT_EQ(source.GetSerializedItem(equal.data(), 58), 58u);
  standin::Bytes other = equal;
  // Changes just the 30 data bytes and leaves the rest of the image alone, so it stays well formed
  // but equals no stored record.
  std::fill(other.begin() + 18, other.begin() + 48, 7);  // field 1: the data block

  // Cmper1 -1 leaves the number open: the record takes the number of an equal record or, failing
  // that, a new one. The probe is the object used for the comparison.
  ImagedMeasure record(-1, 0), probe(0, 0);
  ASSERT_EQ(record.PutAndCommitSerialized(equal.data(), 58, 0, 1, 0, &probe, 0, 0xFFFF, 0), 1);
  EXPECT_EQ(record.Cmper1(), 3) << "the equal record is used";
  EXPECT_EQ(doc.Records().Keys(kMeasureTag).size(), 1u) << "and nothing added";

  ImagedMeasure fresh(-1, 0);
  ASSERT_EQ(fresh.PutAndCommitSerialized(other.data(), 58, 0, 1, 0, &probe, 0, 0xFFFF, 0), 1);
  EXPECT_EQ(fresh.Cmper1(), 4) << "no equal record: a new one";
  EXPECT_EQ(kivtest::Stored(doc, kMeasureTag, {4, 0}), Filled(30, 7));

  ImagedMeasure over(-1, 0);
  ASSERT_EQ(over.PutAndCommitSerialized(equal.data(), 58, 0, 0, 0, &probe, 0, 0xFFFF, 1), 1);
  EXPECT_EQ(over.Cmper1(), 3) << "probe only: the match is where the image goes";

  // Here the record brings its own number and no probe is passed, so no equal record is looked for
  // and the image goes to key 8.
  ImagedMeasure absent(8, 0);
  EXPECT_EQ(absent.PutAndCommitSerialized(other.data(), 58, 1, 1, 0, nullptr, 0, 0xFFFF, 0), 0)
      << "load first: a record that isn't there ends it";
  EXPECT_EQ(absent.PutAndCommitSerialized(other.data(), 58, 1, 1, 1, nullptr, 0, 0xFFFF, 0), 1)
      << "unless a missing record is accepted";
  EXPECT_EQ(kivtest::Stored(doc, kMeasureTag, {8, 0}), Filled(30, 7));

  other[14] = 31;  // a field that runs past the image
  EXPECT_EQ(absent.PutAndCommitSerialized(other.data(), 58, 0, 1, 0, nullptr, 0, 0xFFFF, 0), 0);
  EXPECT_NE(PendingText().find("KivEnigmaData::PutAndCommitSerialized"), std::string::npos) << PendingText();
}

// A probe keyed by the stored record's number (as a paste of stored definitions makes it) is put into a cache
// of images, not of the document, and so finds the equal record.
TEST_F(KivEnigmaDataTest, AProbeWithANumberFindsTheEqualRecord) {
  standin::Records(doc).Put(kMeasureTag, {3, 0}, Filled(30, 3));
  ImagedMeasure source(3, 0);
  standin::Bytes image(58, 0);
  ASSERT_EQ(source.GetSerializedItem(image.data(), 58), 58u);
  // The probe's number 5 isn't stored in the document, so a comparison that read the probe from
  // there would find nothing to compare.
  ImagedMeasure record(-1, 0), probe(5, 0);
  ASSERT_EQ(record.PutAndCommitSerialized(image.data(), 58, 0, 1, 0, &probe, 0, 0xFFFF, 0), 1);
  EXPECT_EQ(record.Cmper1(), 3);
  EXPECT_EQ(doc.Records().Keys(kMeasureTag).size(), 1u);
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivEnigmaDataTest, AVariableRecordIsAssignedWithItsBytes) {
  KivEnigmaStringUtf16 text(Tag("lbxt"), 7);
  const char16_t letters[] = u"abc";
  // The size is in bytes and includes the terminator: 4 units of 2 bytes make 8.
  text.SetData(letters, sizeof letters);
  KivEnigmaStringUtf16 copy(Tag("lbxt"), 2);
  copy.Assign(text);
  // Assign takes over the key too, so the 2 given at construction is gone.
  EXPECT_EQ(copy.Cmper1(), 7);
  EXPECT_EQ(copy.Size(), sizeof letters);
  EXPECT_EQ(std::memcmp(copy.Data(), letters, sizeof letters), 0);
  // An assignment that released its own buffer before copying would lose the source here.
  copy.Assign(copy);
  EXPECT_EQ(copy.Size(), sizeof letters) << "assigned to itself it keeps its bytes";
}

// A measure whose visibility tells which view was asked.
class ViewMeasure : public Measure {
 public:
  using Measure::Measure;
  // The two answers differ from each other and from a plain 0 or 1, so the result names the method
  // that was asked.
  uint16_t IsVisibleInScore() override { return 10; }
  uint16_t IsVisibleInParts() override { return 20; }
};

TEST_F(KivEnigmaDataTest, VisibilityInTheCurrentView) {
  standin::Records(doc).Parts({1});
  ViewMeasure measure(1, 0);
  EXPECT_EQ(measure.IsVisibleInCurrentView(), 10);
  FX_SetCurrentPartID(1);
  EXPECT_EQ(measure.IsVisibleInCurrentView(), 20);
  host.Hide("FX_GetCurrentPartID");
  // Follows Hide, so that the next question to the host meets the missing call. Part 1 was current
  // until now, so the 10 below can't come from the part's answer of 20.
  KivHostBinding::Forget();
  EXPECT_EQ(measure.IsVisibleInCurrentView(), 10) << "a host without parts (part -1) shows the score";
}

}  // namespace
