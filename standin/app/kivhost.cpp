// kivhost: the stand-in host as a command.
//
//   kivhost list <module.fxt>...   load each module as the host does at start-up (version, init, the
//                                  start-up job) and print its menu items and then the plug-in menu as a
//                                  tree, as the start-up jobs left it
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/rc/RcEncoding.h"

namespace {

std::string Utf8(const std::u16string& text) {
  return standin::rc::ToUtf8(text);
}

int Usage() {
  std::fputs(
      "usage: kivhost list <module.fxt>...\n"
      "  list  load each plug-in module as the host does at start-up and print its menu items\n",
      stderr);
  return 2;
}

int List(const std::vector<std::string>& paths) {
  standin::Host host;
  int failures = 0;
  for (const std::string& path : paths) {
    standin::PluginModule* module = host.Start(path, {.folder = {}, .copy = false});
    if (!module) {
      std::printf("%s: cannot be loaded\n", path.c_str());
      ++failures;
      continue;
    }
    if (!module->Initialised()) {
      std::printf("%s: refused to load\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%s\n", std::filesystem::path(path).filename().string().c_str());
    for (const auto& item : module->Items()) {
      std::printf("  %2d  %s%s\n", item.index, Utf8(item.text).c_str(),
                  item.needsSelection ? "  [needs a selection]" : "");
      if (!item.description.empty()) std::printf("      %s\n", Utf8(item.description).c_str());
    }
  }
  std::printf("\nThe plug-in menu:\n%s", host.PlugInMenuTree().c_str());
  for (const auto& alert : host.Alerts()) std::printf("alert: %s\n", Utf8(alert.text).c_str());
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::vector<std::string> arguments(argv + 2, argv + argc);
  if (command == "list" && !arguments.empty()) return List(arguments);
  return Usage();
}
