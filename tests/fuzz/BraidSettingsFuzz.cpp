// Braid's stored settings as the registry may hold them, of any length and content, and what Braid does with
// them. The input is the stored value. Read as Braid reads it (LoadConfig), it gives a record of 12 bytes
// whose size word is 12, the stored fields taken as they stand (those a short value lacks 0). Then Braid runs
// with those settings, as it does without its window, over a score of two voices on either side, a full
// chord, tuplets, grace notes, a tie over the barline and a glissando, selected from the middle of its first
// measure: settings that name a layer the host doesn't have, or the destination as the source, are refused
// with the document as it was; any others merge, and then no voice of any layer runs past its measure, no
// chord holds more than twelve notes or a note id twice. The document is put back after each input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "plugins/braid/Braid.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/Measures.h"
#include "standin/host/SmartShapes.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace {

constexpr std::size_t kRecord = sizeof(BraidConfig);
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Braid", "VLCF22000", 2 * kRecord};
const EREGION kSelection{0, 1, 1, 2048, 0, 2, 3, 0x7FFFFFFF};

void CheckMusic(const standin::Document& document);

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score()
                          .Staves(2)
                          .Measures(3)
                          .Music(1, 1, "^4:c5@1 _4:e4@2 4r@3 2r@4")
                          .Music(1, 1, 2, "4:g5@11 (3:2 8:a5@12 8:b5@13 8:a5@26) 2:c6~@14")
                          .Music(1, 2, 2, "2:~c6@15 g16:d5@16 4:e5@17 4r@18")
                          .Music(1, 2, "2:c4+d4+e4+f4+g4+a4+b4+c5+d5+e5+f5@5 4:g4@6 4r@7")
                          .Music(1, 3, 3, "^2:c5@19 _4:e4@20 _4:f4@21 2:d5@22")
                          .Music(2, 1, 2, "1:c3@23")
                          .Music(2, 2, "x1r@8")
                          .Music(2, 2, 2, "2:e3@24 x2r@25"));
  standin::Document& document = kivfuzz::WorldDocument();
  EDTSmartShape glissando = kivtest::NoteShape(25, 1, 1, 11, 1, 14);
  glissando.startAttach = 1;
  glissando.endAttach = 1;
  standin::PutSmartShape(document, glissando);
  document.Select(kSelection);
  CheckMusic(document);  // the score itself is sound
}

void CheckRead(const std::vector<uint8_t>& stored, const Braid& braid) {
  const BraidConfig& read = braid.Config();
  if (read.size != kRecord) kivfuzz::Broken("settings read with another size word than 12");
  BraidConfig raw{};
  if (!stored.empty()) std::memcpy(&raw, stored.data(), std::min(stored.size(), kRecord));
  raw.size = kRecord;
  if (!stored.empty() && std::memcmp(&raw, &read, kRecord) != 0)
    kivfuzz::Broken("settings not taken as they were stored");
}

// What no layer of a sound document holds: a voice past its measure, a chord of more than twelve notes, a
// note id twice in an entry.
void CheckMusic(const standin::Document& document) {
  for (const auto& [key, frame] : document.Frames().All()) {
    const int64_t duration = standin::MeasureDuration(document, key.measure, key.staff);
    for (const EXENTRY& entry : frame.entries) {
      if (int64_t{entry.elapsed} + entry.actualDuration > duration)
        kivfuzz::Broken("a voice runs past its measure");
      if (entry.noteCount < 0 || entry.noteCount > 12) kivfuzz::Broken("a chord of more than twelve notes");
      std::set<uint16_t> ids;
      for (int16_t k = 0; k < entry.noteCount && k < 12; ++k)
        if (!ids.insert(entry.notes[k].noteId).second) kivfuzz::Broken("a note id twice in an entry");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  kivfuzz::ReadAndRun<Braid>(kSettings, data, size, CheckRead, [](Braid& braid) {
    standin::Document& document = kivfuzz::WorldDocument();
    const std::string before = standin::DocumentText(document);
    const BraidConfig& config = braid.Config();
    const int16_t layers = kivfuzz::World().MaxLayers();
    const bool refused = config.sourceLayer == config.destinationLayer || config.destinationLayer >= layers ||
                         (config.sourceLayer != BraidConfig::kAllLayers && config.sourceLayer >= layers);
    kivfuzz::RunOver(braid, kSelection, EREGION{0, 1, 1, 0, 0, 2, 3, 0x7FFFFFFF});
    if (refused && standin::DocumentText(document) != before)
      kivfuzz::Broken("refused settings changed the document");
    CheckMusic(document);
  });
  return 0;
}
