// The in-document data store as the plug-ins use it: records kept as hidden text expressions in the category
// "Vel Plug-In Data", made after the user agreed, read, replaced and deleted by record id and key, in every
// open document, its parts and its saved file; and what a damaged record text reads as. (What a refused host
// call leaves: tests/library/failures/DataStoreFailures.cpp.)
#include "library/framework/KivDataStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivTextExpression.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/NamedPlugIn.h"

namespace kiv_data_store_test {

using standin::DialogUser;
namespace tags = standin::tags;

constexpr int16_t kWarble = 22100;
constexpr int16_t kStride = 21800;
constexpr uint16_t kAlert = 20001;
constexpr char kAnswers[] = "Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert";

using Bytes = std::vector<uint8_t>;

class KivDataStoreTest : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    kivtest::RecordTest::SetUp();
    DataStoreForgetPlaces();
  }
  // A document as the host makes them, with its default category 4 (the store's category copies it).
  standin::Document& NewDocument() {
    standin::Document& doc = standin::Score().Staves(2).Measures(2).Parts({1}).Build(host);
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text", .positions = {{1, 3, 0, 2, 0, 0}}});
    return doc;
  }
  // The user agrees to the store's category (and ticks "Do not show again." when asked).
  void AgreeToTheCategory(bool tick = false) {
    host.TheUser().OnDialog(kAlert, [this, tick](DialogUser& d) {
      question = d.Text(3);
      if (tick) d.Tick(4);
      d.Press(IDOK);
    });
  }
  uint16_t Write(int16_t id, uint32_t key, const Bytes& payload) {
    return DataStoreWrite(&plugin, id, key, payload.data(), static_cast<uint32_t>(payload.size()));
  }
  Bytes Read(int16_t id, uint32_t key, uint32_t length, uint32_t* count = nullptr) {
    Bytes buffer(length, 0xEE);
    const uint32_t read = DataStoreRead(id, key, buffer.data(), length);
    if (count) *count = read;
    return buffer;
  }
  // The definitions of the document in number order: "number category text | description".
  std::vector<std::string> Definitions() const {
    std::vector<std::string> found;
    KivTextExpression definition(0);
    while (definition.LoadNextRecordOnly()) {
      definition.LoadTextAndEnclosure();
      const std::u16string text(definition.Text().Text());
      const std::u16string description = definition.Description();
      found.push_back(std::to_string(definition.Cmper1()) + " " + std::to_string(definition.CategoryNumber()) +
                      " " + std::string(text.begin(), text.end()) + " | " +
                      std::string(description.begin(), description.end()));
    }
    return found;
  }
  // The text of the definition that holds a record as the store wrote it.
  void PutRecord(standin::Document& doc, int16_t number, const std::u16string& text) {
    standin::PutText(doc, static_cast<int16_t>(100 + number), static_cast<int16_t>(100 + number), text);
    standin::PutTextExpression(doc, number, standin::TextExpression(static_cast<uint16_t>(100 + number), 5),
                               u"Data for Warble");
  }
  static std::string Printable(const std::u16string& text) { return std::string(text.begin(), text.end()); }

  standin::Document& doc = NewDocument();
  kivtest::NamedPlugIn plugin{u"Warble", 22100, host.Window()};
  std::u16string question;
};

