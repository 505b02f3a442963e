// JSON texts as the stand-in's files hold them: the input is the text. The stand-in's reader (JsonText.h)
// takes exactly the texts that nlohmann-json takes, whose reasons it gives for the others, and reads each
// to the same value: the two write it alike (members in their order, a name given twice at its first place
// with its last value). What it writes reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/host/JsonText.h"
#include "tests/fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  standin::Json value;
  standin::JsonFault fault;
  const bool read = standin::ReadJson(text, &value, &fault);
  nlohmann::ordered_json theirs;
  bool parsed = true;
  try {
    theirs = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::ordered_json::exception&) {
    parsed = false;
  }
  if (read != parsed) {
    std::fprintf(stderr, "fuzz: %s (%s at %zu)\n", read ? "read" : "refused", fault.why.c_str(), fault.at);
    kivfuzz::Broken(read ? "a text read that nlohmann-json refuses"
                         : "a text refused that nlohmann-json reads");
  }
  if (!read) {
    if (fault.why.empty() || fault.at > text.size()) kivfuzz::Broken("a text refused without its place");
    return 0;
  }
  const std::string written = value.Dump();
  if (written != theirs.dump()) {
    std::fprintf(stderr, "fuzz: %s\n  nlohmann-json: %s\n", written.c_str(), theirs.dump().c_str());
    kivfuzz::Broken("a text read to another value than nlohmann-json reads");
  }
  standin::Json again;
  if (!standin::ReadJson(written, &again, &fault) || again.Dump() != written || !(again == value))
    kivfuzz::Broken("a written value that reads back otherwise");
  return 0;
}
