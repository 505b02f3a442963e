// Writing a stored item into the current document, record by record: raw items as the host's records,
// every other item through its library wrapper (the stored image put back, and committed), with the few
// writers of their own below.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivOptionPrefs.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/expressions/KivFont.h"
#include "library/measures/KivMultiStaffInstGroup.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffGroup.h"
#include "library/shapes/KivMetatool.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeStrings.h"
#include "plugins/keepsake/KeepsakeWrappers.h"

namespace {

constexpr char kContext[] = "Keepsake::PutPrefItemToDoc";
constexpr char kSizeContext[] = "short __cdecl Keepsake::PutPrefItemToDoc(short,struct Keepsake::PrefData *) const";

// What the write of one record came to.
enum class Written {
  kDone,
  kPassedOver,  // the document has no place for it: not written, and no failure
  kNoRoom,      // the document lacks the record it must be written over (alert 20205 after the first)
  kFailed,
  kWrongSize,  // a record of a size the item never has (alert 20211, the paste ends)
};

// How an item's wrapper takes a stored image (Part of the paste's writer table).
struct PutRule {
  uint16_t loadFirst;
  uint16_t mustExist;
  uint16_t commit;
  uint32_t minimumSize;  // the smallest image taken (0: any)
  uint16_t definition;   // a new record unless an equal one is found; 1: among those before the paste only
  uint16_t probeAtKey;   // compared with the document's records through a second wrapper at the number
};

PutRule RuleFor(int16_t item) {
  switch (item) {
    case 0: return {1, 1, 1, 19, 0, 0};
    case 1: return {0, 0, 1, 13, 0, 0};
    case 2: return {0, 0, 1, 31, 0, 0};
    case 3: return {1, 0, 1, 0, 0, 0};
    case 5: return {0, 0, 1, 165, 0, 0};
    case 7: return {1, 0, 1, 89, 0, 0};
    case 8: return {1, 0, 1, 73, 0, 0};
    case 30: return {1, 1, 1, 0, 0, 0};
    case 47: return {0, 0, 1, 0, 0, 1};
    case 49: case 50: case 51: case 60: case 61: return {0, 0, 1, 0, 1, 1};
    case 52: case 53: case 64: case 65: case 66: case 69: case 71: return {1, 0, 1, 0, 0, 0};
    case 68: return {0, 0, 1, 0, 0, 1};
    default: return {0, 0, 1, 0, 0, 0};
  }
}

bool IsDefinitionItem(int16_t item) {
  return RuleFor(item).definition != 0;
}

void ReportInternalError(const char* text) {
  KivException::RaiseAndReport(KivAppError(kContext, text));
}

uint16_t Word(const uint8_t* bytes, uint32_t size, uint32_t offset) {
  return offset + 2 <= size ? static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8) : 0;
}

// The text options (item 18): the stored 100 bytes back into the host record from its byte 38.
Written WriteTextOptions(const Keepsake::PrefRecord& record) {
  constexpr uint32_t kStored = 108;
  constexpr uint32_t kCopied = 100;
  constexpr uint32_t kFrom = 38;
  if (record.size != kStored) return Written::kWrongSize;
  KivTextPrefsRecord options(0);
  if (!options.Load() || options.DataSizeRaw() < kFrom + kCopied) return Written::kFailed;
  std::memcpy(static_cast<uint8_t*>(options.GetDataBuffer()) + kFrom, record.data, kCopied);
  return options.Commit() ? Written::kDone : Written::kFailed;
}

// The grid and guides (item 23): the stored record replaces the document's.
Written WriteGridGuides(const Keepsake::PrefRecord& record) {
  KivGridGuidePrefs prefs;
  if (record.size != prefs.DataSizeRaw()) return Written::kWrongSize;
  if (!prefs.Load()) return Written::kFailed;
  prefs.SetData(record.data, record.size);
  return prefs.Commit() ? Written::kDone : Written::kFailed;
}

// A default name position (items 54 to 57): the stored record's offsets and the word at its byte 10 into the
// staff preferences.
Written WriteNamePosition(int16_t item, const Keepsake::PrefRecord& record) {
  KivStaffPrefs prefs;
  if (!prefs.Load()) return Written::kFailed;
  const uint32_t size = std::min<uint32_t>(record.size, keepsake::kNamePositionBytes);
  auto* bytes = static_cast<uint8_t*>(prefs.GetDataBuffer());
  const uint32_t at = keepsake::NamePositionOffset(item);
  const uint16_t words[3] = {Word(record.data, size, 0), Word(record.data, size, 2), Word(record.data, size, 10)};
  std::memcpy(bytes + at, words, sizeof words);
  return prefs.Commit() ? Written::kDone : Written::kFailed;
}

