/*
 * Moves staff groups between the host and a wrapper that holds three linked things: the record,
 * the slots of its first and last staff, and two name texts. A load takes the record first, then
 * derives the slots and fetches the names by the ids in it; a commit runs the other way, so that
 * the record is written last. Slot lookups depend on the current document, which the copy between
 * groups switches as it goes. The searches by staff use the object itself as their cursor, so
 * whatever group it held before is overwritten.
 */
#include "library/measures/KivStaffGroup.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivRunCache.h"
#include "library/base/KivRunDocument.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivNameTexts.h"

namespace {

constexpr uint32_t kRecordBytes = sizeof(EDTGroupSpec);

enum Field : int16_t {
  // GetFieldSize answers 0 for a number outside 1 to 5, and GetField fails on that.
  kFieldRecord = 1,
  kFieldFullName,
  kFieldAbbreviatedName,
  kFieldStartSlot,
  kFieldEndSlot,
};

// The group of the first multi-staff instrument that holds the staff (0: none), from every instrument walked
// once a run: the run keeps the answers while nothing writes an instrument. False when none is kept (no run
// on, an error already pending, or a read of the walk refused: then, with a context, its error is pending).
bool KeptInstrumentGroup(uint16_t staff, const char* checkedContext, int32_t* group) {
  using Question = KivRunCache::Question;
  // The entry keyed 0 and 1 marks a finished walk. With it present, a staff without an entry is
  // known to be in no instrument, rather than not looked up yet.
  int32_t walked = 0;
  if (KivRunCache::Answer(Question::kMultiStaffGroup, &walked, 0, 1)) {
    if (!KivRunCache::Answer(Question::kMultiStaffGroup, group, staff)) *group = 0;
    return true;
  }
  if (!KivRunDocument::Running() || KivException::IsPending()) return false;
  std::vector<std::pair<uint16_t, int32_t>>
      groups;  // each staff of an instrument, with the first one's group
  KivMultiStaffInstGroupBase instrument(0, 0);
  const char* context = checkedContext ? checkedContext : "KivStaffGroup::LoadByMultiStaffInstrument";
  while (instrument.LoadNextOrRaise(context)) {
    const uint16_t* staves = instrument.Record().staves;
    for (const uint16_t* held = staves; held != staves + 3; ++held) {
      const auto same = [held](const std::pair<uint16_t, int32_t>& g) { return g.first == *held; };
      // Empty places (0) are skipped and the first instrument wins: if staff 4 is in instruments
      // with groups 7 and then 9, it keeps 7.
      if (*held != 0 && std::none_of(groups.begin(), groups.end(), same))
        groups.emplace_back(*held, static_cast<int32_t>(instrument.Record().group));
    }
  }
  // A walk cut short keeps nothing, since its gaps would read as staves without an instrument.
  // Without a context the error is dropped here, and the caller goes on to its own walk.
  if (KivException::IsPending()) {
    if (checkedContext == nullptr) KivException::DiscardPending();
    return false;
  }
  *group = 0;
  for (const auto& [held, id] : groups) {
    KivRunCache::Keep(Question::kMultiStaffGroup, id, held);
    if (held == staff) *group = id;
  }
  // Kept after the staves' entries, because from here on the marker makes a missing entry mean
  // "none".
  KivRunCache::Keep(Question::kMultiStaffGroup, 1, 0, 1);
  return true;
}

}  // namespace

KivStaffGroup::KivStaffGroup(int16_t list, int16_t group) : KivStaffGroupBase(list, group, 0) {}

void KivStaffGroup::SetStaves(uint16_t first, uint16_t last) {
  Record().firstStaff = first;
  Record().lastStaff = last;
}

// The staves in the record stay as they are; with the use-slots flag, Commit brings them in line.
void KivStaffGroup::SetSlots(uint16_t start, uint16_t end) {
  startSlot_ = start;
  endSlot_ = end;
}

bool KivStaffGroup::ContainsMeasure(int16_t measure) const {
  // Both ends count, so an end measure of 32767 covers every measure from the start on.
  return Record().startMeasure <= measure && measure <= Record().endMeasure;
}

void KivStaffGroup::ClearData(int16_t inci) {
  SetCmper2(-1);
  Reset(inci);
}

// Looks the staves up in the group's own list, whereas ResolveSlotsToStaves reads the slots in
// list 0.
void KivStaffGroup::SlotsFromStaves() {
  startSlot_ = FX_InstToSlot(FirstStaff(), ListId());
  endSlot_ = FX_InstToSlot(LastStaff(), ListId());
}

