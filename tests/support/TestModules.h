// Where the tests find the built modules and the fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace standin {
class Document;
}

namespace kivtest {

// The Linux build of a module: a test plug-in ("kivtest", "kivtest_<topic>") or a plug-in's name.
std::filesystem::path BuiltModule(const std::string& name);

// A file under tests/fixtures/.
std::filesystem::path Fixture(const std::string& relative);

// The compiled resources of a resource script under tests/fixtures/rc/ ("sample" for sample.rc), which the
// build compiles with windres as it compiles a module's; empty when the file is missing.
std::vector<uint8_t> CompiledResources(const std::string& name);

// Text of a UTF-16 string as UTF-8, for readable assertion messages.
std::string Utf8(const std::u16string& text);
std::vector<std::string> Utf8(const std::vector<std::u16string>& texts);

// A frame's entries in the compact notation, without entry numbers; "" without a frame.
std::string FrameMusic(const standin::Document& document, uint16_t staff, uint16_t measure,
                       uint16_t layer = 0);

// Runs a shell command; answers its exit status and what it printed.
int RunCommand(const std::string& command, std::string* printed);

}  // namespace kivtest
