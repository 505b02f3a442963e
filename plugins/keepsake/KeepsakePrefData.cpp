// The stored items: one binary value per settings item and slot in the settings store, under "KSPI" and the
// number 20201 + 100 x slot + item, in the section named by the plug-in's name.
//
// A value is outside input: every size, count and length in it is checked against the bytes that are there
// before anything is copied. Four older layouts are read and upgraded to the current one (header length 66,
// format 4); what tells them apart is the header length at byte 2:
//
//   header length  total size at  record size from     record count                          record header
//   up to 56       i16 at 0       the item's table     (total - header) / record size         0
//   57 or 58       i16 at 0       the item's table     (total - header) / (format + size)     u16 at 56
//   59 or 60       i16 at 0       u16 at 58            (total - header) / (format + size)     u16 at 56
//   61 to 65       i32 at 60      u16 at 58            u16 at 64                              u16 at 56
//   66             i32 at 60      per record           u16 at 64                              4
//
// The format field (u16 at 56) is the length of each record's header; layouts up to 56 have none (0).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/framework/KivSettingsStore.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeStrings.h"

namespace {

constexpr char kPrefix[] = "KSPI";
constexpr int32_t kFirstNumber = 20201;
constexpr int32_t kSlotStride = 100;
constexpr uint16_t kHeader = Keepsake::PrefData::kHeaderLength;
constexpr uint16_t kFormat = Keepsake::PrefData::kFormat;

// A little-endian word of a byte block; 0 where the block ends before it.
uint16_t Word(const uint8_t* bytes, uint64_t size, uint64_t offset) {
  if (offset + 2 > size) return 0;
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
int32_t Long(const uint8_t* bytes, uint64_t size, uint64_t offset) {
  if (offset + 4 > size) return 0;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<uint64_t>(i)];
  return static_cast<int32_t>(value);
}
void SetWord(uint8_t* bytes, uint64_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void ReportInternalError(const char* context, const char* text) {
  KivException::RaiseAndReport(KivAppError(context, text));
}

uint8_t* BytesOf(Keepsake::PrefDataBlock& block) {
  return reinterpret_cast<uint8_t*>(block.Data());
}

}  // namespace

Keepsake::PrefRecords::PrefRecords(const PrefDataBlock& block)
    : bytes_(reinterpret_cast<const uint8_t*>(block.Data())), end_(0), remaining_(0) {
  if (bytes_ == nullptr || block.Size() < kHeader) return;
  const PrefData& header = *block.Data();
  const uint64_t total = header.totalSize > 0 ? static_cast<uint64_t>(header.totalSize) : 0;
  end_ = static_cast<uint32_t>(std::min<uint64_t>(total, block.Size()));
  remaining_ = header.recordCount;
}

bool Keepsake::PrefRecords::Next(PrefRecord& record) {
  if (remaining_ <= 0 || uint64_t{position_} + 4 > end_) return false;
  const uint16_t number = Word(bytes_, end_, position_);
  const uint16_t size = Word(bytes_, end_, position_ + 2);
  if (uint64_t{position_} + 4 + size > end_) {
    remaining_ = 0;
    return false;
  }
  record = PrefRecord{number, size, bytes_ + position_ + 4};
  position_ += 4u + size;
  --remaining_;
  return true;
}

int16_t Keepsake::StoredItemNumber(int16_t item, uint16_t slot) {
  if (item < 0 || item >= kItemCount) return 0;
  const int32_t number = kFirstNumber + kSlotStride * int32_t{slot} + item;
  return number <= INT16_MAX ? static_cast<int16_t>(number) : 0;
}

KivVarString Keepsake::StoredItemSection() {
  return KivVarString(IDS_KEEPSAKE_NAME);
}

Keepsake::PrefDataBlock Keepsake::GetPrefItemFromCfg(int16_t item, uint16_t slot, HWND owner) {
  const int16_t number = StoredItemNumber(item, slot);
  if (number == 0) return {};
  const KivVarString section = StoredItemSection();
  const uint32_t size = VLFX_GetSettings(kPrefix, number, nullptr, 0, section.Text());
  if (size == 0) return {};
  KivVarLenStruct<uint8_t> value;
  if (!value.SetSize(size)) {
    KivException::RaiseAndReport(KivMemoryError("Keepsake::GetPrefItemFromCfg"));
    return {};
  }
  const uint32_t read = VLFX_GetSettings(kPrefix, number, value.Data(), size, section.Text());
  const uint8_t* bytes = value.Data();

  // The stored total size, where the header length says it is; a value too short to hold it, or a header
  // of a layout this reads, has none.
  const uint16_t headerLength = Word(bytes, size, 2);
  int64_t stored = -1;
  if (size >= 4 && headerLength <= 60) stored = static_cast<int16_t>(Word(bytes, size, 0));
  if (size >= 64 && headerLength > 60) stored = Long(bytes, size, 60);
  if (stored != int64_t{size} || stored != int64_t{read} ||
      (headerLength <= kHeader && headerLength > size)) {
    ReportInternalError("Keepsake::GetPrefItemFromCfg", "Size Read does not match Stored Size Read");
    return {};
  }
  const uint16_t format = headerLength <= 56 ? 0 : Word(bytes, size, 56);
  if (headerLength > kHeader || format > kFormat) {
    ShowAlertMessageId(owner, 0, IDS_KEEPSAKE_LATER_FORMAT);
    return {};
  }
  if (headerLength == kHeader && format == kFormat) {
    PrefDataBlock block;
    if (!block.SetSize(size)) {
      KivException::RaiseAndReport(KivMemoryError("Keepsake::GetPrefItemFromCfg"));
      return {};
    }
    std::memcpy(block.Data(), bytes, size);
    return block;
  }
  return UpgradePrefData(item, bytes, size);
}

Keepsake::PrefDataBlock Keepsake::UpgradePrefData(int16_t item, const uint8_t* old, uint32_t size) {
  constexpr const char* kContext = "Keepsake::GetPrefItemFromCfg";
  constexpr const char* kSourceOverrun = "Source overrun while updating Item Header Size.";
  constexpr const char* kDestinationOverrun = "Destination overrun while updating Item Header Size.";
  const PrefItem& table = PrefItemAt(item);
  const uint32_t h = Word(old, size, 2);
  if (h > size) {
    ReportInternalError(kContext, kSourceOverrun);
    return {};
  }
  const uint32_t f = h <= 56 ? 0 : Word(old, size, 56);
  const uint32_t r = h <= 58 ? table.recordSize : Word(old, size, 58);
  uint32_t c = 0;
  if (h <= 56)
    c = r != 0 ? (size - h) / r : 0;
  else if (h <= 60)
    c = f + r != 0 ? (size - h) / (f + r) : 0;
  else
    c = Word(old, size, 64);
  if (f > kFormat || h > kHeader) return {};  // refused by the caller

  const uint64_t newSize = uint64_t{kFormat - f} * c + size + (kHeader - h);
  PrefDataBlock block;
  if (!block.SetSize(newSize)) {
    KivException::RaiseAndReport(KivMemoryError(kContext));
    return {};
  }
  uint8_t* out = BytesOf(block);
  std::memcpy(out, old, h);
  PrefData& header = *block.Data();
  header.totalSize = static_cast<int32_t>(newSize);
  header.headerLength = kHeader;
  header.format = kFormat;
  if (h < 61) {
    header.legacyTotalSize = 0;
    header.legacyRecordSize = 0;
  }
  header.recordCount = static_cast<int16_t>(c);

  if (f == kFormat) {
    std::memcpy(out + kHeader, old + h, size - h);
    return block;
  }
  uint64_t to = kHeader;
  uint64_t from = h;
  for (uint32_t k = 0; k < c; ++k) {
    // Every copy stays inside both blocks: the counts and sizes come from the stored value.
    const char* overrun = nullptr;
    uint8_t recordHeader[4] = {};
    uint32_t dataSize = 0;
    if (to + 4 > newSize) {
      overrun = kDestinationOverrun;
    } else if (from + f > size) {
      overrun = kSourceOverrun;
    } else {
      if (f == 0)
        SetWord(recordHeader, 0, static_cast<uint16_t>(k + static_cast<uint16_t>(table.firstNumber)));
      else
        std::memcpy(recordHeader, old + from, f);
      if (f < 3) SetWord(recordHeader, 2, static_cast<uint16_t>(r));
      dataSize = Word(recordHeader, 4, 2);
      if (from + f + dataSize > size)
        overrun = kSourceOverrun;
      else if (to + 4 + dataSize > newSize)
        overrun = kDestinationOverrun;
    }
    if (overrun != nullptr) {
      // What was filled stays; the count says how many records that is.
      ReportInternalError(kContext, overrun);
      header.recordCount = static_cast<int16_t>(k);
      return block;
    }
    std::memcpy(out + to, recordHeader, 4);
    std::memcpy(out + to + 4, old + from + f, dataSize);
    to += 4 + dataSize;
    from += f + dataSize;
  }
  return block;
}

uint16_t Keepsake::PutPrefItemToCfg(int16_t item, const PrefDataBlock& block, uint16_t slot) {
  const int16_t number = StoredItemNumber(item, slot);
  if (number == 0 || block.Data() == nullptr || block.Size() < kHeader) return 0;
  const int32_t total = block.Data()->totalSize;
  if (total < kHeader || static_cast<uint64_t>(total) > block.Size()) return 0;
  return VLFX_SaveSettings(kPrefix, number, block.Data(), static_cast<uint32_t>(total),
                           StoredItemSection().Text());
}

void Keepsake::DeletePrefItemFromCfg(int16_t item, uint16_t slot) {
  const int16_t number = StoredItemNumber(item, slot);
  if (number != 0) VLFX_DeleteSettings(kPrefix, number, StoredItemSection().Text());
}
