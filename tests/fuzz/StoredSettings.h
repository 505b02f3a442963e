// What the targets of a plug-in's stored settings share. The input is the value the registry holds (cut to
// the longest the target keeps); each input is stored as that value, read as the plug-in reads it (a fresh
// plug-in, LoadConfig), checked by the target against what was stored, and then the plug-in runs with it
// over the world's score, inside an edit of the world's document that puts the document back at its end.
// A target keeps its own part: the record's place, its plug-in, its checks and its run.
//
//     constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Tally", "VLCF20100", 648};
//     kivfuzz::FurnishOnce(Furnish);
//     kivfuzz::ReadAndRun<Tally>(kSettings, data, size, Check, [](Tally& tally) {
//       kivfuzz::RunOver(tally, EREGION{...}, EREGION{...});
//     });
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/windows.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"

namespace kivfuzz {

// Where a plug-in keeps its settings: the registry value `value` of `section`; `most`: the longest input a
// target stores there (twice the record or more, so that values longer than the record are met too).
struct StoredSettings {
  const char* section;
  const char* value;
  std::size_t most;

  // The input as the stored value: its first `most` bytes.
  std::vector<uint8_t> Of(const uint8_t* data, std::size_t size) const {
    return std::vector<uint8_t>(data, data + std::min(size, most));
  }
  void Store(const std::vector<uint8_t>& stored) const { standin::win::RegistrySetValue(section, value, stored); }
};

// One input of a plug-in's stored settings: the input stored as the value, within an edit of the world's
// document; a fresh plug-in reads it (LoadConfig); `check(stored, plugIn)` holds what it read against what
// was stored; `run(plugIn)` runs it; the document is put back and the run ended.
template <class PlugIn, class Check, class Run>
void ReadAndRun(const StoredSettings& settings, const uint8_t* data, std::size_t size, Check check, Run run) {
  const std::vector<uint8_t> stored = settings.Of(data, size);
  {
    WorldEdit edit;
    settings.Store(stored);
    PlugIn plugIn(nullptr, 0);
    plugIn.LoadConfig();
    check(stored, plugIn);
    run(plugIn);
  }
  EndRun();
}

// The plug-in's command over a selection of the world's document, as the host starts it.
template <class PlugIn>
void RunOver(PlugIn& plugIn, EREGION selection, EREGION whole) {
  plugIn.SetRegion(&selection, &whole);
  plugIn.DoPlugIn(&selection, &whole);
}

}  // namespace kivfuzz