// A tuplet metatool (item 6): the host record, bound to its key.
Written WriteTupletMetatool(const Keepsake::PrefRecord& record) {
  KivTupletMetatool tool(static_cast<int16_t>(record.number));
  if (record.size != tool.DataSizeRaw()) return Written::kWrongSize;
  tool.SetData(record.data, record.size);
  return tool.Commit() ? Written::kDone : Written::kFailed;
}

// A staff group (item 15): put over the group of its number, mapped into the current view by its slots.
Written WriteStaffGroup(const Keepsake::PrefRecord& record) {
  KivStaffGroup group(0, static_cast<int16_t>(record.number));
  if (!group.PutAndCommitSerialized(record.data, record.size, 1, 0, 1, nullptr, 0, 0xFFFF, 0))
    return Written::kFailed;
  if (!group.ResolveSlotsToStaves()) return Written::kFailed;
  return group.Commit() ? Written::kDone : Written::kFailed;
}

// Staff names (item 62): the names of the staff at the stored slot; a slot past the document's last one:
// passed over (a slot of the document whose staff the host doesn't give is a failure).
Written WriteStaffNames(const Keepsake::PrefRecord& record) {
  const uint16_t staff = keepsake::StaffAtSlot(static_cast<int16_t>(record.number));
  if (staff == 0)
    return record.number > GetWholeDocumentERegion().endSlot ? Written::kPassedOver : Written::kFailed;
  KivStaffNamePutter putter(staff);
  return putter.PutAndCommitSerialized(record.data, record.size, 1, 1, 0, nullptr, 0, 0xFFFF, 0) ? Written::kDone
                                                                                                 : Written::kFailed;
}

// A multi-staff instrument's group (item 63): into the instrument of the document whose staves stand at the
// stored slots.
Written WriteMultiStaffGroup(const Keepsake::PrefRecord& record) {
  KivMultiStaffInstGroupSlotsGetter stored(0);
  if (!PutSerialized(stored, record.data, record.size)) return Written::kFailed;
  const KivMultiStaffInstGroup::Slots wanted = stored.SlotsTaken();
  KivMultiStaffInstGroup walk(0);
  while (walk.LoadNext()) {
    const KivMultiStaffInstGroup::Slots& slots = walk.SlotsTaken();
    if (std::all_of(slots.slots, slots.slots + 3, [](uint16_t slot) { return slot == 0; })) continue;
    if (!std::equal(slots.slots, slots.slots + 3, wanted.slots)) continue;
    KivMultiStaffInstGroupSlotsAttributesPutter putter(static_cast<int16_t>(walk.Cmper1()));
    if (!putter.Load()) return Written::kFailed;
    return putter.PutAndCommitSerialized(record.data, record.size, 0, 1, 0, nullptr, 0, 0xFFFF, 0)
               ? Written::kDone
               : Written::kFailed;
  }
  return Written::kFailed;
}

// A font (item 3): an image, or the raw font record of an older layout.
Written WriteFont(const Keepsake::PrefRecord& record) {
  constexpr uint32_t kOldestImage = 7;
  KivFont font(static_cast<int16_t>(record.number));
  if (record.size < kOldestImage) {
    font.Load();
    std::vector<uint8_t> data(font.DataSizeRaw(), 0);
    std::memcpy(data.data(), record.data, std::min<std::size_t>(record.size, data.size()));
    font.SetData(data.data(), static_cast<uint32_t>(data.size()));
    return font.Commit() ? Written::kDone : Written::kFailed;
  }
  return font.PutAndCommitSerialized(record.data, record.size, 1, 1, 1, nullptr, 0, 0xFFFF, 0) ? Written::kDone
                                                                                               : Written::kFailed;
}

// The document's records of an item whose pasted records are looked for among them (a definition, a key),
// walked once for the paste of the item's block, and only as far as a look needs: the record at key 0 and
// those of the walk from it, in the walk's order, each loaded with its own wrapper; a record the paste makes
// after the walk's end is added as it is made (one made before is reached by the walk). A record is looked
// for as KivEnigmaData::FindMatchingRecord looks for it: the record at key 0 when it is the same, else the
// first exact match of the walk, else its first loose one; none beyond the last number.
class ItemRecords {
 public:
  explicit ItemRecords(int16_t item) : item_(item) {}

  // Whether a record of the document stands for the probe (its image put into the cache).
  bool Holds(const KivEnigmaData& probe, KivEnigmaCache& cache, uint16_t lastNumber) {
    if (!started_ || version_ != probe.Version()) Start(probe.Version());
    if (zero_ != nullptr && zero_->IsSame(probe, cache)) return true;
    bool loose = false;
    for (std::size_t i = 0; i < records_.size() || Step(); ++i) {
      const KivEnigmaData& record = *records_[i];
      if (record.Cmper1() > lastNumber) break;
      if (record.IsSameExact(probe, cache)) return true;
      loose = loose || record.IsSame(probe, cache);
    }
    return loose;
  }