void KivStaffGroup::Reset(int16_t inci) {
  KivStaffGroupBase::Reset(inci);
  KivEmptyNameText(fullName_);
  KivEmptyNameText(abbreviatedName_);
}

int16_t KivStaffGroup::LoadSlotsAndNames() {
  SlotsFromStaves();
  // The record and slots are already in place when a name fails to load, so a 0 from Load doesn't
  // mean an untouched wrapper.
  if (!KivLoadNameText(fullName_, Record().fullName)) return 0;
  return KivLoadNameText(abbreviatedName_, Record().abbreviatedName) ? 1 : 0;
}

uint16_t KivStaffGroup::Load() {
  if (!KivStaffGroupBase::Load()) return 0;
  return LoadSlotsAndNames() ? 1 : 0;
}

uint16_t KivStaffGroup::LoadNext() {
  const auto list = static_cast<int16_t>(ListId());
  if (!KivStaffGroupBase::LoadNext()) return 0;
  // The base walk can step from the last group of one list to the first of the next. The list
  // noted beforehand shows this, and the key is put back so that the wrapper still belongs to its
  // own list.
  if (static_cast<int16_t>(ListId()) != list) {
    SetCmper1(list);
    ClearData(-1);
    return 0;
  }
  return LoadSlotsAndNames() ? 1 : 0;
}

uint16_t KivStaffGroup::Create() {
  // The host keeps the record as it is given (only the group id is the host's, taken from the key): it is
  // not read back.
  if (GetDataBuffer() != nullptr && !IsLoaded() && CreateInHost()) {
    SetLoaded(1);
    SlotsFromStaves();
    return 1;
  }
  KivException::Raise(KivCreateEDataFailed("KivEnigmaData::Create", Tag()));
  return 0;
}

// Both slots are looked up before anything is set, so a 0 leaves the record unchanged. With a last
// measure of 40, a start of 41 is refused, an end of 40 or 99 becomes open-ended, and an end of 39
// stays.
uint16_t KivStaffGroup::ResolveSlotsToStaves() {
  EDTGroupSpec& r = Record();
  const auto last = static_cast<int16_t>(KivDoc(FX_GetCurrentEnigmaDocument()).LastMeasure());
  if (r.startMeasure > last) return 0;
  const uint16_t first = FX_SlotToInst(startSlot_, 0);
  const uint16_t bottom = FX_SlotToInst(endSlot_, 0);
  if (first == 0 || bottom == 0) return 0;
  SetStaves(first, bottom);
  if (r.endMeasure >= last) r.endMeasure = kGroupToTheEnd;
  return 1;
}

uint16_t KivStaffGroup::Commit() {
  return CommitWith(nullptr);
}

uint16_t KivStaffGroup::CommitLoaded(std::vector<uint8_t> loaded) {
  return CommitWith(&loaded);
}

uint16_t KivStaffGroup::CommitWith(const std::vector<uint8_t>* loaded) {
  if (useSlots_ && !ResolveSlotsToStaves()) return 0;
  // The names and the record as one: a refused write takes back those before it, and the group's wrappers
  // are as before the commit.
  return KivRecordUndo::AsOne(*this, [this, loaded](KivRecordUndo& undo) -> uint16_t {
    EDTGroupSpec& r = Record();
    // The names go first because the record carries their text ids: the write below has to store
    // the ids as they stand after both names are committed.
    if (!KivCommitNameTextKept(fullName_, r.fullName, undo) ||
        !KivCommitNameTextKept(abbreviatedName_, r.abbreviatedName, undo))
      return 0;
    constexpr const char* kContext = "KivStaffGroup::Commit";
    return loaded ? undo.CommitLoaded(*this, *loaded, kContext) : undo.Commit(*this, kContext);
  });
}

uint16_t KivStaffGroup::Delete() {
  return DeleteWith(false);
}

uint16_t KivStaffGroup::DeleteLoaded() {
  return DeleteWith(true);
}

uint16_t KivStaffGroup::DeleteWith(bool asLoaded) {
  constexpr const char* kContext = "KivStaffGroup::Delete";
  // The record first (a refusal changes nothing), then the names' text blocks, through copies: a refused
  // delete brings back what went before it and leaves the group's names as they were.
  EDTGroupSpec& r = Record();
  KivRecordUndo undo;
  if (!(asLoaded ? undo.DeleteLoaded(*this, kContext) : undo.Delete(*this, kContext))) return 0;
  KivText full = fullName_, abbreviated = abbreviatedName_;
  for (auto [name, id] : {std::pair{&full, r.fullName}, std::pair{&abbreviated, r.abbreviatedName}}) {
    // A name without an id or not loaded is passed over; its text block isn't deleted here.
    if (id == 0 || !name->IsLoaded()) continue;
    if (!(asLoaded ? name->DeleteLoadedKept(undo) : name->DeleteKept(undo))) {
      undo.Undo();
      return 0;
    }
  }
  // Reached only once each delete has gone through. Until then the members are untouched, which is
  // what lets a refusal leave the names whole.
  fullName_ = full;
  abbreviatedName_ = abbreviated;
  r.fullName = r.abbreviatedName = 0;
  Reset(-1);
  return 1;
}

