// The page plug-ins' readers of outside input: Addendum's, Courier's and Vellum's stored settings as the
// registry may hold them, and the page records and titles of a document, of any content. The input is: one
// byte n, then n bytes of Addendum's stored settings value; one byte m, then m bytes of Courier's; four bytes:
// the transfer flags, its first, last and start page; one byte v, then v bytes of Vellum's stored value; one
// byte of Vellum's answers to its three questions (bit 0: converting reduced pages, bit 1: going on with
// reduced systems, bit 2: scaling the range texts; set: Yes); then records until the input ends, each a kind
// byte (even: a page, odd: a title), a key byte and the record's bytes (22 for a page, 24 for a title,
// zero-filled at the end). Read as each reads it, Addendum's record has its size word 12, Courier's 36 with
// a start page of at least 1 and a page choice of 0-2, Vellum's 66 with exact percents that are numbers.
// Then Courier's transfer of those titles within the score (paste, or clear), Vellum's run over the pages
// (shifted or scaled, with their systems and titles, creep and the page format) and Addendum's run over the
// pages and titles must keep to the host's rules (Addendum adds at most 39 pages here); the document is put
// back after each input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivPageText.h"
#include "library/layout/KivPartView.h"
#include "plugins/addendum/Addendum.h"
#include "plugins/courier/Courier.h"
#include "plugins/vellum/Vellum.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"

namespace {

constexpr kivfuzz::StoredSettings kAddendum{"Software\\VLM\\Finale Plugin Prefs\\Addendum", "VLCF21300", 255};
constexpr kivfuzz::StoredSettings kCourier{"Software\\VLM\\Finale Plugin Prefs\\Courier", "VLCF21500", 255};
constexpr kivfuzz::StoredSettings kVellum{"Software\\VLM\\Finale Plugin Prefs\\Vellum", "VLCF21000", 255};
constexpr char kAlertSection[] = "Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert";
constexpr uint32_t kPage = standin::Tag("SPOS");
constexpr uint32_t kPageText = standin::Tag("Tp\2O");

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score().Staves(8).Measures(12));
  standin::PutText(kivfuzz::WorldDocument(), 1, 1, u"Title");
}

// The records of the input, written into the world's document.
void PutRecords(kivfuzz::Input& input) {
  standin::Document& document = kivfuzz::WorldDocument();
  int16_t titles = 0;
  while (input.Left() > 0) {
    const uint8_t kind = input.Byte();
    const auto key = static_cast<int16_t>(input.Byte() % 24);
    std::size_t taken = 0;
    if (kind % 2 == 0) {
      EDTPageSpec page{};
      const uint8_t* bytes = input.Take(sizeof page, &taken);
      std::memcpy(&page, bytes, taken);
      standin::WriteRecord(document.ViewRecords(0), kPage, {key, -1, 0}, page);
    } else {
      EDTPageText title{};
      const uint8_t* bytes = input.Take(sizeof title, &taken);
      std::memcpy(&title, bytes, taken);
      standin::WriteRecord(document.Records(), kPageText, {kind % 4 == 1 ? 0 : key, -1, titles++}, title);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  kivfuzz::Input input(data, size);
  std::size_t taken = 0;
  const uint8_t* stored = input.Take(input.Byte(), &taken);
  const std::vector<uint8_t> addendumValue(stored, stored + taken);
  stored = input.Take(input.Byte(), &taken);
  const std::vector<uint8_t> courierValue(stored, stored + taken);
  const uint8_t flags = input.Byte();
  const auto first = static_cast<int16_t>(static_cast<int8_t>(input.Byte()));
  const auto last = static_cast<int16_t>(static_cast<int8_t>(input.Byte()));
  const auto start = static_cast<int16_t>(static_cast<int8_t>(input.Byte()));
  stored = input.Take(input.Byte(), &taken);
  const std::vector<uint8_t> vellumValue(stored, stored + taken);
  const uint8_t answers = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    kAddendum.Store(addendumValue);
    kCourier.Store(courierValue);
    kVellum.Store(vellumValue);
    const char* const alerts[] = {"CKAT21004", "CKAT21005", "CKAT21006"};
    for (int i = 0; i < 3; ++i)  // switched off, with the answer: Yes (6) or No (7)
      standin::win::RegistrySetValue(kAlertSection, alerts[i], {1, 0, static_cast<uint8_t>(answers >> i & 1 ? 6 : 7), 0});
    PutRecords(input);
    Courier courier(nullptr, 0);
    courier.LoadConfig();
    const CourierConfig& config = courier.Config();
    if (config.size != 36 || config.startPage < 1 || config.pageChoice > 2)
      kivfuzz::Broken("a settings record of Courier outside what it takes");
    KivPageText::TransferPageText(KivPartView(kivfuzz::WorldDocument().Id(), 0), first, last, start, flags);
    Vellum vellum(nullptr, 0);
    vellum.LoadConfig();
    const VellumConfig& shape = vellum.Config();
    const float systemsPercent = shape.systemsPercentExact, pagesPercent = shape.pagesPercentExact;
    if (shape.size != 66 || !std::isfinite(systemsPercent) || !std::isfinite(pagesPercent))
      kivfuzz::Broken("a settings record of Vellum outside what it takes");
    vellum.ProcessPages();
    KivException::DiscardPending();
    Addendum addendum(nullptr, 0);
    addendum.LoadConfig();
    if (addendum.Config().size != 12) kivfuzz::Broken("a settings record whose size word isn't 12");
    // Any count reads as it was stored; the run adds at most a few dozen pages (each is one record more).
    static_cast<AddendumConfig*>(addendum.ConfigData())->pages %= 40;
    uint16_t going = 1;
    addendum.ProcessDocument(nullptr, 0, 0, 0, 0, -1, 0, 0, &going);
  }
  kivfuzz::EndRun();
  return 0;
}
