// The stand-in's record store as a plug-in reaches it: the record calls with their key blocks, the key
// order of walks, the numbers the host assigns, the checks of tag, version word and size, linked parts,
// undoable edits, and the builders and store differences that tests use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "standin/host/FxFunctions.h"
#include "standin/host/Host.h"
#include "standin/host/RecordBuilder.h"
#include "tests/support/StrictHost.h"

namespace record_store_test {

using standin::Bytes;
using standin::Filled;
using standin::Tag;

// Sends record calls to the host with key blocks made of 16-bit words, and compares the answers
// with the store read directly. A test makes a document first, since the calls act on the current
// one, and the newest document is current until another is chosen. Records are mostly put in place
// by the builder, then changed or read by the calls under test. Calls the host refuses as misuse
// are collected as violations, and a test that expects them has to take them out of the host.
constexpr uint32_t kV = 0x1B400000;

// The record as the view sees it; no bytes when there is none.
Bytes Stored(const standin::Document& document, uint32_t tag, std::initializer_list<int32_t> key,
             int16_t part = 0) {
  // Returns a copy, so the bytes stay valid when a later call changes the store. A missing record
  // and one of no bytes look alike here; a test that must tell them apart compares RecordOf with
  // null.
  const Bytes* record = standin::RecordOf(document, tag, key, part);
  return record ? *record : Bytes();
}
constexpr uint32_t kMeasure = Tag("SMOS");       // 30 bytes, key cmper1, inci
constexpr uint32_t kStaffGroup = Tag("GNDS");    // 36 bytes, key cmper1, cmper2, inci
constexpr uint32_t kGeneralPrefs = Tag("pgfp");  // 76 bytes, key cmper1
constexpr uint32_t kArticulation = Tag("MIde");  // 14 bytes, key entry number, inci
constexpr uint32_t kTextRepeat = Tag("UROS");    // 14 bytes, key cmper1, inci
constexpr uint32_t kTextBlock = Tag("XTOS");     // 30 bytes, key cmper1, inci
constexpr uint32_t kExpression = Tag("YDOS");    // 44 bytes, linked to the parts
constexpr uint32_t kFileHeader = Tag("EHOS");    // 457 bytes, 358 under the older version word

class RecordStore : public testing::Test {
 protected:

  // A key block of words.
  static std::vector<uint8_t> Key(std::initializer_list<uint16_t> words) {
    // Eight bytes hold at most four words, low byte first, and words not given stay zero: {3, 1}
    // becomes 03 00 01 00 00 00 00 00.
    std::vector<uint8_t> key(8, 0);
    int i = 0;
    for (uint16_t w : words) {
      key[2 * i] = static_cast<uint8_t>(w);
      key[2 * i + 1] = static_cast<uint8_t>(w >> 8);
      ++i;
    }
    return key;
  }
  // Reads back a word of the block, which is how a test sees the key that a create or a walk has
  // written there.
  static uint16_t Word(const std::vector<uint8_t>& key, int i) {
    return static_cast<uint16_t>(key[2 * i] | key[2 * i + 1] << 8);
  }
  // `size` bytes of `value` as the store's differences print them.
  static std::string Hex(std::size_t size, uint8_t value) {
    // Room for two digits and the closing zero. Spaces go only between bytes, so three bytes of 9
    // give "09 09 09".
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", value);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += (i ? " " : "") + std::string(byte);
    return text;
  }

