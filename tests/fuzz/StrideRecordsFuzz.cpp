// Stride's three records in the document (any bytes a user or a damaged file left there): the option sets
// of a list (21800), the part map (21801) and the list types (21802). An input: a byte `how`, then for each
// of the three records a length byte k and k payload bytes, stored under the keys of slot 0 (list 1, part
// 1); then the reads: each record's pointer loaded, every item it counts read, every list name, every
// option set's line written into a buffer of (how % 40) + 1 units; the whole part map read and the parts of
// list 1 asked; with bit 0 of `how` list 1 deleted (its sets, its parts back to the base list, its item).
// A reader breaks its promise when it counts more items than its payload holds, a list name isn't
// terminated within its 48 units, or a line isn't terminated within its buffer. Whatever a run writes, the
// document is put back after it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/framework/KivDataStore.h"
#include "library/layout/KivSelectedPartsList.h"
#include "plugins/stride/StrideRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/TextBuilders.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/support/NamedPlugIn.h"

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

// A record of the store as the store writes it: "<id>:<key>: <hex>".
std::u16string RecordText(int16_t id, uint32_t key, const uint8_t* payload, std::size_t size) {
  std::u16string text;
  for (char c : std::to_string(id) + ":" + std::to_string(key) + ": ") text.push_back(static_cast<char16_t>(c));
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[payload[i] >> 4]);
    text.push_back(kDigits[payload[i] & 15]);
  }
  return text;
}

template <typename Pointer>
void CheckCount(const Pointer& pointer, std::size_t header, std::size_t item) {
  if (pointer.Count() < 0) kivfuzz::Broken("a negative count");
  if (pointer.Count() > 0 && header + static_cast<std::size_t>(pointer.Count()) * item > pointer.Size())
    kivfuzz::Broken("a count beyond the payload");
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
    const struct {
      int16_t id;
      uint32_t key;
    } records[] = {{kStrideOptionsRecord, StrideSlotKey(0) + (1u << 16)},
                   {kStridePartMapRecord, StrideSlotKey(0) + (1u << 16)},
                   {kStrideListTypesRecord, StrideSlotKey(0)}};
    int16_t number = 1;
    for (const auto& record : records) {
      std::size_t taken = 0;
      const uint8_t* payload = input.Take(input.Byte(), &taken);
      standin::PutText(document, number, number, RecordText(record.id, record.key, payload, taken));
      standin::PutTextExpression(document, number, standin::TextExpression(static_cast<uint16_t>(number), 5),
                                 u"Data for Stride");
      ++number;
    }
    kivtest::NamedPlugIn plugin(u"Stride", 21800);
    const uint32_t units = how % 40 + 1;

    DocStoreNoteSpacingOptsPtr sets(&plugin, 0, 1);
    sets.Load();
    CheckCount(sets, sizeof(DocStoreNoteSpacingOptsHeader), sizeof(NoteSpacingOpts));
    for (const NoteSpacingOpts& set : sets.Items()) {
      std::vector<char16_t> line(units + 1, u'\xFFFF');
      NoteSpacingOptsText(set, line.data(), units);
      if (std::char_traits<char16_t>::find(line.data(), units, u'\0') == nullptr)
        kivfuzz::Broken("a line not terminated within its buffer");
      if (line[units] != u'\xFFFF') kivfuzz::Broken("a line written past its buffer");
    }

    DocStoreListTypePtr types(&plugin, 0);
    types.Load();
    CheckCount(types, sizeof(DocStoreListTypeHeader), sizeof(NoteSpacingListType));
    for (const NoteSpacingListType& type : types.Items())
      if (std::char_traits<char16_t>::find(type.name, kStrideListNameUnits, u'\0') == nullptr)
        kivfuzz::Broken("a list name not terminated within its 48 units");

    StridePartListCache parts(&plugin, 0);
    parts.Reload();
    KivSelectedPartsList users;
    parts.PartsUsingList(1, users);
    CurrentPartListId(&plugin);
    if (how & 1) types.DeleteList(1);
  }
  kivfuzz::EndRun();
  return 0;
}