// The ids point at this group's own text blocks, so they survive the incoming bytes. Null data
// clears the rest of the record, a short block leaves its tail zero, and a long one is cut to the
// record's size.
void KivStaffGroup::PutDataBlock(const void* data, uint32_t size) {
  EDTGroupSpec& r = Record();
  const uint16_t fullName = r.fullName;
  const uint16_t abbreviatedName = r.abbreviatedName;
  std::memset(&r, 0, kRecordBytes);
  if (data != nullptr) std::memcpy(&r, data, std::min(size, kRecordBytes));
  r.fullName = fullName;
  r.abbreviatedName = abbreviatedName;
}

uint16_t KivStaffGroup::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* group = KivCastOrRaise<KivStaffGroup>(other, "KivStaffGroup::IsSame");
  if (group == nullptr) return 0;
  // Slots let groups with different staff ids match: staves 3 to 5 in one document and 8 to 10 in
  // another are the same when both sit at slots 1 to 3.
  if (useSlots_) {
    if (startSlot_ != group->startSlot_ || endSlot_ != group->endSlot_) return 0;
  } else if (FirstStaff() != group->FirstStaff() || LastStaff() != group->LastStaff()) {
    return 0;
  }
  if (std::memcmp(Record().appearance, group->Record().appearance, sizeof Record().appearance) != 0) return 0;
  return fullName_.IsSameExact(group->fullName_, cache) &&
                 abbreviatedName_.IsSameExact(group->abbreviatedName_, cache)
             ? 1
             : 0;
}

uint16_t KivStaffGroup::CopyAttributes(const KivEnigmaData& other) {
  const auto* source = KivCastOrRaise<KivStaffGroup>(other, "KivStaffGroup::CopyAttributes");
  if (source == nullptr) return 0;
  // The source's staves by slot in its own list and document; the ones this group's list also holds.
  uint16_t top = 0, bottom = 0;
  {
    KivCurrentDocument sourceDocument(source->DocumentId());
    const uint16_t a = FX_InstToSlot(source->FirstStaff(), source->ListId());
    const uint16_t b = FX_InstToSlot(source->LastStaff(), source->ListId());
    if (a == 0 || b == 0 || b < a) return 0;
    auto shared = [&](uint16_t slot) {
      const uint16_t staff = FX_SlotToInst(slot, source->ListId());
      // Lasts only for this lookup; the next slot must again be read with the source's document
      // current.
      KivCurrentDocument own(DocumentId());
      return staff != 0 && FX_InstToSlot(staff, ListId()) != 0 ? staff : uint16_t{0};
    };
    // If the source's slots 2 to 5 hold staves 4, 6, 7 and 9 and this list has only 6 and 7, top
    // becomes 6 and bottom 7. The check above makes a at least 1, so the downward count stops
    // below a instead of wrapping past 0.
    for (uint16_t s = a; s <= b && top == 0; ++s) top = shared(s);
    for (uint16_t s = b; s >= a && bottom == 0; --s) bottom = shared(s);
  }
  if (top == 0 || bottom == 0) return 0;
  KivCurrentDocument own(DocumentId());
  const uint16_t fullName = Record().fullName;
  const uint16_t abbreviatedName = Record().abbreviatedName;
  // The whole record is taken over, then this group's text ids are put back, since the names are
  // copied into its own texts below. Staves and slots are set again because the source's range may
  // be wider than what this list holds.
  Record() = source->Record();
  Record().fullName = fullName;
  Record().abbreviatedName = abbreviatedName;
  SetStaves(top, bottom);
  SetSlots(FX_InstToSlot(top, ListId()), FX_InstToSlot(bottom, ListId()));
  fullName_.CopyAttributes(source->fullName_);
  abbreviatedName_.CopyAttributes(source->abbreviatedName_);
  return 1;
}

int32_t KivStaffGroup::GetFieldSize(int16_t field, uint16_t) {
  switch (field) {
    case kFieldRecord:
      return static_cast<int32_t>(kRecordBytes);
    case kFieldFullName:
      return KivNameTextFieldSize(fullName_);
    case kFieldAbbreviatedName:
      return KivNameTextFieldSize(abbreviatedName_);
    case kFieldStartSlot:
    case kFieldEndSlot:
      return 2;
    default:
      return 0;
  }
}

