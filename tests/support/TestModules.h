// Where the tests find the built modules and the fixtures.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kivtest {

// The Linux build of a module: a test plug-in ("kivtest", "kivtest_<topic>") or a plug-in's name.
std::filesystem::path BuiltModule(const std::string& name);

// A file under tests/fixtures/.
std::filesystem::path Fixture(const std::string& relative);

// Text of a UTF-16 string as UTF-8, for readable assertion messages.
std::string Utf8(const std::u16string& text);
std::vector<std::string> Utf8(const std::vector<std::u16string>& texts);

}  // namespace kivtest