  // gtest makes a new fixture object for each test, so each one starts with a host of its own that
  // holds no document.
  standin::Host host;
};

TEST_F(RecordStore, EachFamilyReadsItsKeyBlock) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  standin::Records(doc)
      .Put(kMeasure, {3, 1}, Filled(30, 0xA1))
      .Put(kStaffGroup, {0, 3, 2}, Filled(36, 0xB2))
      .Put(kGeneralPrefs, {0}, Filled(76, 0xC3))
      .Put(kArticulation, {70000, 1}, Filled(14, 0xD4));
  // An entry number is 32 bits wide and takes the first two words, low word first: 70000 is 65536
  // + 4464, so the words are 4464 and 1, and the inci comes third.
  struct Case {
    uint32_t tag;
    std::vector<uint8_t> key;
    uint32_t size;
    uint8_t expected;
  } cases[] = {
      {kMeasure, Key({3, 1}), 30, 0xA1},
      {kStaffGroup, Key({0, 3, 2}), 36, 0xB2},
      {kGeneralPrefs, Key({0}), 76, 0xC3},
      {kArticulation, Key({70000 & 0xFFFF, 70000 >> 16, 1}), 14, 0xD4},
  };
  for (Case& c : cases) {
    Bytes data(c.size, 0);
    uint32_t size = c.size;
    EXPECT_EQ(FX_LoadEData(c.tag, c.key.data(), data.data(), &size, kV), 1) << standin::TagText(c.tag);
    EXPECT_EQ(data, Filled(c.size, c.expected)) << standin::TagText(c.tag);
    // Without a data buffer the call only writes the record's size, so a caller can learn how much
    // room it needs before it loads.
    uint32_t asked = 0;
    EXPECT_EQ(FX_LoadEData(c.tag, c.key.data(), nullptr, &asked, kV), 1) << "size query";
    EXPECT_EQ(asked, c.size);
  }
}

TEST_F(RecordStore, WalksFollowTheSignedKeyOrder) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  standin::Records(doc)
      .Put(kMeasure, {3, 0}, Filled(30, 3))
      .Put(kMeasure, {1, 1}, Filled(30, 2))
      .Put(kMeasure, {1, 0}, Filled(30, 1))
      .Put(kMeasure, {-2, 0}, Filled(30, 0));  // 0xFFFE sorts before 0
  auto walk = [&](auto step, uint16_t startCmper1) {
    std::vector<uint8_t> key = Key({startCmper1, 0});
    std::string seen;
    Bytes data(30);
    // The step writes the key it found back into the block, so the next call goes on from there.
    // An answer of 0 ends the walk.
    while (step(kMeasure, key.data(), data.data(), 30, kV))
      seen += std::to_string(static_cast<int16_t>(Word(key, 0))) + "/" + std::to_string(Word(key, 1)) + " ";
    return seen;
  };
  // Here 0xFFFF marks the end to start from and isn't a place in the order. Taken as the key -1,
  // it would come after -2, and the forward walk would miss that record.
  EXPECT_EQ(walk(FX_NextEData, 0xFFFF), "-2/0 1/0 1/1 3/0 ") << "-1 starts a forward walk at the first";
  EXPECT_EQ(walk(FX_PreviousEData, 0xFFFF), "3/0 1/1 1/0 -2/0 ") << "and a backward walk at the last";
  // The record at the start key itself isn't returned: from 1/0 the next is 1/1. The start needn't
  // exist either, as the backward walk from 2/0 shows.
  EXPECT_EQ(walk(FX_NextEData, 1), "1/1 3/0 ");
  EXPECT_EQ(walk(FX_PreviousEData, 2), "1/1 1/0 -2/0 ");
}