const Bytes kLinks = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(KivDataStoreTest, TheFirstWriteAsksThenMakesTheCategoryItsNoticeAndTheRecord) {
  AgreeToTheCategory();
  ASSERT_EQ(Write(kWarble, 0, kLinks), 1);
  EXPECT_EQ(Printable(question),
            "To store data within your document a new Expression Category called 'Vel Plug-In Data' will be "
            "created. Please do not modify it or use it for other purposes.");
  KivMarkingCategory category;
  ASSERT_EQ(category.LoadByName(kKivDataStoreCategory), 1);
  EXPECT_EQ(category.Cmper1(), 5);
  EXPECT_EQ(Definitions(),
            (std::vector<std::string>{
                "1 5 Expressions in this category are used by the Velmora Plugins Collection as a data store within "
                "your document. Please ignore them. | Stores data for Velmora Plugins Collection",
                "2 5 22100:0: 010002000000000000000000 | Data for Warble"}));
  uint32_t count = 0;
  EXPECT_EQ(Read(kWarble, 0, 12, &count), kLinks);
  EXPECT_EQ(count, 12u);

  // Written again: the same definition takes the new text, nothing is asked.
  ASSERT_EQ(Write(kWarble, 0, {9, 8, 7}), 1);
  EXPECT_EQ(Definitions().size(), 2u);
  EXPECT_EQ(Definitions()[1], "2 5 22100:0: 090807 | Data for Warble");
  EXPECT_EQ(Read(kWarble, 0, 4, &count), (Bytes{9, 8, 7, 0})) << "a shorter payload: the rest is zero";
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(DataStoreRead(kWarble, 0, nullptr, 0), 3u) << "without a buffer: its size";
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivDataStoreTest, ARefusedCategoryMakesNothingAndIsAskedAgain) {
  host.TheUser().OnDialog(kAlert, [](DialogUser& d) {
    d.Tick(4);
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(Write(kWarble, 0, kLinks), 0);
  EXPECT_TRUE(Definitions().empty());
  KivMarkingCategory category;
  EXPECT_EQ(category.LoadByName(kKivDataStoreCategory), 0);
  EXPECT_FALSE(standin::win::RegistryValue(kAnswers, "CKAT20054")) << "the refusal is not remembered";
  EXPECT_EQ(Read(kWarble, 0, 12), Bytes(12, 0xEE)) << "no record: the buffer is untouched";
  EXPECT_EQ(DataStoreDelete(kWarble, 0), 0);

  AgreeToTheCategory(true);
  EXPECT_EQ(Write(kWarble, 0, kLinks), 1) << "asked again";
  ASSERT_TRUE(standin::win::RegistryValue(kAnswers, "CKAT20054"));
}

TEST_F(KivDataStoreTest, RecordsAreKeptApartByRecordIdAndKey) {
  AgreeToTheCategory();
  ASSERT_EQ(Write(kWarble, 10, {0x10}), 1);
  ASSERT_EQ(Write(kWarble, 1, {0x01}), 1) << "22100:1: is no prefix of 22100:10: 10";
  ASSERT_EQ(Write(kStride, 65537, {0xAB, 0xCD}), 1);
  kivtest::NamedPlugIn roster(u"Roster", 20700, host.Window());
  ASSERT_EQ(DataStoreWrite(&roster, 20700, 1, "\x02", 1), 1);
  const std::vector<std::string> definitions = Definitions();
  ASSERT_EQ(definitions.size(), 5u);
  EXPECT_EQ(definitions[1], "2 5 22100:10: 10 | Data for Warble");
  EXPECT_EQ(definitions[2], "3 5 22100:1: 01 | Data for Warble");
  EXPECT_EQ(definitions[3], "4 5 21800:65537: ABCD | Data for Warble");
  EXPECT_EQ(definitions[4], "5 5 20700:1: 02 | Data for Roster");
  DataStoreForgetPlaces();  // found by the walk, not remembered
  EXPECT_EQ(Read(kWarble, 1, 1), Bytes{1});
  EXPECT_EQ(Read(kWarble, 10, 1), Bytes{0x10});
  EXPECT_EQ(Read(kStride, 65537, 2), (Bytes{0xAB, 0xCD}));
  EXPECT_EQ(Read(20700, 1, 1), Bytes{2});
  EXPECT_EQ(Read(kWarble, 2, 1), Bytes{0xEE});
}

TEST_F(KivDataStoreTest, ARecordTextIsReadOnlyWhenItsPayloadIsValid) {
  standin::PutCategory(doc, 5, {.type = 4, .name = u"Vel Plug-In Data"});
  struct Case {
    const char16_t* text;
    uint32_t count;  // of a read of 12 bytes
    Bytes bytes;     // the buffer afterwards
  } cases[] = {
      {u"22100:0: 01000200", 4, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {u"22100:0: 0102030405060708090A0B0C0D0E", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {u"22100:0: 0102030405060708090A0B0Cxyz", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {u"^font(Arial)^size(12)22100:0: FF", 1, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {u"22100:0: ", 0, Bytes(12, 0)},
      {u"22100:0: 0a", 0, Bytes(12, 0xEE)},
      {u"22100:0: 010", 0, Bytes(12, 0xEE)},
      {u"22100:0: 01 02", 0, Bytes(12, 0xEE)},
      {u"22100:0:01", 0, Bytes(12, 0xEE)},
      {u"22100:00: 01", 0, Bytes(12, 0xEE)},
      {u" 22100:0: 01", 0, Bytes(12, 0xEE)},
  };
  for (const Case& c : cases) {
    PutRecord(doc, 1, c.text);
    DataStoreForgetPlaces();
    uint32_t count = 99;
    EXPECT_EQ(Read(kWarble, 0, 12, &count), c.bytes) << Printable(c.text);
    EXPECT_EQ(count, c.count) << Printable(c.text);
    // A read of length 0 into a buffer copies nothing into it, whatever the payload.
    uint8_t beyond[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(DataStoreRead(kWarble, 0, beyond, 0), 0u) << Printable(c.text);
    EXPECT_EQ(Bytes(beyond, beyond + 4), Bytes(4, 0xEE)) << Printable(c.text);
  }
  // Decoding alone: without a buffer the payload's bytes are counted, however many.
  EXPECT_EQ(DataStoreDecodeHex(u"0102030405060708090A0B0C0D0E", nullptr, 0), 14u);
  EXPECT_EQ(DataStoreDecodeHex(std::u16string_view(u"0102\0FF", 7), nullptr, 0), 2u) << "the text ends at a zero";
}

TEST_F(KivDataStoreTest, ADeletedRecordIsMarkedAndAWriteOfItsKeyMakesANewOne) {
  AgreeToTheCategory();
  ASSERT_EQ(Write(kWarble, 3, {1}), 1);
  ASSERT_EQ(DataStoreDelete(kWarble, 3), 1);
  EXPECT_EQ(Definitions()[1], "2 5 ***DELETED*** | You may safely delete this expression.");
  EXPECT_EQ(Read(kWarble, 3, 1), Bytes{0xEE});
  EXPECT_EQ(DataStoreDelete(kWarble, 3), 0);
  ASSERT_EQ(Write(kWarble, 3, {2}), 1);
  ASSERT_EQ(Definitions().size(), 3u);
  EXPECT_EQ(Definitions()[1], "2 5 ***DELETED*** | You may safely delete this expression.");
  EXPECT_EQ(Definitions()[2], "3 5 22100:3: 02 | Data for Warble");

  // The user deleted the record's definition: the remembered place is wrong, the walk finds none, and the
  // next write makes the record again.
  KivTextExpression last(3);
  ASSERT_EQ(last.Load(), 1);
  ASSERT_EQ(last.Delete(), 1);
  EXPECT_EQ(Read(kWarble, 3, 1), Bytes{0xEE});
  ASSERT_EQ(Write(kWarble, 3, {4}), 1);
  EXPECT_EQ(Read(kWarble, 3, 1), Bytes{4});
}

TEST_F(KivDataStoreTest, EachOpenDocumentPartAndSavedFileHasItsOwnRecords) {
  AgreeToTheCategory();
  ASSERT_EQ(Write(kWarble, 0, {1}), 1);
  // The definitions are the document's: a linked part reads the same record.
  FX_SetCurrentPartID(1);
  EXPECT_EQ(Read(kWarble, 0, 1), Bytes{1});
  ASSERT_EQ(Write(kWarble, 0, {2}), 1) << "written in the part";
  FX_SetCurrentPartID(0);
  EXPECT_EQ(Read(kWarble, 0, 1), Bytes{2});

  // Another document: its own store, asked for again.
  standin::Document& other = NewDocument();
  host.SetCurrentDocument(other.Id());
  EXPECT_EQ(Read(kWarble, 0, 1), Bytes{0xEE}) << "the place remembered is the other document's";
  AgreeToTheCategory();
  ASSERT_EQ(Write(kWarble, 0, {3}), 1);
  host.SetCurrentDocument(doc.Id());
  EXPECT_EQ(Read(kWarble, 0, 1), Bytes{2});

  // Saved and opened again: the record is read from the file's document.
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "data-store.json";
  std::string error;
  ASSERT_TRUE(standin::SaveDocumentFile(doc, file, &error)) << error;
  standin::Document* reopened = standin::OpenDocumentFile(host, file, &error);
  ASSERT_NE(reopened, nullptr) << error;
  host.SetCurrentDocument(reopened->Id());
  EXPECT_EQ(Read(kWarble, 0, 1), Bytes{2});
}

TEST_F(KivDataStoreTest, EveryRecordOfARecordIdIsReadByKey) {
  std::map<uint32_t, Bytes> records{{99, {9}}};
  EXPECT_FALSE(DataStoreReadAll(records, 21801, 0xFFFF, 1));
  EXPECT_EQ(records.size(), 1u) << "no store: the map is left as it was";
  standin::PutCategory(doc, 5, {.type = 4, .name = u"Vel Plug-In Data"});
  PutRecord(doc, 1, u"21801:65537: 0300");
  PutRecord(doc, 2, u"21801:131073: 0500");
  PutRecord(doc, 3, u"21801:2: 0400");
  PutRecord(doc, 4, u"21801:196609: 0a00");              // invalid payload: no bytes
  PutRecord(doc, 5, u"21801:99999999999: 0100");          // a key beyond 32 bits
  PutRecord(doc, 6, u"21801:4294967297: 0100");           // likewise (2^32 + 1)
  PutRecord(doc, 7, u"21801:: 0100");                     // no key
  PutRecord(doc, 8, u"21800:65537: 0700");                // another record id
  PutRecord(doc, 9, u"^font(Arial)21801:262145: 0600");  // after font commands
  PutRecord(doc, 10, u"21801:65537: 0800");               // the same key later: it wins
  ASSERT_TRUE(DataStoreReadAll(records, 21801, 0xFFFF, 1));
  EXPECT_EQ(records, (std::map<uint32_t, Bytes>{
                         {65537, {8, 0}}, {131073, {5, 0}}, {196609, {}}, {262145, {6, 0}}}));
}

}  // namespace
