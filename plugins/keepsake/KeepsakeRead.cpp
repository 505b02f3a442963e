// Reading settings items out of the current document: raw items as the host keeps their records, every other
// item through its library wrapper, whose serialized image carries what the record depends on.
#include <algorithm>
#include <cstring>
#include <memory>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/enigma/KivOptionPrefs.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/layout/KivPartView.h"
#include "library/measures/KivStaff.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeStrings.h"
#include "plugins/keepsake/KeepsakeWrappers.h"

namespace {

constexpr uint32_t kRecordHeader = Keepsake::PrefData::kFormat;
// The text options as Keepsake stores them: 100 bytes of the host record from its byte 38, in a record of
// 108 whose last 8 bytes carry nothing.
constexpr int16_t kTextOptionsItem = 18;
constexpr uint32_t kTextOptionsBytes = 108;
constexpr uint32_t kTextOptionsCopied = 100;
constexpr uint32_t kTextOptionsFrom = 38;
// The piano brace options are stored with this size whatever the host answers.
constexpr int16_t kPianoBraceItem = 21;
constexpr uint32_t kPianoBraceBytes = 46;
constexpr int16_t kStaffNamesItem = 62;
// The font-name definitions: the host hands each over whole, as the 1036-byte record the paste writes.
constexpr int16_t kFontNamesItem = 48;

void ReportInternalError(const char* context, const char* text) {
  KivException::RaiseAndReport(KivAppError(context, text));
}

void PutWord(uint8_t* bytes, uint32_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The data of a record that is not a wrapper's image: `size` bytes made by `fill` into the data room, or only
// measured. 0 when it doesn't fit.
template <typename Fill>
uint32_t FixedRecord(uint8_t* data, uint32_t room, uint32_t size, Fill fill) {
  if (data == nullptr) return size;
  if (room < size) return 0;
  std::memset(data, 0, size);
  fill(data);
  return size;
}

// The text options (item 18): bytes 38 to 137 of the host record.
uint32_t ReadTextOptions(uint8_t* data, uint32_t room) {
  KivTextPrefsRecord options(0);
  if (!options.Load()) return 0;
  return FixedRecord(data, room, kTextOptionsBytes, [&](uint8_t* out) {
    const auto* bytes = static_cast<const uint8_t*>(options.DataBuffer());
    const uint32_t available = options.DataSizeRaw() > kTextOptionsFrom ? options.DataSizeRaw() - kTextOptionsFrom : 0;
    std::memcpy(out, bytes + kTextOptionsFrom, std::min(kTextOptionsCopied, available));
  });
}

// A default name position (items 54 to 57) as a name-position record: its offsets from the staff
// preferences' pair of words, and the word behind the pair at the record's byte 10, where a paste takes it
// from.
uint32_t ReadNamePosition(int16_t item, uint8_t* data, uint32_t room) {
  KivStaffPrefs prefs;
  if (!prefs.Load()) return 0;
  return FixedRecord(data, room, keepsake::kNamePositionBytes, [&](uint8_t* out) {
    const auto* bytes = static_cast<const uint8_t*>(prefs.DataBuffer());
    const uint32_t at = keepsake::NamePositionOffset(item);
    std::memcpy(out, bytes + at, 4);
    std::memcpy(out + 10, bytes + at + 4, 2);
  });
}

}  // namespace

uint32_t Keepsake::GetPrefNextPrefItem(int16_t item, int16_t n, uint8_t* destination, uint32_t room,
                                       KivEnigmaKey& key, int16_t* found, uint16_t* skipped) {
  const PrefItem& table = PrefItemAt(item);
  const bool byKey = n == table.firstNumber || !table.enumerateByNext || table.kind != kKindOther;
  if (byKey) key = GetEDataIDFor(table, n);
  if (skipped != nullptr) *skipped = 0;
  if (destination != nullptr && room < kRecordHeader) return 0;
  uint8_t* data = destination != nullptr ? destination + kRecordHeader : nullptr;
  const uint32_t dataRoom = destination != nullptr ? room - kRecordHeader : 0;

  uint32_t size = 0;
  if (!table.wrapperRead || item == kFontNamesItem) {
    const uint32_t recordSize = table.recordSize;
    KivVarLenStruct<uint8_t> temporary;
    uint8_t* buffer = data;
    if (buffer == nullptr) {
      if (!temporary.SetSize(recordSize)) {
        KivException::RaiseAndReport(KivMemoryError("Keepsake::GetPrefNextPrefItem"));
        return 0;
      }
      buffer = temporary.Data();
    } else if (dataRoom < recordSize) {
      return 0;
    }
    if (byKey) {
      uint32_t answered = recordSize;
      if (!FX_LoadEData(table.tag, key.bytes, buffer, &answered, table.version)) return 0;
      size = item == kPianoBraceItem ? kPianoBraceBytes : std::min(answered, recordSize);
    } else {
      if (!FX_NextEData(table.tag, key.bytes, buffer, recordSize, table.version)) return 0;
      size = recordSize;
    }
  } else if (item == kTextOptionsItem) {
    size = ReadTextOptions(data, dataRoom);
  } else if (item >= static_cast<int16_t>(keepsake::kFirstNamePositionItem) &&
             item <= static_cast<int16_t>(keepsake::kLastNamePositionItem)) {
    size = ReadNamePosition(item, data, dataRoom);
  } else {
    std::unique_ptr<KivEnigmaData> record;
    if (item == kStaffNamesItem) {
      const uint16_t staff = keepsake::StaffAtSlot(n);
      if (staff == 0) return 0;
      record.reset(new (std::nothrow) KivStaffNamePutter(staff));
    } else {
      record = keepsake::WrapperFor(item, byKey ? n : NumberOfEDataID(table, key));
      if (record == nullptr && keepsake::WrapperFor(item, 0) == nullptr) {
        ReportInternalError("Keepsake::GetPrefNextPrefItem", "No Retrieval Block for Save Special Pref Item");
        return 0;
      }
    }
    if (record == nullptr) {
      KivException::RaiseAndReport(KivMemoryError("Keepsake::GetPrefNextPrefItem"));
      return 0;
    }
    uint16_t declined = 0;
    size = record->LoadAndGetSerialized(data, dataRoom, byKey ? 0 : 1, &declined);
    if (size == 0 && declined) {
      // The record is there but can't be stored: the walk may go on past it.
      if (skipped != nullptr) *skipped = 1;
      if (!byKey) key = GetEDataIDFor(table, static_cast<int16_t>(record->Cmper1()));
      if (found != nullptr) *found = NumberOfEDataID(table, key);
      return 0;
    }
    if (data != nullptr && size > dataRoom) return 0;
    if (size > 0 && !byKey) key = GetEDataIDFor(table, static_cast<int16_t>(record->Cmper1()));
  }
  if (size == 0 || size > UINT16_MAX) return 0;

  const int16_t number = NumberOfEDataID(table, key);
  if (found != nullptr) *found = number;
  if (destination != nullptr) {
    PutWord(destination, 0, static_cast<uint16_t>(number));
    PutWord(destination, 2, static_cast<uint16_t>(size));
  }
  return size;
}

void Keepsake::MakeSourceName(int16_t group, char (&name)[PrefData::kSourceBytes]) {
  std::memset(name, 0, sizeof name);
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  if (document == 0) return;
  char16_t fileName[kKivDocumentNameUnits] = {};
  GetDocumentFileName(document, fileName);
  KivVarStringUtf16 text;
  text.Set(fileName);
  if (group >= 0 && PrefGroupAt(group).partSpecific) {
    const KivVarStringUtf16 part = KivPartView().GetName();
    text.Append(u" - ");
    text.Append(part.Text());
  }
  // A name that can't be written as UTF-8 is left empty: it only tells the user where the data came from.
  const bool pendingBefore = KivException::IsPending();
  KivUniStringUtil::UniChar_Utf8encode(name, text.Text(), sizeof name);
  if (!pendingBefore && KivException::IsPending()) KivException::DiscardPending();
}

uint16_t Keepsake::GetPrefItemFromDoc(int16_t item, PrefData& header, uint8_t* records, uint32_t room,
                                      uint16_t measureOnly, uint16_t quiet, int16_t maximumCount, HWND owner) {
  const int16_t group = PrefIndexToPrefGroup(item);
  if (group < 0) return 0;
  if (!IsGroupUsable(group)) {
    ReportInternalError("Keepsake::GetPrefItemFromDoc", "Incompatible Finale version.");
    return 0;
  }
  header = PrefData{};
  const PrefItem& table = PrefItemAt(item);
  const uint32_t first = static_cast<uint16_t>(table.firstNumber);
  const uint32_t last = static_cast<uint16_t>(table.lastNumber);
  KivEnigmaKey key = GetEDataIDFor(table, table.firstNumber);
  int16_t count = 0;
  uint32_t length = 0;
  for (uint32_t n = first; n <= last && (maximumCount < 1 || count < maximumCount); ++n) {
    int16_t found = static_cast<int16_t>(n);
    uint16_t skipped = 0;
    uint8_t* destination = measureOnly || records == nullptr ? nullptr : records + length;
    const uint32_t left = destination != nullptr ? room - length : 0;
    const uint32_t size =
        GetPrefNextPrefItem(item, static_cast<int16_t>(n), destination, left, key, &found, &skipped);
    if (size == 0) {
      const bool goOn = (skipped && table.skipDeclined) || (table.enumerateByNext && n == first);
      if (!goOn) break;
      // Past a declined record: the next read starts behind it.
      if (skipped) n = static_cast<uint16_t>(found);
      continue;
    }
    const uint32_t at = static_cast<uint16_t>(found);
    if (!table.enumerateByNext && at != n) break;
    // The host's next record always lies past the key; a block can't hold more records than a count gives.
    if (count == INT16_MAX || length + size + kRecordHeader > INT32_MAX - PrefData::kHeaderLength) break;
    ++count;
    length += size + kRecordHeader;
    n = at;
  }
  if (length == 0 && !table.replaceWhole) {
    if (quiet) return 1;
    ShowAlertMessageId(owner, 0, IDS_KEEPSAKE_NONE_IN_DOCUMENT);
    return 0;
  }
  header.headerLength = PrefData::kHeaderLength;
  header.totalSize = static_cast<int32_t>(length + PrefData::kHeaderLength);
  header.hostVersion = KivModule::HostVersion();
  MakeSourceName(group, header.sourceName);
  header.format = PrefData::kFormat;
  header.recordCount = count;
  return 1;
}