TEST_F(RecordStore, TheHostNumbersNewRecords) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  standin::Records(doc)
      .Put(kMeasure, {4, 0}, Filled(30, 1))
      .Put(kMeasure, {4, 1}, Filled(30, 1))
      .Put(kMeasure, {3, 32767}, Filled(30, 1))
      .Put(kStaffGroup, {2, 5, 0}, Filled(36, 1))
      .Put(kStaffGroup, {1, 32767, 0}, Filled(36, 1))
      .Put(kTextBlock, {1, 0}, Filled(30, 1))
      .Put(kTextBlock, {2, 0}, Filled(30, 1))
      .Put(kTextBlock, {32767, 0}, Filled(30, 1));
  // Every number a key block can name taken: the host has none to give.
  standin::RecordBuilder repeats = standin::Records(doc);
  for (int32_t n = 1; n <= 32767; ++n) repeats.Put(kTextRepeat, {n, 0}, Filled(14, 1));
  // A new number is one above the largest in use: cmper1 4 gives 5, and under cmper1 4 the incis 0
  // and 1 give 2. When 32767 is taken, a new cmper1 falls back to the lowest free one, here 3, but
  // a new cmper2 or inci is refused although lower ones are free. The cases share one document, so
  // their order counts: with {9, 3} stored first, the new cmper1 would be 10.
  struct Case {
    const char* what;
    uint32_t tag;
    std::vector<uint8_t> key;
    uint16_t expected;
    std::vector<uint16_t> assigned;
  } cases[] = {
      {"a new cmper1", kMeasure, Key({0xFFFF, 0xFFFF}), 1, {5, 0}},
      {"a new inci", kMeasure, Key({4, 0xFFFF}), 1, {4, 2}},
      {"the key given", kMeasure, Key({9, 3}), 1, {9, 3}},
      {"a taken key", kMeasure, Key({4, 0}), 0, {4, 0}},
      {"a new cmper2", kStaffGroup, Key({2, 0xFFFF, 0xFFFF}), 1, {2, 6, 0}},
      {"a new detail number", kStaffGroup, Key({0xFFFF, 0xFFFF, 0xFFFF}), 1, {3, 0, 0}},
      {"past 32767 the lowest free cmper1", kTextBlock, Key({0xFFFF, 0xFFFF}), 1, {3, 0}},
      {"no cmper1 left", kTextRepeat, Key({0xFFFF, 0xFFFF}), 0, {0xFFFF, 0xFFFF}},
      {"no cmper2 left", kStaffGroup, Key({1, 0xFFFF, 0xFFFF}), 0, {1, 0xFFFF, 0xFFFF}},
      {"no inci left", kMeasure, Key({3, 0xFFFF}), 0, {3, 0xFFFF}},
  };
  for (Case& c : cases) {
    const uint32_t size = c.tag == kStaffGroup ? 36 : c.tag == kTextRepeat ? 14 : 30;
    Bytes data(size, 0x5A);
    EXPECT_EQ(FX_CreateEData(c.tag, c.key.data(), data.data(), size, kV), c.expected) << c.what;
    // For a refused create this checks that the key block still holds what the caller passed,
    // 0xFFFF included.
    for (std::size_t i = 0; i < c.assigned.size(); ++i) EXPECT_EQ(Word(c.key, i), c.assigned[i]) << c.what;
  }
  EXPECT_EQ(Stored(doc, kMeasure, {5, 0}), Filled(30, 0x5A));
  EXPECT_EQ(Stored(doc, kMeasure, {4, 0}), Filled(30, 1)) << "a refused create changes nothing";
  EXPECT_EQ(Stored(doc, kTextBlock, {3, 0}), Filled(30, 0x5A));
  EXPECT_EQ(doc.Records().LargestCmper1(kTextRepeat), 32767) << "nothing numbered past the signed range";
  EXPECT_EQ(doc.Records().Keys(kTextRepeat).size(), 32767u);
}

TEST_F(RecordStore, SaveWritesOrAddsAndDeleteRemoves) {
  standin::Document& doc = host.NewDocument();
  standin::Records(doc).Put(kMeasure, {1, 0}, Filled(30, 1));
  Bytes data = Filled(30, 7);
  std::vector<uint8_t> key = Key({1, 0});
  EXPECT_EQ(FX_SaveEData(kMeasure, key.data(), data.data(), 30, kV), 1);
  // Inci 0 is taken, so a save with inci -1 adds a second record instead of writing over the
  // first.
  key = Key({1, 0xFFFF});
  EXPECT_EQ(FX_SaveEData(kMeasure, key.data(), data.data(), 30, kV), 1);
  EXPECT_EQ(Word(key, 1), 1) << "a save with inci -1 gets the next inci";
  // A create would choose a number for this key; a save refuses it.
  key = Key({0xFFFF, 0});
  EXPECT_EQ(FX_SaveEData(kMeasure, key.data(), data.data(), 30, kV), 0) << "cmper1 -1 names no record";
  EXPECT_EQ(doc.Records().Keys(kMeasure).size(), 2u);
  EXPECT_EQ(Stored(doc, kMeasure, {1, 0}), Filled(30, 7));

  // Two records are left, and both go through the same key: the delete at inci 0 moves inci 1
  // down, the next one removes that, and the third finds nothing and answers 0.
  key = Key({1, 0});
  EXPECT_EQ(FX_DeleteEData(kMeasure, key.data(), kV), 1);
  EXPECT_EQ(doc.Records().Keys(kMeasure).size(), 1u) << "inci 1 moved down to 0";
  EXPECT_EQ(FX_DeleteEData(kMeasure, key.data(), kV), 1);
  EXPECT_EQ(FX_DeleteEData(kMeasure, key.data(), kV), 0);
  EXPECT_EQ(standin::RecordOf(doc, kMeasure, {1, 0}), nullptr);
}

