// Braid's stored settings (any bytes, of any length) through what Braid does with them, as the user meets
// it: the input is the stored value. First the command is chosen with Shift held (the stored settings run at
// once, without the window), then without (the window opens, filled from them; Go is pressed when it is
// enabled; the window is closed), each on a fresh copy of a score of two voices on either side, a full
// chord, tuplets, grace notes, a tie over the barline and a glissando, selected from the middle of its first
// measure. Whatever the settings, the host's rules hold, and a run that keeps no edit leaves the document
// as it was: settings are either taken or refused, never half applied.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/PlugInRuns.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace {

constexpr uint16_t kWindow = 22000;
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Braid", "VLCF22000", 64};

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
  document.Select(standin::ParseSelection(document, "1:1.2048-2:3.end"));
  kivfuzz::PlugIn();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  kivfuzz::RunWithStoredSettings(kSettings, data, size, kWindow);
  return 0;
}
