// The compact notation of a frame's entries (MusicNotation.h), as documents and builders hand it over: the
// input is the text. It parses, or is refused with a reason; each tuplet it asks for is on an entry of the
// frame, and the entries written back as text (FormatMusic) parse again to the same entries: the bytes that
// the text gives (0-135; the times are the document's).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "standin/host/MusicNotation.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

bool SameEntries(const standin::NotatedFrame& a, const standin::NotatedFrame& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    if (std::memcmp(&a.entries[i], &b.entries[i], offsetof(EXENTRY, elapsed)) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  standin::NotatedFrame frame;
  std::string error;
  if (!standin::ParseMusic(text, &frame, &error)) {
    if (error.empty()) kivfuzz::Broken("a text refused without a reason");
    return 0;
  }
  for (const standin::NotatedTuplet& tuplet : frame.tuplets)
    if (tuplet.first >= frame.entries.size()) kivfuzz::Broken("a tuplet on an entry the frame lacks");
  const std::string written = standin::FormatMusic(frame.entries);
  standin::NotatedFrame again;
  if (!standin::ParseMusic(written, &again, &error)) {
    std::fprintf(stderr, "fuzz: \"%s\": %s\n", written.c_str(), error.c_str());
    kivfuzz::Broken("written entries that don't parse");
  }
  if (!SameEntries(frame, again)) kivfuzz::Broken("written entries that parse to others");
  return 0;
}
