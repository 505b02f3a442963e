// Chained records as a document may hold them (a UTF-16 string or an array kept as a chain of small
// records, each at the next inci): an input is a count of records, then for each its size and bytes; they
// are stored under one key in the document (damaged chains too: records of odd sizes, missing incis), and
// the library reads the chain as a string and walks on to the next chain.
#include <cstddef>
#include <cstdint>

#include "library/enigma/KivEnigmaStringUtf16.h"
#include "library/host/KivTag.h"
#include "standin/host/RecordStore.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr uint32_t kChain = KivTag("UTto");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  standin::RecordStore& records = kivfuzz::WorldDocument().Records();
  kivfuzz::Input input(data, size);
  const int count = input.Byte() % 24;
  for (int i = 0; i < count && input.Left() > 0; ++i) {
    const uint8_t header = input.Byte();
    const int16_t inci = (header & 0x80) ? static_cast<int16_t>(i + 1) : static_cast<int16_t>(i);  // a gap
    std::size_t length = 0;
    const uint8_t* bytes = input.Take(header & 0x1F, &length);
    records.Put(kChain, standin::RecordKey{1, -1, inci}, standin::Bytes(bytes, bytes + length));
  }
  {
    KivOtherStringUtf16 string(kChain, 1);
    if (string.Load()) string.String();
    string.LoadNext();
  }
  for (const standin::RecordKey& key : records.Keys(kChain)) records.Drop(kChain, key);
  kivfuzz::EndRun();
  return 0;
}