  // A record the paste made (the wrapper that made it).
  void Made(const KivEnigmaData& made) {
    // A walk cut short at a record never reaches those after it.
    if (!started_ || !ended_ || cutShort_) return;
    std::unique_ptr<KivEnigmaData> record = Fresh();
    if (record == nullptr) return;
    KivEnigmaKey key;
    made.FillKey(key);
    record->TakeKey(key);
    if (!record->Load()) return;
    const auto after = std::find_if(records_.begin(), records_.end(), [&](const auto& other) {
      return other->Cmper1() > record->Cmper1();
    });
    records_.insert(after, std::move(record));
  }

 private:
  std::unique_ptr<KivEnigmaData> Fresh() const {
    std::unique_ptr<KivEnigmaData> record = keepsake::WrapperFor(item_, -1);
    if (record == nullptr) return nullptr;
    record->SetVersion(version_);
    record->ClearDataZeroKeys();
    return record;
  }

  // The record at key 0; the walk goes on from that key whether a record is there or not.
  void Start(uint32_t version) {
    started_ = true;
    ended_ = false;
    cutShort_ = false;
    version_ = version;
    zero_.reset();
    records_.clear();
    next_ = Fresh();
    if (next_ != nullptr && next_->Load()) {
      zero_ = std::move(next_);
      next_ = Fresh();
    }
    ended_ = next_ == nullptr;
  }

  // The walk's next record, each step's wrapper from the key of the one before.
  bool Step() {
    if (ended_) return false;
    if (!next_->LoadNext()) {
      ended_ = true;
      // A record that loads without what it refers to ends the walk as the host's last one does.
      cutShort_ = next_->IsLoaded() != 0;
      return false;
    }
    KivEnigmaKey key;
    next_->FillKey(key);
    records_.push_back(std::move(next_));
    next_ = Fresh();
    if (next_ == nullptr) {
      ended_ = true;
      cutShort_ = true;
      return true;
    }
    next_->TakeKey(key);
    return true;
  }

  int16_t item_;
  bool started_ = false;
  bool ended_ = false;
  bool cutShort_ = false;
  uint32_t version_ = 0;
  std::unique_ptr<KivEnigmaData> zero_;
  std::unique_ptr<KivEnigmaData> next_;
  std::vector<std::unique_ptr<KivEnigmaData>> records_;
};

// Every other wrapper item: the image put over the record of its number, or, for definitions, found again in
// the document (among `known`, its records of the item) or made anew.
Written WriteWrapped(int16_t item, const Keepsake::PrefRecord& record, uint16_t baseNumber, ItemRecords& known) {
  const PutRule rule = RuleFor(item);
  if (rule.minimumSize != 0 && record.size < rule.minimumSize) {
    KivException::Raise(KivSerialVersionFinaleError(kSizeContext));
    return Written::kFailed;
  }
  const auto number = static_cast<int16_t>(record.number);
  const bool newRecord = rule.probeAtKey && item != 68;
  std::unique_ptr<KivEnigmaData> target = keepsake::WrapperFor(item, newRecord ? int16_t{-1} : number);
  std::unique_ptr<KivEnigmaData> probe = rule.probeAtKey ? keepsake::WrapperFor(item, number) : nullptr;
  if (target == nullptr || (rule.probeAtKey && probe == nullptr)) {
    KivException::Raise(KivMemoryError(kContext));
    return Written::kFailed;
  }
  if (newRecord) target->ClearData(-1);
  if (rule.mustExist && !target->Load()) return Written::kNoRoom;
  const uint16_t last = rule.definition ? baseNumber : uint16_t{0xFFFF};
  if (probe != nullptr) {
    // The probe is no record of the document: its image, and what the image carries, go into a cache of
    // images. A record of the document that stands for it is the paste's; none: a new record is made.
    KivEnigmaCache cache(KivEnigmaCache::kImagesDocument, 0, 0);
    if (PutSerializedToCache(*probe, record.data, record.size, cache)) {
      if (known.Holds(*probe, cache, last)) return Written::kDone;
      target->ClearData(-1);
    }
  }
  if (!target->PutAndCommitSerialized(record.data, record.size, rule.loadFirst, rule.commit,
                                      rule.mustExist ? 0 : 1, nullptr, 0, last, 0))
    return Written::kFailed;
  if (probe != nullptr && rule.commit) known.Made(*target);
  return Written::kDone;
}

Written WriteRaw(const Keepsake::PrefItem& table, const Keepsake::PrefRecord& record, KivEnigmaKey key) {
  if (record.size != table.recordSize) return Written::kWrongSize;
  std::vector<uint8_t> data(record.data, record.data + record.size);
  const uint16_t written = table.replaceWhole
                               ? FX_CreateEData(table.tag, key.bytes, data.data(), record.size, table.version)
                               : FX_SaveEData(table.tag, key.bytes, data.data(), record.size, table.version);
  return written ? Written::kDone : Written::kFailed;
}

