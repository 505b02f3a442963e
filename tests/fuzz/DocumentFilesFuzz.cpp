// Document files (JSON) as a user or a damaged disk may hand them to the stand-in: the input is the file's
// text. The reader either refuses it, with a reason, the host's documents as they were (none made, the
// current one still current), or makes one new current document; that document, written as a file's text
// and read back, gives the same text again. The documents a run made are closed after it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "standin/host/JsonDocument.h"
#include "tests/fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  standin::Host& host = kivfuzz::World();
  const uint16_t world = kivfuzz::WorldDocument().Id();
  const std::size_t documents = host.Documents().size();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  standin::Document* read = standin::OpenDocumentText(host, text, &error);
  if (!read) {
    if (error.empty()) kivfuzz::Broken("a document refused without a reason");
    if (host.Documents().size() != documents || host.CurrentDocumentId() != world)
      kivfuzz::Broken("a refused document left the host's documents changed");
  } else {
    if (host.Documents().size() != documents + 1 || host.CurrentDocumentId() != read->Id())
      kivfuzz::Broken("a document read without being the one new current document");
    const uint16_t id = read->Id();
    const std::string saved = standin::DocumentText(*read);
    std::string again;
    standin::Document* reread = standin::OpenDocumentText(host, saved, &again);
    if (!reread) {
      std::fprintf(stderr, "fuzz: %s\n", again.c_str());
      kivfuzz::Broken("a saved document that its reader refuses");
    }
    if (standin::DocumentText(*reread) != saved) kivfuzz::Broken("a saved document read back otherwise");
    host.CloseDocument(reread->Id());
    host.CloseDocument(id);
  }
  host.SetCurrentDocument(world);
  kivfuzz::EndRun();
  return 0;
}
