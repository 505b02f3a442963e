/*
 * Builds, converts and stores staff sets, moving them between three forms: a byte record, a host
 * staff list and a per-document store record. A record read from storage is sized with
 * DeclaredSize and MakeRoom, filled by the caller, then passed to Upgrade, which makes its counts
 * agree with the bytes really read. PopulateFromRegion turns the absolute positions of a staff
 * list into distances between neighbours, while WriteStaffSet takes absolute positions and writes
 * a list. Host failures travel as a pending KivException, so callers must look at both the result
 * and the pending state.
 */
#include "plugins/roster/RosterSet.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivDataStore.h"
#include "library/layout/KivInstrumentUsed.h"
#include "platform/windows.h"

namespace {

constexpr char kPopulateContext[] = "short __cdecl CfgDataPtr::PopulateFromRegion(const struct EREGION &)";
constexpr char kNoMemory[] = "Unable to allocate memory for current Staff Set.";

// The older layout's fields.
constexpr uint32_t kOldOptions = 136;  // the four words of 1032-1038
constexpr uint32_t kOldCount = 162;
constexpr uint32_t kOldEntrySize = 164;

// Low byte first: the bytes 26 04 (hex) give 0x0426, which is 1062. An offset outside the bytes
// reads as 0, so a truncated record shows a count or header size of 0 rather than being read past
// its end.
uint16_t WordAt(const std::vector<uint8_t>& bytes, uint32_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

// Stops at the first slot that doesn't load, so index slot - 1 belongs to that slot in both
// vectors. The staves are appended, so the caller passes an empty vector to keep the two aligned.
std::vector<int32_t> ListPositions(uint16_t list, uint32_t lastSlot, std::vector<uint16_t>* staves,
                                   const char* context) {
  std::vector<int32_t> positions;
  for (uint32_t slot = 1; slot <= lastSlot; ++slot) {
    KivInstrumentUsed entry(list, slot, 0);
    if (!(context != nullptr ? entry.LoadOrRaiseIfStored(context) : entry.Load())) break;
    positions.push_back(entry.Distance());
    if (staves) staves->push_back(entry.Staff());
  }
  return positions;
}

std::u16string RosterText(uint32_t id) {
  KivVarStringUtf16 text;
  text.AppendResourceString(id);
  return text.Text() ? text.Text() : u"";
}

void CfgDataPtr::Default() {
  bytes_.assign(kHeaderSize, 0);
  SetWord(kTotalSize, kHeaderSize);
  SetWord(kHeader, kHeaderSize);
  // The version is stored as two words, the low one first, which makes a little-endian 32-bit
  // value at offset 4.
  const uint32_t version = KivModule::HostVersion();
  SetWord(kHostVersion, static_cast<uint16_t>(version & 0xFFFF));
  SetWord(kHostVersion + 2, static_cast<uint16_t>(version >> 16));
  SetWord(kEntrySizeField, kEntrySize);
}

bool CfgDataPtr::Resize(int32_t n) {
  const uint32_t count = static_cast<uint32_t>(std::max(n, 0));
  // kMostBytes is 32607, so at most (32607 - 1062) / 12 = 2628 entries fit. Dividing the room,
  // rather than multiplying the count, keeps a huge n from overflowing.
  if (count > (kMostBytes - kHeaderSize) / kEntrySize) return false;
  std::vector<uint8_t> resized(kHeaderSize + kEntrySize * count, 0);
  // The whole header is carried over, including the total size word, which therefore doesn't
  // follow the new count.
  if (bytes_.size() >= kHeaderSize) std::copy(bytes_.begin(), bytes_.begin() + kHeaderSize, resized.begin());
  bytes_ = std::move(resized);
  SetWord(kHeader, kHeaderSize);
  SetWord(kEntrySizeField, kEntrySize);
  SetWord(kCount, static_cast<uint16_t>(count));
  return true;
}

uint32_t CfgDataPtr::DeclaredSize() const {
  // Three entries give 166 + 36 = 202 bytes in the older layout and 1098 in the present one. Any
  // header size but 166 is measured as the present layout; Upgrade decides later whether it is
  // valid.
  const uint32_t declared = Word(kHeader) == kOldHeaderSize ? kOldHeaderSize + kEntrySize * WordAt(bytes_, kOldCount)
                                                            : kHeaderSize + kEntrySize * Word(kCount);
  return std::min(declared, kMostBytes);
}

void CfgDataPtr::MakeRoom(uint32_t bytes) {
  bytes_.resize(std::min(bytes, kMostBytes), 0);
}

void CfgDataPtr::Upgrade(uint32_t read) {
  // Room made but not filled holds zeros, so only the bytes read count, and never more than the
  // buffer has.
  const uint32_t held = std::min<uint32_t>(read, Size());
  const uint16_t header = Word(kHeader);
  // The count is what the record says, but never more entries than the bytes read hold.
  const auto entriesHeld = [held](uint32_t from) { return held > from ? (held - from) / kEntrySize : 0u; };
  if (header == kHeaderSize && held >= kHeaderSize && Word(kEntrySizeField) == kEntrySize) {
    // A record that claims 10 entries with 1100 bytes read keeps (1100 - 1062) / 12 = 3, and is
    // cut to 1098 bytes. A partly read entry is dropped.
    const uint32_t n = std::min<uint32_t>(Word(kCount), entriesHeld(kHeaderSize));
    bytes_.resize(kHeaderSize + kEntrySize * n);
    SetWord(kCount, static_cast<uint16_t>(n));
    return;
  }
  if (header == kOldHeaderSize && held >= kOldHeaderSize && WordAt(bytes_, kOldEntrySize) == kEntrySize) {
    // Default overwrites the bytes, so the old ones are copied first and everything below reads
    // from the copy.
    const std::vector<uint8_t> old(bytes_.begin(), bytes_.begin() + held);
    const uint32_t n = std::min<uint32_t>(WordAt(old, kOldCount), entriesHeld(kOldHeaderSize));
    Default();
    Resize(static_cast<int32_t>(n));
    SetNarrowDescription(reinterpret_cast<const char*>(old.data() + kDescription), kOldDescriptionBytes);
    // Host set, view percentage switch, zoom slot and staff source stand in the same order in both
    // layouts, so 136, 138, 140 and 142 go to 1032, 1034, 1036 and 1038.
    for (uint32_t i = 0; i < 4; ++i) SetWord(kHostSet + 2 * i, WordAt(old, kOldOptions + 2 * i));
    std::copy(old.begin() + kOldHeaderSize, old.begin() + kOldHeaderSize + kEntrySize * n,
              bytes_.begin() + kHeaderSize);
    return;
  }
  Default();
}

int16_t CfgDataPtr::PopulateFromRegion(const EREGION& region, std::optional<RosterListRead>* read) {
  // Both ends are included: slots 3 to 5 make 3 entries. An end slot of 0 means an empty region
  // and gives a valid record without entries.
  const int32_t n = region.endSlot == 0 ? 0 : region.endSlot - region.startSlot + 1;
  if (!Resize(n)) {
    KivException::RaiseAndReport(KivAppError(kPopulateContext, kNoMemory));
    // The error has been reported here, so it is cleared; a 0 with an error still pending then
    // means only that the list couldn't be read.
    KivException::DiscardPending();
    return 0;
  }
  if (n <= 0) return 1;
  std::vector<uint16_t> staves;
  // Read from slot 1 even when the region starts lower down, because the first entry's distance
  // needs the position of the staff before it.
  const std::vector<int32_t> positions =
      ListPositions(region.startList, region.endSlot, &staves, kPopulateContext);
  // An entry of the list that the host refused: no set is made from part of the list (the error stays
  // pending for the run to report).
  if (KivException::IsPending()) return 0;
  if (read) *read = RosterListRead{region.startList, region.endSlot, positions, staves};
  std::vector<Entry> entries;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t slot = region.startSlot + static_cast<uint32_t>(i);
    if (slot < 1 || slot > positions.size()) break;
    // With positions 0, -300 and -620, slot 3 gets -620 - (-300) = -320.
    const int32_t distance = slot == 1 ? positions[0] : positions[slot - 1] - positions[slot - 2];
    entries.push_back({static_cast<int16_t>(staves[slot - 1]), static_cast<int16_t>(distance)});
  }
  // A staff of the list that doesn't load ends the set there.
  if (entries.size() < static_cast<uint32_t>(n)) Resize(static_cast<int32_t>(entries.size()));
  for (uint32_t i = 0; i < entries.size(); ++i) SetEntry(i, entries[i].staff, entries[i].distance);
  return 1;
}

void CfgDataPtr::Assign(const void* data, uint32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || size < kHeaderSize) return;
  const std::vector<uint8_t> record(bytes, bytes + size);
  // Bytes beyond the last counted entry are accepted and kept; too few leave the present record
  // untouched.
  if (WordAt(record, kHeader) != kHeaderSize || size < kHeaderSize + kEntrySize * WordAt(record, kCount)) return;
  bytes_ = record;
}

