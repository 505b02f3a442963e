#include "tests/support/TestModules.h"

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

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const std::u16string& text : texts) out.push_back(Utf8(text));
  return out;
}

std::string Utf8(const std::u16string& text) {
  return standin::rc::ToUtf8(text);
}

}  // namespace kivtest