TEST_F(RecordStore, ADeleteLetsTheLaterIncisMoveDown) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  // Parts declares the linked part before InPart names it. Puts after InPart(1) store that part's
  // own version, so (2, 2) has 2 in the score and 0x12 in part 1.
  standin::Records(doc)
      .Parts({1})
      .Put(kExpression, {2, 0}, Filled(44, 0))
      .Put(kExpression, {2, 1}, Filled(44, 1))
      .Put(kExpression, {2, 2}, Filled(44, 2))
      .Put(kExpression, {3, 0}, Filled(44, 3))
      .InPart(1)
      .Put(kExpression, {2, 2}, Filled(44, 0x12));
  std::vector<uint8_t> key = Key({2, 1});
  ASSERT_EQ(FX_DeleteEData(kExpression, key.data(), kV), 1);
  EXPECT_EQ(Stored(doc, kExpression, {2, 1}), Filled(44, 2));
  EXPECT_EQ(Stored(doc, kExpression, {2, 1}, 1), Filled(44, 0x12)) << "the part's version moves with it";
  EXPECT_EQ(standin::RecordOf(doc, kExpression, {2, 2}), nullptr);
  EXPECT_EQ(Stored(doc, kExpression, {3, 0}), Filled(44, 3)) << "another cmper1 stays";
  // A chain deleted at one inci until nothing is left there, as the chained records of the plug-ins do.
  key = Key({2, 0});
  // Two records of cmper1 2 are left, and each delete moves the next one to inci 0. A loop that
  // raised the inci after each delete would step over the record that had just moved down.
  int deletes = 0;
  while (FX_DeleteEData(kExpression, key.data(), kV)) ++deletes;
  EXPECT_EQ(deletes, 2);
  EXPECT_EQ(doc.Records().Keys(kExpression).size(), 1u);
}

TEST_F(RecordStore, AStaffAtAPositionIsTheStaffAndReadOnly) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  standin::Records(doc).Put(Tag("SIOS"), {4, 0}, Filled(136, 0x44));
  uint8_t key[8] = {4, 0, 2, 0, 0, 4, 0, 0};  // staff 4, measure 2, position 1024
  Bytes data(136, 0);
  // This tag is read under version word 0x12000000, which the host refuses for a measure record; a
  // tag has its own accepted version words.
  uint32_t size = 136;
  EXPECT_EQ(FX_LoadEData(Tag("CSOS"), key, data.data(), &size, 0x12000000), 1);
  Bytes staff = Filled(136, 0x44);
  // These four bytes, from offset 104 on, are the only ones in which the answer differs from the
  // stored staff.
  const uint8_t wholeMeasure[] = {0xFF, 0xFF, 0xFF, 0x7F};  // no staff styles: one range to the measure's end
  std::copy(std::begin(wholeMeasure), std::end(wholeMeasure), staff.begin() + 104);
  EXPECT_EQ(data, staff);
  key[0] = 5;
  EXPECT_EQ(FX_LoadEData(Tag("CSOS"), key, data.data(), &size, 0x12000000), 0) << "no staff 5";
  // A damaged document's staff record of no bytes reads as zeros.
  doc.Records().Put(Tag("SIOS"), standin::RecordKey{5, -1, 0}, {});
  EXPECT_EQ(FX_LoadEData(Tag("CSOS"), key, data.data(), &size, 0x12000000), 1);
  // The comparison stops at byte 104, where the range end that the call fills in itself begins.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 104), Bytes(104, 0));
  EXPECT_EQ(FX_SaveEData(Tag("CSOS"), key, data.data(), 136, 0x12000000), 0);
  // Just one violation, from the save. Asking for the absent staff 5 was answered with 0 and
  // counts as no misuse.
  const auto violations = host.TakeViolations();
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_NE(violations[0].find("read only"), std::string::npos);
}

