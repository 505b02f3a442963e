// Where the tests find the built modules and the fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace standin {
class Document;
class Host;
}

namespace kivtest {

// A module of the Linux build by its name (a plug-in's, or a test module's: "kivtest", "kivtest_<topic>"),
// as the build's list of modules (kiv-modules.txt) places it; empty when the list has no such module.
std::filesystem::path BuiltModule(const std::string& name);
// The names of every module in the build's list, plug-ins and test modules.
std::vector<std::string> BuiltModuleNames();

// A file under tests/fixtures/.
std::filesystem::path Fixture(const std::string& relative);

// The compiled resources of a resource script under tests/fixtures/rc/ ("sample" for sample.rc), which the
// build compiles with windres as it compiles a module's; empty when the file is missing.
std::vector<uint8_t> CompiledResources(const std::string& name);

// Text of a UTF-16 string as UTF-8, for readable assertion messages.
std::string Utf8(const std::u16string& text);
std::vector<std::string> Utf8(const std::vector<std::u16string>& texts);

// The texts of the alerts the host showed, one per line.
std::string AlertTexts(const standin::Host& host);

// A frame's entries in the compact notation, without entry numbers; "" without a frame.
std::string FrameMusic(const standin::Document& document, uint16_t staff, uint16_t measure,
                       uint16_t layer = 0);

// A saved setting as the Save Settings dialog stores it ("VLSC" of its section): the 160-byte header (its
// size, the header's size, the name from byte 8, the skip-dialog flag, the setting's number 1 and the submenu
// flag) followed by the plug-in's settings.
std::vector<uint8_t> SavedSettingRecord(const std::string& name, uint16_t skipDialog, uint16_t submenu,
                                        const std::vector<uint8_t>& settings);

// Fails the test and ends it at once, from a helper that answers a value (where ASSERT cannot end it): the
// helper never hands back what it could not make.
[[noreturn]] void Abandon(const std::string& why);

// Runs a shell command; answers its exit status and what it printed.
int RunCommand(const std::string& command, std::string* printed);

}  // namespace kivtest
