// The page plug-ins' readers of outside input: Addendum's stored settings as the registry may hold them, and
// the page records and titles of a document, of any content. The input is: one byte n, then n bytes of the
// stored settings value; then records until the input ends, each a kind byte (even: a page, odd: a title), a
// key byte and the record's bytes (22 for a page, 24 for a title, zero-filled at the end). Read as Addendum
// reads it, the settings record has its size word 12, and its run over those pages and titles must keep to
// the host's rules (it adds at most 39 pages here); the document is put back after each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/host/KivLayoutRecords.h"
#include "plugins/addendum/Addendum.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr char kAddendumSection[] = "Software\\VLM\\Finale Plugin Prefs\\Addendum";
constexpr uint32_t kPage = standin::Tag("SPOS");
constexpr uint32_t kPageText = standin::Tag("Tp\2O");

void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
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
  Furnish();
  kivfuzz::Input input(data, size);
  std::size_t taken = 0;
  const uint8_t* stored = input.Take(input.Byte(), &taken);
  {
    kivfuzz::WorldEdit edit;
    standin::win::RegistrySetValue(kAddendumSection, "VLCF21300", std::vector<uint8_t>(stored, stored + taken));
    PutRecords(input);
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