TEST_F(RecordStore, ANewDocumentHoldsItsPreferencesAndTheirSources) {
  standin::Document& doc = host.NewDocument();
  const char* sources[] = {"OA", "OB", "Ob", "OD", "OG", "OK", "Ol", "OM", "ON", "OQ", "Oq",
                           "OR", "Or", "Os", "OT", "Ot", "OU", "Ou", "OY", "OZ", "PG"};
  for (const char* source : sources) {
    // The two letters are turned round and followed by "to", so PG becomes 'GPto', the tag looked
    // up after the loop. There -2 is cmper1 65534 read as a signed 16-bit number.
    const uint32_t tag = KivTag(source[1], source[0], 't', 'o');
    EXPECT_FALSE(doc.Records().Keys(tag).empty()) << source;
    EXPECT_NE(standin::FindRecordTag(tag), nullptr) << source;
  }
  EXPECT_NE(standin::RecordOf(doc, Tag("GPto"), {-2, 0}), nullptr) << "PG at cmper1 65534";
  // And its preferences: automatic update layout on, a layer preference per layer.
  const Bytes general = Stored(doc, kGeneralPrefs, {0});
  // A missing record comes back as no bytes, so the size has to be settled before byte 54 is read.
  ASSERT_EQ(general.size(), 76u);
  EXPECT_EQ(general[54], 1);
  EXPECT_EQ(Stored(doc, Tag("ALfp"), {3}), Filled(4, 0));
}

TEST_F(RecordStore, AnOlderLayoutReadsAndWritesTheFirstBytes) {
  standin::Document& doc = host.NewDocument();
  standin::Records(doc).Put(kFileHeader, {1, 0}, Filled(457, 0x11));
  std::vector<uint8_t> key = Key({1, 0});
  Bytes old = Filled(358, 0x22);
  // The older version word makes 358 bytes the right size for this record. The save replaces bytes
  // 0 to 357 and leaves the other 99 of the stored 457 as they were.
  ASSERT_EQ(FX_SaveEData(kFileHeader, key.data(), old.data(), 358, 0x19200000), 1);
  const Bytes stored = Stored(doc, kFileHeader, {1, 0});
  ASSERT_EQ(stored.size(), 457u);
  EXPECT_EQ(stored[357], 0x22);
  EXPECT_EQ(stored[358], 0x11) << "the bytes after the old layout are kept";
  uint32_t size = 358;
  Bytes read(358, 0);
  EXPECT_EQ(FX_LoadEData(kFileHeader, key.data(), read.data(), &size, 0x19200000), 1);
  EXPECT_EQ(read, old);
}

TEST_F(RecordStore, CallsTheHostDoesNotExpectAreRefusedAsViolations) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  standin::Records(doc).Put(kMeasure, {1, 0}, Filled(30, 1));
  std::vector<uint8_t> key = Key({1, 0});
  Bytes data(64, 0);
  uint32_t size = 30;
  uint32_t wrongSize = 28;
  // The calls run while this array is being filled. Initialisers in braces are evaluated in the
  // order written, so violation i belongs to case i; a new case must cause exactly one violation
  // to keep the two in step.
  struct Case {
    const char* what;
    uint16_t answer;
    const char* violation;
  } cases[] = {
      {"unknown tag", FX_LoadEData(Tag("QQQQ"), key.data(), data.data(), &size, kV), "has no record 'QQQQ'"},
      {"version word", FX_LoadEData(kMeasure, key.data(), data.data(), &size, 0x12000000),
       "called with version word 0x12000000"},
      {"size", FX_SaveEData(kMeasure, key.data(), data.data(), wrongSize, kV),
       "of 28 bytes, the host's has 30"},
      {"no key", FX_DeleteEData(kMeasure, nullptr, kV), "without a key"},
  };
  const auto violations = host.TakeViolations();  // expected: not a failure of this test
  ASSERT_EQ(violations.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].answer, 0) << cases[i].what;
    EXPECT_NE(violations[i].find(cases[i].violation), std::string::npos) << violations[i];
  }
  EXPECT_EQ(Stored(doc, kMeasure, {1, 0}), Filled(30, 1));
}

