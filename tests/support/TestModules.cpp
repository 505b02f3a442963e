/*
 * Finds what the build made and turns host data into text and bytes that tests can compare.
 * Lookups start from two roots fixed at compile time, KIV_BUILD_DIR for modules and compiled
 * resources and KIV_SOURCE_DIR for fixtures, and both module lookups share one list. A missing
 * module or resource file gives an empty result, not a failure, so the caller has to check.
 */
#include "tests/support/TestModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "standin/host/Document.h"
#include "standin/host/Host.h"
#include "standin/host/MusicNotation.h"
#include "standin/rc/RcEncoding.h"

namespace kivtest {

namespace {

struct ListedModule {
  std::string name;
  std::string path;  // below the build tree
};

// The build's list of modules: "<name> <path> plugin|test" a line.
const std::vector<ListedModule>& ModuleList() {
  // Read once, at the first lookup, and kept for the whole run: a list file written after that is
  // not seen.
  static const std::vector<ListedModule> modules = [] {
    std::vector<ListedModule> list;
    std::ifstream file(std::filesystem::path(KIV_BUILD_DIR) / "kiv-modules.txt");
    // Fields are split at white space, so neither a name nor a path may contain a space.
    for (ListedModule module; file >> module.name >> module.path;) {
      std::string kind;
      // Read only to move past it, so that the next line starts at its name.
      file >> kind;
      list.push_back(module);
    }
    return list;
  }();
  return modules;
}

}  // namespace

std::filesystem::path BuiltModule(const std::string& name) {
  for (const ListedModule& module : ModuleList())
    if (module.name == name) return std::filesystem::path(KIV_BUILD_DIR) / module.path;
  return {};
}

std::vector<std::string> BuiltModuleNames() {
  std::vector<std::string> names;
  for (const ListedModule& module : ModuleList()) names.push_back(module.name);
  return names;
}

std::filesystem::path Fixture(const std::string& relative) {
  return std::filesystem::path(KIV_SOURCE_DIR) / "tests" / "fixtures" / relative;
}

std::vector<uint8_t> CompiledResources(const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::path(KIV_BUILD_DIR) / "tests" / "fixtures" / "rc" / (name + ".res");
  std::ifstream in(path, std::ios::binary);
  // Stream-buffer iterators take every byte as it is, white space included; a file that did not
  // open yields none.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const std::u16string& text : texts) out.push_back(Utf8(text));
  return out;
}

std::string Utf8(const std::u16string& text) {
  return standin::rc::ToUtf8(text);
}

std::string AlertTexts(const standin::Host& host) {
  std::string text;
  for (const standin::Alert& alert : host.Alerts()) text += (text.empty() ? "" : "\n") + Utf8(alert.text);
  return text;
}

std::string FrameMusic(const standin::Document& document, uint16_t staff, uint16_t measure, uint16_t layer) {
  const standin::Frame* frame = document.Frames().Find({staff, measure, layer});
  if (!frame) return "";
  // Drops each '@' and what follows up to the next space, but keeps the space: "a@12 b" becomes "a
  // b".
  const std::string text = standin::FormatMusic(frame->entries);
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '@') {
      plain += text[i];
      continue;
    }
    while (i + 1 < text.size() && text[i + 1] != ' ') ++i;  // an entry number
  }
  return plain;
}

void Abandon(const std::string& why) {
  ADD_FAILURE() << why;
  // The failure above only records itself; the throw is what keeps control from returning to the
  // helper.
  throw std::runtime_error(why);  // GoogleTest ends the test here
}

// Captures standard output only. The answer is pclose's wait status, in which an exit code of 1
// reads as 256 on Linux, or -1 when no pipe could be opened.
int RunCommand(const std::string& command, std::string* printed) {
  printed->clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed->append(buffer, n);
  return pclose(pipe);
}

std::vector<uint8_t> SavedSettingRecord(const std::string& name, uint16_t skipDialog, uint16_t submenu,
                                        const std::vector<uint8_t>& settings) {
  constexpr std::size_t kHeader = 160;
  // Zero-filled, so header bytes not set below stay 0.
  std::vector<uint8_t> record(kHeader, 0);
  record.insert(record.end(), settings.begin(), settings.end());
  // Writes 16 bits, low byte first: with 200 bytes of settings the size 360 (0x168) is stored as
  // 68 01.
  const auto put = [&record](std::size_t at, std::size_t value) {
    record[at] = static_cast<uint8_t>(value & 0xFF);
    record[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  };
  put(0, record.size());
  put(2, kHeader);
  // At most 127 bytes, up to byte 134, so that byte 135 stays 0 and ends even the longest name.
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 127), record.begin() + 8);
  put(138, skipDialog);
  put(140, 1);
  put(142, submenu);
  return record;
}

}  // namespace kivtest
