// Keepsake's stored items as the settings store holds them, in the current layout and the older ones: the
// first byte of an input picks the item, the second whether the value's total size is made to agree with
// its length (0: as it stands, 1: the older layouts' 16-bit total at 0, 2: the 32-bit total at 60) and, with
// its bit 4, whether what was read is pasted into a score (four staves, 1 and 2 an instrument with its
// group, eight measures), the rest is the stored value. What the read gives must be a block of the current
// layout whose records lie inside it, and written back and read again it must give the same bytes; a paste
// ends, pasted or refused, and the score is put back after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/base/KivException.h"
#include "library/framework/KivSettingsStore.h"
#include "library/host/KivStaffRecords.h"
#include "plugins/keepsake/Keepsake.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

std::vector<uint8_t> Bytes(const Keepsake::PrefDataBlock& block) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.Data());
  return bytes ? std::vector<uint8_t>(bytes, bytes + block.Size()) : std::vector<uint8_t>{};
}

void Check(const Keepsake::PrefDataBlock& block) {
  if (block.Data() == nullptr) return;
  const Keepsake::PrefData& header = *block.Data();
  if (block.Size() < Keepsake::PrefData::kHeaderLength || header.headerLength != 66 || header.format != 4)
    kivfuzz::Broken("a stored item read in another layout than the current one");
  if (header.totalSize < 66 || static_cast<uint64_t>(header.totalSize) > block.Size())
    kivfuzz::Broken("a stored item whose total size isn't within it");
  Keepsake::PrefRecords records(block);
  Keepsake::PrefRecord record{};
  const auto* begin = reinterpret_cast<const uint8_t*>(block.Data());
  while (records.Next(record)) {
    if (record.data < begin + 66 || record.data + record.size > begin + header.totalSize)
      kivfuzz::Broken("a stored record outside its block");
  }
}

}  // namespace

// The score a paste goes into: staves 1 and 2 one multi-staff instrument with its staff group 1.
void MakeScore() {
  static bool made = false;
  if (made) return;
  made = true;
  kivfuzz::ScoreWorld(standin::Score().Staves(4).Measures(8));
  standin::Document& doc = kivfuzz::WorldDocument();
  EDTGroupSpec group{};
  group.firstStaff = 1;
  group.lastStaff = 2;
  group.startMeasure = 1;
  group.endMeasure = kGroupToTheEnd;
  standin::WriteRecord(doc.Records(), standin::Tag("GNDS"), {0, 1, 0}, group);
  EDTMultiStaffInstGroup instrument{};
  instrument.staves[0] = 1;
  instrument.staves[1] = 2;
  instrument.group = 1;
  standin::WriteRecord(doc.Records(), standin::Tag("GMto"), {1, -1, 0}, instrument);
  standin::Records(doc).Put(standin::Tag("EHOS"), {1, 0}, standin::Filled(457, 0));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  MakeScore();
  kivfuzz::World();
  kivfuzz::Input input(data, size);
  const auto item = static_cast<int16_t>(input.Byte() % Keepsake::kItemCount);
  const uint8_t mode = input.Byte();
  const uint8_t totals = (mode & 3) % 3;
  const bool paste = (mode & 4) != 0;
  std::size_t length = 0;
  const uint8_t* stored = input.Take(input.Left(), &length);
  std::vector<uint8_t> value(stored, stored + length);
  if (totals == 1 && value.size() >= 2) {
    value[0] = static_cast<uint8_t>(value.size());
    value[1] = static_cast<uint8_t>(value.size() >> 8);
  }
  if (totals == 2 && value.size() >= 64) {
    for (std::size_t i = 0; i < 4; ++i) value[60 + i] = static_cast<uint8_t>(value.size() >> (8 * i));
  }

  const int16_t number = Keepsake::StoredItemNumber(item, 0);
  const KivVarString sectionName = Keepsake::StoredItemSection();
  const char* section = sectionName.Text();
  VLFX_DeleteSettings("KSPI", number, section);
  if (!value.empty())
    VLFX_SaveSettings("KSPI", number, value.data(), static_cast<uint32_t>(value.size()), section);
  const Keepsake::PrefDataBlock block = Keepsake::GetPrefItemFromCfg(item, 0, nullptr);
  Check(block);
  if (block.Data() != nullptr && Keepsake::PutPrefItemToCfg(item, block, 1)) {
    const Keepsake::PrefDataBlock again = Keepsake::GetPrefItemFromCfg(item, 1, nullptr);
    std::vector<uint8_t> written = Bytes(block);
    written.resize(static_cast<std::size_t>(block.Data()->totalSize));
    if (Bytes(again) != written) kivfuzz::Broken("a stored item that doesn't read back as it was written");
  }
  Keepsake::DeletePrefItemFromCfg(item, 1);
  if (paste && block.Data() != nullptr) {
    const kivfuzz::WorldEdit edit;
    Keepsake::PutPrefItemToDoc(item, block, nullptr);
  }
  kivfuzz::EndRun();
  return 0;
}