TEST_F(RecordStore, WithoutADocumentEveryCallAnswersZero) {
  std::vector<uint8_t> key = Key({1, 0});
  Bytes data(30, 0);
  uint32_t size = 30;
  EXPECT_EQ(FX_LoadEData(kMeasure, key.data(), data.data(), &size, kV), 0);
  EXPECT_EQ(FX_CreateEData(kMeasure, key.data(), data.data(), 30, kV), 0);
}

TEST_F(RecordStore, RefusedCallsChangeNothing) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  // Makes the next call of that name answer 0 and store nothing, so that a caller's path for a
  // refused create can be tested. It holds for one call only.
  host.RefuseNext("FX_CreateEData");
  std::vector<uint8_t> key = Key({1, 0});
  Bytes data(30, 1);
  EXPECT_EQ(FX_CreateEData(kMeasure, key.data(), data.data(), 30, kV), 0);
  EXPECT_TRUE(doc.Records().Keys(kMeasure).empty());
  EXPECT_EQ(FX_CreateEData(kMeasure, key.data(), data.data(), 30, kV), 1) << "only the next call";
}

TEST_F(RecordStore, LinkedPartsHoldTheirOwnVersions) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& doc = host.NewDocument();
  standin::Records(doc)
      .Parts({1, 2})
      .Put(kExpression, {1, 0}, Filled(44, 0x10))
      .Put(kTextRepeat, {1, 0}, Filled(14, 0x10));
  FX_SetCurrentPartID(2, kV);
  std::vector<uint8_t> key = Key({1, 0});
  Bytes expression = Filled(44, 0x22);
  Bytes repeat = Filled(14, 0x22);
  // Part 2 is current. The expression is linked to the parts, so this save makes a version for
  // part 2 alone; the text repeat below is shared, so its save changes the score's record.
  FX_SaveEData(kExpression, key.data(), expression.data(), 44, kV);
  FX_SaveEData(kTextRepeat, key.data(), repeat.data(), 14, kV);
  EXPECT_EQ(Stored(doc, kExpression, {1, 0}, 2), Filled(44, 0x22));
  EXPECT_EQ(Stored(doc, kExpression, {1, 0}, 1), Filled(44, 0x10)) << "part 1 sees the score's";
  EXPECT_EQ(Stored(doc, kExpression, {1, 0}), Filled(44, 0x10));
  EXPECT_EQ(Stored(doc, kTextRepeat, {1, 0}), Filled(14, 0x22)) << "a shared record has one version";

  key = Key({1, 0xFFFF});
  EXPECT_EQ(FX_CreateEData(kExpression, key.data(), expression.data(), 44, kV), 1);
  EXPECT_EQ(Stored(doc, kExpression, {1, 1}), Filled(44, 0x22)) << "created in the score";
  key = Key({1, 0});
  // Deleting from within part 2 removes the score's record and the parts' versions of it. The
  // record that moves down is also filled with 0x22, like part 2's old version, so the bytes alone
  // don't tell which one is read; the store's empty list of parts at the end does.
  EXPECT_EQ(FX_DeleteEData(kExpression, key.data(), kV), 1);
  EXPECT_EQ(Stored(doc, kExpression, {1, 0}, 2), Filled(44, 0x22))
      << "gone with every part's version; the score's inci 1 moved down";
  EXPECT_TRUE(doc.Records().Parts().empty());
}

TEST_F(RecordStore, PartsWalkInOrderAndWrapToTheScore) {
  standin::Document& doc = host.NewDocument();
  // Declared out of order on purpose for the walk: from the score it goes to 2, then 4, then back
  // to 0.
  standin::Records(doc).Parts({4, 2});
  EXPECT_EQ(FX_GetNextPartID(0, kV), 2);
  EXPECT_EQ(FX_GetNextPartID(2, kV), 4);
  EXPECT_EQ(FX_GetNextPartID(4, kV), 0);
  FX_SetCurrentPartID(4, kV);
  EXPECT_EQ(FX_GetCurrentPartID(kV), 4);
  // Changes both the part in view and the current part, which was 4 until here.
  FX_SetCurrentPartInView(0, kV);
  EXPECT_EQ(FX_GetCurrentPartID(kV), 0);
  EXPECT_EQ(doc.PartInView(), 0);
  host.NewDocument();
  EXPECT_EQ(FX_GetNextPartID(0, kV), 0) << "a document without parts";
  FX_SetCurrentPartID(3, kV);
  const auto violations = host.TakeViolations();
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_NE(violations[0].find("has no part 3"), std::string::npos);
}