// Deletes every record of a replace-whole item: the one at its last number, then each before it.
bool DeleteAllRecords(int16_t item, const Keepsake::PrefItem& table) {
  std::vector<uint8_t> buffer(table.recordSize, 0);
  KivEnigmaKey key = Keepsake::GetEDataIDFor(table, table.lastNumber);
  uint32_t size = table.recordSize;
  if (FX_LoadEData(table.tag, key.bytes, buffer.data(), &size, table.version) &&
      !FX_DeleteEData(table.tag, key.bytes, table.version)) {
    KivException::Raise(KivDeleteEDataFailed(kContext, table.tag));
    return false;
  }
  key = Keepsake::GetEDataIDFor(table, table.lastNumber);
  while (FX_PreviousEData(table.tag, key.bytes, buffer.data(), table.recordSize, table.version)) {
    if (!FX_DeleteEData(table.tag, key.bytes, table.version)) {
      KivException::Raise(KivDeleteEDataFailed(kContext, table.tag));
      return false;
    }
  }
  (void)item;
  return true;
}

// The number of the last record of a definition item before the paste (0 when there is none).
uint16_t DefinitionBaseNumber(int16_t item) {
  if (!IsDefinitionItem(item)) return 0xFFFF;
  std::unique_ptr<KivEnigmaData> last = keepsake::WrapperFor(item, -1);
  if (last == nullptr) return 0;
  return last->LoadLast() ? last->Cmper1() : 0;
}

}  // namespace

int16_t Keepsake::PutPrefItemToDoc(int16_t item, const PrefDataBlock& block, HWND owner) {
  const int16_t group = PrefIndexToPrefGroup(item);
  if (group < 0) return 0;
  if (!IsGroupUsable(group)) {
    ReportInternalError("Incompatible Finale version.");
    return 0;
  }
  const PrefGroup& groupTable = PrefGroupAt(group);
  const PrefItem& table = PrefItemAt(item);
  if (block.Size() < PrefData::kHeaderLength) return 0;
  const uint32_t copiedBy = block.Data()->hostVersion;
  if (copiedBy < groupTable.minimumHost || (groupTable.maximumHost != 0 && copiedBy > groupTable.maximumHost)) {
    ShowAlertMessageId(owner, 0, IDS_KEEPSAKE_INCOMPATIBLE);
    return 0;
  }
  if (table.replaceWhole && table.recordSize != 0 && !DeleteAllRecords(item, table)) return 0;
  const uint16_t baseNumber = DefinitionBaseNumber(item);

  PrefRecords records(block);
  PrefRecord record{};
  int32_t written = 0;
  ItemRecords known(item);
  while (records.Next(record)) {
    Written result = Written::kFailed;
    if (!table.wrapperWrite) {
      result = WriteRaw(table, record, GetEDataIDFor(table, static_cast<int16_t>(record.number)));
    } else {
      switch (item) {
        case 3: result = WriteFont(record); break;
        case 6: result = WriteTupletMetatool(record); break;
        case 15: result = WriteStaffGroup(record); break;
        case 18: result = WriteTextOptions(record); break;
        case 23: result = WriteGridGuides(record); break;
        case 54: case 55: case 56: case 57: result = WriteNamePosition(item, record); break;
        case 62: result = WriteStaffNames(record); break;
        case 63: result = WriteMultiStaffGroup(record); break;
        default:
          if (keepsake::WrapperFor(item, 0) == nullptr) {
            ReportInternalError("No Save Block for Save Special Pref Item");
            return 0;
          }
          result = WriteWrapped(item, record, baseNumber, known);
          break;
      }
    }
    if (result == Written::kDone) {
      ++written;
      continue;
    }
    if (result == Written::kPassedOver) continue;
    if (result == Written::kWrongSize) {
      ShowAlertMessageId(owner, 0, IDS_KEEPSAKE_INCOMPATIBLE);
      return 0;
    }
    // A document with fewer records of the item (fewer clefs) takes the first ones; a write the host
    // refused fails the paste, whose edit is then cancelled.
    if (result == Written::kNoRoom && written > 0) {
      const KivVarString name(groupTable.nameId);
      ShowAlertMessageId(owner, 0, IDS_KEEPSAKE_TOO_MANY, name.Text(), static_cast<int>(written));
      return 1;
    }
    if (table.wrapperWrite) {
      ShowAlertMessageId(owner, 0, IDS_KEEPSAKE_INCOMPATIBLE);
    } else {
      KivException::RaiseAndReport(KivSaveEDataFailed(kContext, table.tag));
    }
    return 0;
  }
  return 1;
}
