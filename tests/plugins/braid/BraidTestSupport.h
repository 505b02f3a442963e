// What Braid's tests share: the window's controls, the settings record as the registry keeps it, and a
// host with the plug-in on which a test stores the settings, selects and presses Go, and then reads the
// layers back in the stand-in's music notation.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {

using standin::DialogUser;

constexpr uint16_t kWindow = 22000;
enum Control : int32_t {
  kSelection = 1001,
  kFrom = 1003,
  kTo = 1005,
  kMerge = 1006,
  kReplace = 1007,
  kSaveSettingsButton = 1008,
  kRebeam = 1009,
  kHideRests = 1010,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Braid";
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";

// A record of 16-bit words, zero past the words given.
inline standin::Bytes Words(std::size_t size, std::initializer_list<uint16_t> words) {
  standin::Bytes bytes(size, 0);
  std::size_t at = 0;
  for (const uint16_t word : words) bytes = standin::WithWord(bytes, (at++) * 2, word);
  return bytes;
}

// Braid's settings record: size, source layer (0xFFFF: all), destination layer, mode, rebeam, hide rests.
struct Config {
  uint16_t source = 0xFFFF, destination = 0, mode = 0, rebeam = 0, hide = 0;
};

inline standin::Bytes Record(const Config& c) {
  const uint16_t words[] = {12, c.source, c.destination, c.mode, c.rebeam, c.hide};
  standin::Bytes bytes(sizeof words);
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

// A saved setting of Braid: the 160-byte header and the settings.
inline standin::Bytes SavedSetting(const std::string& name, uint16_t skipDialog, uint16_t submenu,
                                   const Config& c) {
  return SavedSettingRecord(name, skipDialog, submenu, Record(c));
}

// A frame's entries with their entry numbers ("" without a frame).
inline std::string Music(const standin::Document& doc, uint16_t staff, uint16_t measure, uint16_t layer) {
  const standin::Frame* frame = doc.Frames().Find({staff, measure, layer});
  return frame ? standin::FormatMusic(frame->entries) : "";
}
// The same without the entries' second flag words (which the notation doesn't say: the bit of their
// smart-shape marks).
inline std::string MusicWithoutMarks(const standin::Document& doc, uint16_t staff, uint16_t measure,
                                     uint16_t layer) {
  const standin::Frame* frame = doc.Frames().Find({staff, measure, layer});
  if (!frame) return "";
  std::vector<EXENTRY> entries = frame->entries;
  for (EXENTRY& entry : entries) entry.flags2 = 0;
  return standin::FormatMusic(entries);
}

class BraidTest : public PluginTest {
 protected:
  BraidTest() : PluginTest("braid") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Braid...", kWindow); }
  // Stores the settings, selects in the current document, opens the window and presses Go, then Close.
  void Merge(standin::Document& doc, const Config& config, const std::string& selection) {
    standin::win::RegistrySetValue(kSection, "VLCF22000", Record(config));
    Select(doc, selection);
    DialogUser window = OpenWindow();
    window.Press(IDOK);
    window.Press(IDCANCEL);
  }
  static uint16_t Flags2(const standin::Document& doc, uint16_t staff, uint16_t measure, uint16_t layer,
                         std::size_t index) {
    const standin::Frame* frame = doc.Frames().Find({staff, measure, layer});
    return frame && index < frame->entries.size() ? frame->entries[index].flags2 : 0xFFFF;
  }
  static standin::Bytes Stored() { return StoredValue(kSection, "VLCF22000"); }
};

}  // namespace kivtest