TEST_F(RecordStore, CancelledEditsPutEveryDocumentBack) {
  kivtest::LeavesUnsoundDocuments("the record store shown with bare records, not a score");
  standin::Document& first = host.NewDocument();
  standin::Records(first)
      .Parts({1})
      .Put(kExpression, {1, 0}, Filled(44, 1))
      .Put(kMeasure, {1, 0}, Filled(30, 1));
  standin::Document& second = host.NewDocument();
  standin::Records(second).Put(kMeasure, {2, 0}, Filled(30, 2));
  // Copies of the whole stores. References would follow the changes, and the differences below
  // would then be empty whatever the calls did.
  const standin::RecordStore firstBefore = first.Records();
  const standin::RecordStore secondBefore = second.Records();

  // Changes both documents and leaves the second one current, so a cancel has to reach further
  // than the current document. The 44 bytes of data also serve the new measure, which takes the
  // first 30.
  auto change = [&] {
    std::vector<uint8_t> key = Key({1, 0});
    Bytes data = Filled(44, 9);
    host.SetCurrentDocument(first.Id());
    FX_SetCurrentPartID(1, kV);
    FX_SaveEData(kExpression, key.data(), data.data(), 44, kV);
    FX_DeleteEData(kMeasure, key.data(), kV);
    host.SetCurrentDocument(second.Id());
    key = Key({7, 0});
    FX_CreateEData(kMeasure, key.data(), data.data(), 30, kV);
  };
  // Edits nest. Cancelling the inner one leaves the changes in place, and only the outer cancel
  // puts both documents back.
  FX_StartFinaleEdit_UTF16(u"Outer", kV);
  FX_StartFinaleEdit_UTF16(u"Inner", kV);
  change();
  FX_CancelFinaleEdit(kV);
  EXPECT_NE(standin::DiffStores(firstBefore, first.Records()), "") << "an inner cancel changes nothing";
  FX_CancelFinaleEdit(kV);
  EXPECT_EQ(standin::DiffStores(firstBefore, first.Records()), "");
  EXPECT_EQ(standin::DiffStores(secondBefore, second.Records()), "");

  FX_StartFinaleEdit_UTF16(u"Kept", kV);
  change();
  FX_EndFinaleEdit(kV);
  // A line starts with + for a record that only the second store has and with - for one that only
  // the first has, then gives tag, key, view and bytes. The score's expression isn't listed, as
  // the save made a version for part 1 and left the score's alone.
  EXPECT_EQ(standin::DiffStores(secondBefore, second.Records()),
            "+ 'SMOS' (7, 0) score: " + Hex(30, 9) + "\n");
  EXPECT_EQ(standin::DiffStores(firstBefore, first.Records()),
            "- 'SMOS' (1, 0) score: " + Hex(30, 1) + "\n+ 'YDOS' (1, 0) part 1: " + Hex(44, 9) + "\n");
  // Neither of the cancelled edits leaves its name here.
  EXPECT_EQ(host.KeptEdits(), std::vector<std::u16string>{u"Kept"});
}

TEST_F(RecordStore, BuildersRefuseRecordsTheHostDoesNotHave) {
  standin::Document& doc = host.NewDocument();
  // The builder throws where the host's calls would answer 0, so a mistake in a test's own setup
  // stops the test. The three cases are a tag the host doesn't have, 29 bytes for a record of 30,
  // and three key numbers for a record that takes two.
  EXPECT_THROW(standin::Records(doc).Put(Tag("QQQQ"), {1, 0}, Filled(4, 0)), std::invalid_argument);
  EXPECT_THROW(standin::Records(doc).Put(kMeasure, {1, 0}, Filled(29, 0)), std::invalid_argument);
  EXPECT_THROW(standin::Records(doc).Put(kMeasure, {1, 2, 0}, Filled(30, 0)), std::invalid_argument);
}

}  // namespace