uint16_t KivStaffGroup::GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) {
  const int32_t needed = GetFieldSize(field, version);
  if (needed <= 0 || buffer == nullptr) return 0;
  if (field == kFieldFullName || field == kFieldAbbreviatedName)
    return KivGetNameTextField(field == kFieldFullName ? fullName_ : abbreviatedName_, buffer, size, field,
                               "KivStaffGroup::GetField");
  const void* from = &Record();
  if (field == kFieldStartSlot) from = &startSlot_;
  if (field == kFieldEndSlot) from = &endSlot_;
  // A buffer smaller than the field gets its leading bytes, and the answer is still 1.
  std::memcpy(buffer, from, std::min<uint32_t>(size, static_cast<uint32_t>(needed)));
  return 1;
}

uint16_t KivStaffGroup::PutField(int16_t field, uint16_t, const void* data, uint32_t size) {
  switch (field) {
    case kFieldRecord:
      // An empty field leaves the record alone; passing it on would zero everything but the text
      // ids.
      if (size >= 1) PutDataBlock(data, size);
      return 1;
    case kFieldFullName:
    case kFieldAbbreviatedName:
      return KivPutNameTextField(field == kFieldFullName ? fullName_ : abbreviatedName_, data, size);
    case kFieldStartSlot:
    case kFieldEndSlot:
      if (size >= 2) std::memcpy(field == kFieldStartSlot ? &startSlot_ : &endSlot_, data, 2);
      return 1;
    default:
      return 0;
  }
}

int16_t KivStaffGroup::LoadByMultiStaffInstrument(uint16_t staff, const char* checkedContext) {
  if (staff == 0) return 0;
  int32_t kept = 0;
  // Noted first, so that an error raised by the walk can be told from one that was already
  // pending.
  const bool pending = KivException::IsPending();
  if (KeptInstrumentGroup(staff, checkedContext, &kept)) {
    if (kept == 0) return 0;
    // Only the group id changes, so the load looks in this wrapper's own staff list.
    SetCmper2(static_cast<int16_t>(kept));
    Reset(0);
    return (checkedContext ? LoadOrRaiseIfStored(checkedContext) : Load()) ? 1 : 0;
  }
  if (!pending && KivException::IsPending()) return 0;  // the walk was refused
  // Walks directly when no answers are kept. It stops at the first instrument holding the staff,
  // the same choice as the kept walk makes.
  KivMultiStaffInstGroupBase instrument(0, 0);
  while (checkedContext ? instrument.LoadNextOrRaise(checkedContext) : instrument.LoadNext()) {
    const uint16_t* staves = instrument.Record().staves;
    if (std::find(staves, staves + 3, staff) == staves + 3) continue;
    SetCmper2(static_cast<int16_t>(instrument.Record().group));
    Reset(0);
    return (checkedContext ? LoadOrRaiseIfStored(checkedContext) : Load()) ? 1 : 0;
  }
  return 0;
}

int16_t KivStaffGroup::LoadMultiStaffGroupAtMeasure(uint16_t staff, int16_t measure,
                                                    const char* checkedContext) {
  if (!LoadByMultiStaffInstrument(staff, checkedContext)) return 0;
  if (ContainsMeasure(measure)) return 1;
  // Copied out because the walk below loads each candidate into this same object.
  const uint16_t own = GroupId();
  const uint16_t first = FirstStaff();
  const uint16_t last = LastStaff();
  SetCmper2(0);
  Reset(0);
  while (checkedContext ? LoadNextOrRaise(checkedContext) : LoadNext()) {
    // Say the instrument's group 3 spans staves 5 to 6 for measures 1 to 8. Asked for measure 12,
    // this accepts a group 9 on the same two staves for measures 9 to 20, provided it has a full
    // name.
    if (GroupId() != own && FirstStaff() == first && LastStaff() == last && ContainsMeasure(measure) &&
        KivNameHasText(fullName_))
      return 1;
  }
  return 0;
}

int16_t KivStaffGroup::IsMultiStaffInstrumentGroup() const {
  // The search overwrites the group it runs on, so it gets a scratch one in the same list.
  // Comparing ids then tells this group from another that covers the same start measure.
  KivStaffGroup scratch(static_cast<int16_t>(ListId()), 0);
  return scratch.LoadMultiStaffGroupAtMeasure(FirstStaff(), Record().startMeasure,
                                              "KivStaffGroup::IsMultiStaffInstrumentGroup") &&
                 scratch.GroupId() == GroupId()
             ? 1
             : 0;
}
