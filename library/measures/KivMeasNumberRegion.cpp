// Measure-number regions: their record protocol (the host's id, the separately placed numbers deleted with
// them, fonts serialized by name behind the host-version gate) and the reading of a displayed number.
#include "library/measures/KivMeasNumberRegion.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivStringResources.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivMeas.h"

namespace {

constexpr uint32_t kRegionGateVersion = 0x19400000;
constexpr uint32_t kOldestFontVersion = 0x11000000;
constexpr std::size_t kAffixUnits = 48;

std::u16string_view Affix(const char16_t* field) {
  return std::u16string_view(field, std::find(field, field + kAffixUnits, u'\0') - field);
}

// The staves of the document: the slots of the score's staff list. A part's list holds the part's own staves
// only, while the separately placed numbers, and the measure flag that tells of them, are the whole
// document's: in a part the list is read in the score, and the part made current again.
std::vector<uint16_t> DocumentStaves() {
  std::vector<uint16_t> staves;
  const auto read = [&] {
    for (uint16_t slot = 1, staff = 0; slot != 0 && (staff = FX_SlotToInst(slot, 0)) != 0; ++slot)
      staves.push_back(staff);
  };
  if (FX_GetCurrentPartID() < 1) {
    read();
    return staves;
  }
  const KivRememberedView remembered;
  KivSwitchToScore();
  read();
  return staves;
}

}  // namespace

std::u16string_view KivMeasNumberRegion::Prefix() const {
  return Affix(Record().prefix);
}

std::u16string_view KivMeasNumberRegion::Suffix() const {
  return Affix(Record().suffix);
}

uint16_t KivMeasNumberRegion::Create() {
  Record().regionId = 0;
  return KivMeasNumberRegionBase::Create();
}

uint16_t KivMeasNumberRegion::Delete() {
  constexpr const char* kContext = "KivMeasNumberRegion::Delete";
  const uint16_t id = RegionId();
  // The document's measures, and the staves of the score's staff order: asked once, when the walk first
  // meets a number of the region (a region without any asks nothing).
  EREGION whole{};
  std::set<uint16_t> staves;
  bool asked = false;
  const auto inDocument = [&](int16_t staff, int16_t measure) {
    if (!asked) {
      asked = true;
      uint64_t unused = 0;
      EREGION selection{};
      FX_GetCurERegions(&unused, &selection, &whole);
      for (const uint16_t staff : DocumentStaves()) staves.insert(staff);
    }
    return staves.count(static_cast<uint16_t>(staff)) != 0 && measure >= static_cast<int16_t>(whole.startMeas) &&
           measure <= static_cast<int16_t>(whole.endMeas);
  };

  // One walk over the separately placed numbers: on each staff and measure, every one that belongs to the
  // region goes. The host moves the later numbers of that staff and measure down into a deleted one's
  // place, so the walk goes on from the one now there. Every write is kept, so that a refused one brings
  // back what went before it.
  KivRecordUndo undo;
  std::set<int16_t> measures;
  KivMeasNumberSeparate number(0, 0, 0);  // before every staff's numbers
  for (bool found = number.LoadNext() != 0; found;) {
    const int16_t staff = static_cast<int16_t>(number.Cmper1());
    const int16_t measure = number.Cmper2();
    if (number.RegionId() != id || !inDocument(staff, measure)) {
      found = number.LoadNext() != 0;
      continue;
    }
    const int16_t inci = number.Inci();
    if (!undo.Delete(number, kContext)) {
      undo.Undo();
      return 0;
    }
    measures.insert(measure);
    KivMeasNumberSeparate moved(staff, measure, inci);
    if (moved.Load()) {
      number = moved;
      continue;
    }
    // On to the next staff and measure.
    KivMeasNumberSeparate next(staff, measure, 0x7FFF);
    number = next;
    found = number.LoadNext() != 0;
  }
  bool done = true;
  for (const int16_t measure : measures) {
    KivMeasNumberSeparate gone(0, measure, -1);
    if (!gone.SyncMeasureFlag(true, &undo)) {
      done = false;
      break;
    }
  }
  if (!done || !undo.Delete(*this, kContext)) {
    undo.Undo();
    return 0;
  }
  Reset(-1);
  return 1;
}

uint16_t KivMeasNumberRegion::CopyAttributes(const KivEnigmaData& other) {
  const auto* region = KivCastOrRaise<KivMeasNumberRegion>(
      other, "short __cdecl KivMeasNumberRegion::CopyAttributes(const class KivEnigmaData &)");
  if (region == nullptr) return 0;
  const uint16_t id = Record().regionId;
  Record() = region->Record();
  Record().regionId = id;
  return 1;
}

