#include "tests/support/TestModules.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "standin/host/Document.h"
#include "standin/host/MusicNotation.h"
#include "standin/rc/RcEncoding.h"

namespace kivtest {

std::filesystem::path BuiltModule(const std::string& name) {
  const std::filesystem::path build = KIV_BUILD_DIR;
  if (name.rfind("kivtest", 0) == 0) return build / "tests" / "testplugin" / (name + ".fxt");
  return build / "plugins" / name / (name + ".fxt");
}

std::filesystem::path Fixture(const std::string& relative) {
  return std::filesystem::path(KIV_SOURCE_DIR) / "tests" / "fixtures" / relative;
}

std::vector<uint8_t> CompiledResources(const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::path(KIV_BUILD_DIR) / "tests" / "fixtures" / "rc" / (name + ".res");
  std::ifstream in(path, std::ios::binary);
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

std::string FrameMusic(const standin::Document& document, uint16_t staff, uint16_t measure, uint16_t layer) {
  const standin::Frame* frame = document.Frames().Find({staff, measure, layer});
  if (!frame) return "";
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

int RunCommand(const std::string& command, std::string* printed) {
  printed->clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed->append(buffer, n);
  return pclose(pipe);
}

}  // namespace kivtest
