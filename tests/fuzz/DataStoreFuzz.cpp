// The in-document data store reading records that a user (or a damaged file) left in its category. An input:
//   a byte `how`, then a byte n: n % 5 record texts follow, each a byte k and k UTF-16 units (two bytes each,
//   any units: digits, colons, blanks, font commands, zeros), stored as text expression definitions 1, 2 ...
//   of the store's category with the descriptions the store writes;
//   then the reads: two 32-bit keys and a length byte (0 to 47) for each, read for record ids 22100 and
//   21801 with and without a buffer; every record of 21801 under a mask and value (two further words);
//   with bit 0 of `how` a payload of the rest (up to 40 bytes) is written under the first key, read back and
//   deleted.
// A reader breaks its promise when it answers more bytes than asked, writes into the buffer when it answers 0
// for a payload that isn't empty, leaves bytes behind the answer that aren't zero, answers a size its read
// doesn't give, lists a key its mask and value don't select, or reads back other bytes than were written.
// Whatever a run writes, the document is put back after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "library/framework/KivDataStore.h"
#include "standin/host/Expressions.h"
#include "standin/host/TextBuilders.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/support/NamedPlugIn.h"

namespace {

constexpr int16_t kWarble = 22100;
constexpr int16_t kPartMap = 21801;
constexpr uint8_t kUnread = 0xEE;

uint32_t Key(kivfuzz::Input& input) {
  return static_cast<uint32_t>(input.Word()) | static_cast<uint32_t>(input.Word()) << 16;
}

void CheckRead(int16_t id, uint32_t key, uint32_t length) {
  std::vector<uint8_t> buffer(length + 1, kUnread);
  const uint32_t read = DataStoreRead(id, key, buffer.data(), length);
  const uint32_t size = DataStoreRead(id, key, nullptr, 0);
  if (read > length) kivfuzz::Broken("a read answered more bytes than asked");
  if (buffer[length] != kUnread) kivfuzz::Broken("a read wrote past the length");
  for (uint32_t i = read; i < length && read > 0; ++i)
    if (buffer[i] != 0) kivfuzz::Broken("a read left bytes behind its answer that aren't zero");
  if (read == 0 && size > 0 && length > 0) kivfuzz::Broken("a payload with bytes read as none");
  if (read == 0)
    for (uint32_t i = 0; i < length; ++i)
      if (buffer[i] != kUnread && buffer[i] != 0) kivfuzz::Broken("a read of nothing wrote into the buffer");
  if (size > 0 && size <= length && read != size) kivfuzz::Broken("the size answered isn't what a read gives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    standin::Document& document = kivfuzz::WorldDocument();
    DataStoreForgetPlaces();
    standin::PutCategory(document, 4, {.type = 4, .name = u"Expressive Text"});
    standin::PutCategory(document, 5, {.type = 4, .name = u"Vel Plug-In Data"});
    const int records = input.Byte() % 5;
    for (int16_t number = 1; number <= records; ++number) {
      std::u16string text;
      for (int k = input.Byte(); k > 0; --k) text.push_back(static_cast<char16_t>(input.Word()));
      standin::PutText(document, number, number, text);
      standin::PutTextExpression(document, number, standin::TextExpression(static_cast<uint16_t>(number), 5),
                                 u"Data for Warble");
    }
    const uint32_t first = Key(input);
    const uint32_t firstLength = input.Byte() % 48;
    const uint32_t second = Key(input);
    const uint32_t secondLength = input.Byte() % 48;
    for (const int16_t id : {kWarble, kPartMap}) {
      CheckRead(id, first, firstLength);
      CheckRead(id, second, secondLength);
    }
    const uint32_t mask = Key(input);
    const uint32_t value = Key(input) & mask;
    std::map<uint32_t, std::vector<uint8_t>> all;
    DataStoreReadAll(all, kPartMap, mask, value);
    for (const auto& [key, bytes] : all)
      if ((key & mask) != value) kivfuzz::Broken("a key that the mask and value don't select was listed");
    if (how & 1) {
      std::size_t taken = 0;
      const uint8_t* payload = input.Take(40, &taken);
      kivtest::NamedPlugIn plugin(u"Warble");
      if (DataStoreWrite(&plugin, kWarble, first, payload, static_cast<uint32_t>(taken))) {
        std::vector<uint8_t> back(taken + 1, kUnread);
        const uint32_t read = DataStoreRead(kWarble, first, back.data(), static_cast<uint32_t>(taken));
        if (read != taken || std::memcmp(back.data(), payload, taken) != 0)
          kivfuzz::Broken("a record written doesn't read back");
        if (!DataStoreDelete(kWarble, first)) kivfuzz::Broken("a record written can't be deleted");
        if (DataStoreRead(kWarble, first, nullptr, 0) != 0) kivfuzz::Broken("a deleted record reads");
      }
    }
  }
  kivfuzz::EndRun();
  return 0;
}