void KivMeasNumberRegion::PutDataBlock(const void* data, uint32_t size) {
  const uint16_t id = Record().regionId;
  KivMeasNumberRegionBase::PutDataBlock(data, size);
  if (IsLoaded()) Record().regionId = id;
}

uint16_t KivMeasNumberRegion::IsVersionSupported(uint32_t version) {
  const bool newHost = KivModule::HostVersion() >= kRegionGateVersion;
  return (version >= kRegionGateVersion) == newHost ? 1 : 0;
}

uint16_t* KivMeasNumberRegion::FontField(int16_t id) {
  EDTMeasNumberRegion25_4& record = Record();
  switch (id) {
    case 2:
      return &record.score.font1;
    case 3:
      return &record.score.font2;
    case 4:
      return &record.score.font3;
    case 5:
      return &record.parts.font1;
    case 6:
      return &record.parts.font2;
    case 7:
      return &record.parts.font3;
    default:
      return nullptr;
  }
}

int32_t KivMeasNumberRegion::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  const uint16_t* font = FontField(id);
  return font != nullptr ? GetSerializedFontName(*font, buffer, size, Version()) : 0;
}

uint16_t KivMeasNumberRegion::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                           int32_t size) {
  if ((Version() & 0xFF000000u) < kOldestFontVersion) {
    KivException::Raise(
        KivSerialVersionFinaleError("short __cdecl KivMeasNumberRegion::PutSerializedDependentStruct(const "
                                    "short,const unsigned short,const "
                                    "void *,const long)"));
    return 0;
  }
  uint16_t* font = FontField(id);
  if (font == nullptr) return 0;
  if (*font != 0) *font = KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version());
  return 1;
}

uint16_t KivMeasNumberRegion::CacheSerializedDependentStruct(int16_t id, uint16_t, const void*, int32_t,
                                                             KivEnigmaCache&) {
  // A font name has nothing to cache: the record keeps its number until it is put.
  return FontField(id) != nullptr ? 1 : 0;
}

int32_t KivMeasNumberRegion::ParseDisplayText(const char16_t* text, uint64_t length, bool* inRange) const {
  if (inRange != nullptr) *inRange = false;
  if (text == nullptr) return 0;
  const std::u16string_view whole(text, std::find(text, text + length, u'\0') - text);
  const std::u16string_view prefix = Prefix();
  const std::u16string_view suffix = Suffix();
  if (whole.size() < prefix.size() + 1 + suffix.size()) return 0;
  if (whole.substr(0, prefix.size()) != prefix || whole.substr(whole.size() - suffix.size()) != suffix)
    return 0;
  const std::u16string_view middle =
      whole.substr(prefix.size(), whole.size() - prefix.size() - suffix.size());
  const uint16_t count = Record().symbolCount;
  const bool fromZero = (StyleFlags() & kNumberRegionFromZero) != 0;
  int32_t number = 0;
  if (StyleFlags() & kNumberRegionRepeatedSymbols) {
    const int32_t index = int32_t{middle[0]} - FirstSymbol();
    if (index < 0 || index >= count) return 0;
    const int64_t value =
        int64_t{static_cast<int64_t>(middle.size()) - 1} * count + index + (fromZero ? 0 : 1);
    if (value > INT32_MAX) return 0;
    number = static_cast<int32_t>(value);
  } else if (!ParseNumberInBase(number, middle.data(), middle.size(), count, FirstSymbol(),
                                fromZero ? 1 : 0)) {
    return 0;
  }
  if (inRange != nullptr) {
    const int32_t measure = MeasureFromNumber(number);
    *inRange = measure >= FirstMeasure() && measure <= int32_t{EndMeasure()} - 1;
  }
  return number;
}

int32_t KivMeasNumberRegion::MeasureFromNumber(int32_t number) const {
  int64_t candidate = int64_t{number} + FirstMeasure() - NumberOffset() - 1;
  if (candidate < FirstMeasure()) return static_cast<int32_t>(std::max<int64_t>(candidate, INT32_MIN));
  for (int32_t m = FirstMeasure(); m < EndMeasure() && m <= candidate; ++m) {
    KivMeas measure(static_cast<int16_t>(m), false);
    if (!measure.Load()) break;
    if (measure.Record().flags14 & kMeasureNotNumbered) ++candidate;
  }
  return static_cast<int32_t>(std::min<int64_t>(candidate, INT32_MAX));
}