uint16_t CfgDataPtr::Word(uint32_t offset) const {
  return WordAt(bytes_, offset);
}

void CfgDataPtr::SetWord(uint32_t offset, uint16_t value) {
  // A write that doesn't fit is dropped without notice, so the record must be given its size
  // first.
  if (offset + 2 > bytes_.size()) return;
  bytes_[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::u16string CfgDataPtr::Description() const {
  std::u16string text;
  for (uint32_t i = 0; i < kDescriptionUnits; ++i) {
    const char16_t unit = static_cast<char16_t>(Word(kDescription + 2 * i));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

void CfgDataPtr::SetDescription(std::u16string_view text) {
  // Every unit of the field is written, which clears the tail of a longer earlier text. The last
  // unit is always 0, so the text stays terminated.
  for (uint32_t i = 0; i < kDescriptionUnits; ++i)
    SetWord(kDescription + 2 * i, i + 1 < kDescriptionUnits && i < text.size() ? text[i] : 0);
}

void CfgDataPtr::SetNarrowDescription(const char* text, uint32_t bytes) {
  char16_t wide[kDescriptionUnits] = {};
  CopyAnsiFieldToUtf16(wide, kDescriptionUnits, text, bytes);
  SetDescription(wide);
}

CfgDataPtr::Entry CfgDataPtr::EntryAt(uint32_t i) const {
  // Entry 0 starts at 1062 and entry 2 at 1062 + 24 = 1086.
  const uint32_t at = kHeaderSize + kEntrySize * i;
  return {static_cast<int16_t>(Word(at)), static_cast<int16_t>(Word(at + 2))};
}

void CfgDataPtr::SetEntry(uint32_t i, int16_t staff, int16_t distance) {
  const uint32_t at = kHeaderSize + kEntrySize * i;
  SetWord(at, static_cast<uint16_t>(staff));
  SetWord(at + 2, static_cast<uint16_t>(distance));
}

bool ReadListOn(RosterListRead& read, uint32_t lastSlot, const char* context) {
  constexpr uint32_t kLastListSlot = 0xFFFF;
  // Fewer positions than slots asked for means the list ran out: 7 positions with lastSlot 10 show
  // that it ends at slot 7.
  if (read.positions.size() < read.lastSlot) return true;  // its end found already
  // An error that was pending before the call isn't blamed on this read; only a new one makes the
  // result false.
  const bool pending = KivException::IsPending();
  const uint32_t last = std::min(lastSlot, kLastListSlot);
  for (uint32_t slot = read.lastSlot + 1; slot <= last; ++slot) {
    KivInstrumentUsed entry(read.list, slot, 0);
    if (!entry.LoadOrRaiseIfStored(context)) break;
    read.positions.push_back(entry.Distance());
    read.staves.push_back(entry.Staff());
  }
  // Advanced even when the loop broke early, since the shortfall in positions is how the next call
  // knows the end was found.
  read.lastSlot = std::max(read.lastSlot, last);
  return pending || !KivException::IsPending();
}

int16_t WriteStaffSet(uint16_t list, const std::vector<std::pair<uint16_t, int32_t>>& staves) {
  constexpr const char* kContext = "CfgDataPtr::CreateOneStaffInSet";
  // Whether the list holds no entry from the position written on.
  bool ended = false;
  int16_t count = 0;
  for (const auto& [staff, place] : staves) {
    // The count is returned as a 16-bit number with -1 for failure, so writing stops at 32767
    // staves.
    if (count == INT16_MAX) break;
    ++count;
    KivInstrumentUsed entry(list, static_cast<uint32_t>(count), 0);
    // Loading first keeps the fields of an existing entry that aren't set below. After the first
    // slot that fails to load, no further loads are tried.
    if (!ended && !entry.Load()) ended = true;  // a staff of the set before is written over
    EDTInstrumentUsed& record = entry.Record();
    record.staff = staff;
    record.distance = place;
    record.startMeasure = 1;
    record.startPosition = 0;
    record.endMeasure = 0x7FFF;
    record.endPosition = 0x7FFFFFFF;
    if (!entry.Commit()) {
      KivException::Raise(KivCreateEDataFailed(kContext, entry.Tag()));
      // Entries committed before the failure stay in the list; nothing here rolls them back.
      return -1;
    }
  }
  // The staves of the set before that are left over go; the host closes the gap after each.
  while (!ended) {
    // The slot number stays the same on purpose. When 3 staves replace 5, slot 4 is deleted twice,
    // because the old fifth entry moves up into it; counting upwards would skip it.
    KivInstrumentUsed rest(list, static_cast<uint32_t>(count) + 1, 0);
    if (!rest.Load()) break;
    if (!rest.Delete()) {
      KivException::Raise(KivDeleteEDataFailed("short __cdecl Roster::ApplySet(void)", rest.Tag()));
      return -1;
    }
  }
  return count;
}

bool RosterStoreRecord::Read(uint16_t set, int16_t part, RosterStoreRecord& record, const char* context) {
  uint8_t payload[kReadBytes] = {};
  const uint32_t length = DataStoreReadOrRaise(kRecordId, Key(set, part), payload, kReadBytes, context);
  // The caller's record is left as it was when nothing is read.
  if (length == 0) return false;
  record = FromPayload(payload, std::min<uint32_t>(length, kReadBytes));
  return true;
}

std::vector<std::optional<RosterStoreRecord>> RosterStoreRecord::ReadSets(uint16_t sets, int16_t part) {
  std::vector<uint32_t> keys;
  for (uint16_t set = 1; set <= sets; ++set) keys.push_back(Key(set, part));
  const auto records = DataStoreReadKeys(kRecordId, keys, kReadBytes);
  // One element more than there are sets, so that the set number is the index.
  std::vector<std::optional<RosterStoreRecord>> found(sets + 1u);
  for (uint16_t set = 1; set <= sets; ++set)
    if (const auto at = records.find(Key(set, part)); at != records.end())
      found[set] = FromPayload(at->second.data(), static_cast<uint32_t>(at->second.size()));
  return found;
}

RosterStoreRecord RosterStoreRecord::FromPayload(const uint8_t* payload, uint32_t length) {
  // Options missing from a short payload read as 0, and the offsets below stay inside the buffer
  // whatever the length.
  uint8_t bytes[kReadBytes] = {};
  std::memcpy(bytes, payload, std::min<uint32_t>(length, kReadBytes));
  const auto word = [&bytes](uint32_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
  RosterStoreRecord record;
  record.setViewPercent = word(2);
  record.zoomSlot = word(4);
  record.staffSource = word(6);
  record.viewPercent = word(8);
  // The description stands where the record's first word says, inside the bytes read.
  const uint16_t at = word(0);
  // A start of 14 leaves 512 bytes for the description. A start inside the options or at 526 and
  // beyond falls back to 14.
  const uint32_t from = at >= kDescriptionAt && at < kReadBytes ? at : kDescriptionAt;
  char16_t wide[CfgDataPtr::kDescriptionUnits] = {};
  CopyAnsiFieldToUtf16(wide, CfgDataPtr::kDescriptionUnits, reinterpret_cast<const char*>(bytes + from),
                       kReadBytes - from);
  record.description = wide;
  return record;
}

std::vector<uint8_t> RosterStoreRecord::Payload() const {
  const std::u16string text = description.substr(0, kMostDescriptionBytes);
  // Room for two bytes per unit: 511 units may need 1022 bytes before the cut to 511.
  std::vector<char> narrow(kMostDescriptionBytes * 2 + 1, 0);
  int bytes = 0;
  if (!text.empty())
    bytes = WideCharToMultiByte(CP_ACP, 0, KivWide(text.c_str()), static_cast<int>(text.size()),
                                narrow.data(), static_cast<int>(narrow.size() - 1), nullptr, nullptr);
  bytes = std::clamp<int>(bytes, 0, static_cast<int>(kMostDescriptionBytes));
  // At most 14 + 511 = 525 bytes, one less than a read takes, so a full-length description still
  // ends in a zero when read back. Bytes 10 to 13 stay zero.
  std::vector<uint8_t> payload(kDescriptionAt + static_cast<uint32_t>(bytes), 0);
  const auto put = [&payload](uint32_t at, uint16_t value) {
    payload[at] = static_cast<uint8_t>(value & 0xFF);
    payload[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  put(0, kDescriptionAt);
  put(2, setViewPercent);
  put(4, zoomSlot);
  put(6, staffSource);
  put(8, viewPercent);
  std::memcpy(payload.data() + kDescriptionAt, narrow.data(), static_cast<std::size_t>(bytes));
  return payload;
}

// The staff entries and the host set aren't carried over; the set's number belongs to the key
// under which the payload is stored.
RosterStoreRecord RosterStoreRecord::Of(const CfgDataPtr& set) {
  RosterStoreRecord record;
  record.setViewPercent = set.SetsViewPercent();
  record.zoomSlot = set.ZoomSlot();
  record.staffSource = set.StaffSource();
  record.viewPercent = set.ViewPercent();
  record.description = set.Description();
  return record;
}