bool KivMeasNumberRegion::FindMeasureByDisplayText(int16_t& measure, const char16_t* text, uint64_t length,
                                                   int16_t region) {
  measure = 0;
  KivMeasNumberRegion candidate(region);
  // Without a region number the walk goes over every region, from the first.
  bool loaded = region != 0 ? candidate.Load() != 0 : candidate.LoadNext() != 0;
  while (loaded) {
    bool inRange = false;
    const int32_t number = candidate.ParseDisplayText(text, length, &inRange);
    if (inRange) {
      measure = static_cast<int16_t>(candidate.MeasureFromNumber(number));
      return true;
    }
    loaded = region == 0 && candidate.LoadNext() != 0;
  }
  return false;
}

uint16_t KivMeasNumberSeparate::Commit() {
  KivRecordUndo undo;
  if (!undo.Commit(*this, "KivMeasNumberSeparate::Commit")) return 0;
  if (SyncMeasureFlag(!IsLoaded(), &undo)) return 1;
  undo.Undo();
  return 0;
}

uint16_t KivMeasNumberSeparate::Delete() {
  KivRecordUndo undo;
  if (!undo.Delete(*this, "KivMeasNumberSeparate::Delete")) return 0;
  if (!SyncMeasureFlag(true, &undo)) {
    undo.Undo();
    return 0;
  }
  Reset(-1);
  return 1;
}

void KivMeasNumberSeparate::Hide() {
  Record().flags = static_cast<uint16_t>((Record().flags | kSeparateNumberScore) & ~kSeparateNumberParts);
}

uint16_t KivMeasNumberSeparate::IsSameInView(const KivStaffView& view) {
  KivMeasNumberSeparate here(static_cast<int16_t>(Cmper1()), Cmper2(), Inci());
  if (!here.Load()) return 1;
  KivRememberedView remembered;
  view.MakeCurrent();
  KivMeasNumberSeparate there(static_cast<int16_t>(Cmper1()), Cmper2(), Inci());
  if (!there.Load()) return 1;
  return std::memcmp(&here.Record(), &there.Record(), sizeof(EDTMeasNumberSeparate25_4)) == 0 ? 1 : 0;
}

bool KivMeasNumberSeparate::LoadForRegion(const KivMeasNumberRegion& region) {
  for (int16_t inci = 0; inci >= 0; ++inci) {
    Reset(inci);
    if (!Load()) break;
    if (RegionId() == region.RegionId()) return true;
  }
  Reset(-1);
  return false;
}

void KivMeasNumberSeparate::AssignToRegion(const KivMeasNumberRegion& region, bool forParts) {
  Record().regionId = region.RegionId();
  const uint16_t set = forParts ? kSeparateNumberParts : kSeparateNumberScore;
  const uint16_t clear = forParts ? kSeparateNumberScore : kSeparateNumberParts;
  Record().flags = static_cast<uint16_t>((Record().flags | set) & ~clear);
}

bool KivMeasNumberSeparate::SyncMeasureFlag(bool removed, KivRecordUndo* undo) {
  constexpr const char* kContext = "KivMeasNumberSeparate::SyncMeasureFlag";
  KivMeas measure(Cmper2(), false);
  if (!measure.Load()) {
    KivException::Raise(KivLoadEDataFailed(kContext, measure.Tag()));
    return false;
  }
  const auto commit = [&] {
    if (undo != nullptr) return undo->Commit(measure, kContext, false) != 0;
    if (measure.Commit()) return true;
    KivException::Raise(KivSaveEDataFailed(kContext, measure.Tag()));
    return false;
  };
  uint16_t& flags = measure.Record().flags12;
  if (!removed) {
    if (flags & kMeasureSeparateNumbers) return true;  // the record says so already
    flags |= kMeasureSeparateNumbers;
    return commit();
  }
  for (const uint16_t staff : DocumentStaves()) {
    KivEnigmaKey key;
    KivMeasNumberSeparate probe(static_cast<int16_t>(staff), Cmper2(), 0);
    probe.FillKey(key);
    uint32_t size = probe.DataSizeRaw();
    if (FX_LoadEData(Tag(), key.bytes, nullptr, &size, Version())) return true;
  }
  if (!(flags & kMeasureSeparateNumbers)) return true;
  flags &= static_cast<uint16_t>(~kMeasureSeparateNumbers);
  return commit();
}
