/*
 * Presents one numbered staff list, held by the host as separate record arrays, as a single
 * object. Loading, stepping, committing, deleting, comparing and caching run over Members() in its
 * fixed order, and the wrapper's own number has to agree with the number of those members. Each
 * KivScoreExprStaffListData holds staves of one document, so copying or comparing across documents
 * goes through MappedInto, which turns staves into slots in the source document and slots back
 * into staves in the target. Commit and Delete run inside KivRecordUndo::AsOne, so a refusal in
 * the middle doesn't leave the set half written.
 */
#include "library/expressions/KivScoreExprStaffList.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr uint32_t kOlderHosts = 0x0E000000;
// Serves as the starting value of the minimum in LoadNext, so a number of 32767 or more can never
// become the next list.
constexpr uint16_t kNoNext = 32767;
constexpr uint16_t kLastNumberedList = 8;
// Six 16-bit elements fill one 12-byte record.
constexpr std::size_t kElementsPerRecord = 6;

// Hosts before 0x0E000000 keep four lists.
bool OlderHost() {
  // Masking leaves only the top byte, so 0x0D500000 counts as older (0x0D000000 is below the
  // limit) and 0x0E100000 does not.
  return (KivModule::HostVersion() & 0xFF000000) < kOlderHosts;
}

}  // namespace

// ---- One list --------------------------------------------------------------------------------------------

KivScoreExprStaffList::KivScoreExprStaffListData::KivScoreExprStaffListData(uint32_t tag, uint16_t number,
                                                                            KivRegion* region)
    : KivEnigmaVarArrayTemplate<EDTStaffList>(tag, static_cast<int16_t>(number), -1), region_(region) {
  Reset(0);
}

std::vector<int16_t> KivScoreExprStaffList::KivScoreExprStaffListData::Staves() const {
  // Returns a copy, so callers can rewrite or compact the elements without touching the record.
  const EDTStaffList* elements = Elements();
  return elements ? std::vector<int16_t>(elements, elements + ElementCount()) : std::vector<int16_t>();
}

bool KivScoreExprStaffList::KivScoreExprStaffListData::Contains(uint16_t staff,
                                                                const KivRegion* region) const {
  for (int16_t element : Staves()) {
    // Zero elements are filler and must not match. A staff passed as 0xFFFF becomes -1 here and so
    // finds the element -1 itself.
    if (element != 0 && element == static_cast<int16_t>(staff)) return true;
    // Without a region the top and bottom elements have nothing to refer to and match no ordinary
    // staff.
    if ((element == -1 || element == -2) && staff > 0 && region != nullptr &&
        region->IsTopOrBottomStaff(staff, element))
      return true;
  }
  return false;
}

std::vector<int16_t> KivScoreExprStaffList::KivScoreExprStaffListData::MappedInto(
    const KivScoreExprStaffListData& into) const {
  // The copy is first rewritten in place from staves to slots, then read back as staves of the
  // other document. The inner block ends the first KivCurrentDocument before the second is made,
  // because each lookup below depends on which document is current.
  std::vector<int16_t> slots = Staves();
  {
    // Staves to slots, in this list's document: within the region, counted from its first slot.
    KivCurrentDocument document(DocumentId());
    for (int16_t& element : slots) {
      // Zeros and the -1 and -2 elements mean the same in both documents and pass through this
      // step unchanged.
      if (element <= 0) continue;
      const auto staff = static_cast<uint16_t>(element);
      if (region_ == nullptr) {
        element = static_cast<int16_t>(FX_InstToSlot(staff, 0));
        continue;
      }
      const uint16_t slot = region_->InstToSlot(staff);
      // Slots are stored relative to the region's first one. With a region of slots 3 to 6, a
      // staff in slot 5 becomes 5 - 3 + 1 = 3; a staff outside the region, or with no slot,
      // becomes 0 and is dropped below.
      element = slot >= region_->startSlot && slot <= region_->endSlot && slot != 0
                    ? static_cast<int16_t>(slot - region_->startSlot + 1)
                    : 0;
    }
  }
  std::vector<int16_t> staves;
  KivCurrentDocument document(into.DocumentId());
  for (int16_t element : slots) {
    if (element == 0) continue;
    if (element < 0) {
      staves.push_back(element);
      continue;
    }
    const auto slot = static_cast<uint16_t>(element);
    // Reverses the relative count: slot 3 in a target region that starts at slot 10 is read from
    // slot 10 + 3 - 1 = 12.
    const uint16_t staff =
        into.region_ != nullptr
            ? into.region_->SlotToInst(static_cast<uint16_t>(into.region_->startSlot + slot - 1))
            : FX_SlotToInst(slot, 0);
    // A slot with no staff in the target document adds nothing, so the result can hold fewer
    // staves than the source.
    if (staff != 0) staves.push_back(static_cast<int16_t>(staff));
  }
  // Pads with zeros to whole records: 7 staves give (7 + 5) / 6 * 6 = 12 elements, 6 stay 6, and
  // an empty list stays empty.
  staves.resize((staves.size() + kElementsPerRecord - 1) / kElementsPerRecord * kElementsPerRecord, 0);
  return staves;
}

uint16_t KivScoreExprStaffList::KivScoreExprStaffListData::IsSame(const KivEnigmaData& other,
                                                                  KivEnigmaCache& cache) const {
  const auto* list = dynamic_cast<const KivScoreExprStaffListData*>(&other);
  if (list == nullptr) {
    KivException::Raise(KivAppError("KivScoreExprStaffListData::IsSame", "Invalid input type."));
    return 0;
  }
  // In the source view both lists are compared as stored; otherwise the other list is first
  // expressed in this list's document and region.
  const std::vector<int16_t> theirs = cache.IsSourceView() ? list->Staves() : list->MappedInto(*this);
  const std::vector<int16_t> mine = Staves();
  // The sizes include the zero filler, so 3 and 5 staves both count as 6 elements here and are
  // told apart, if at all, by the search below. Order plays no part in that search.
  if (theirs.size() != mine.size()) return 0;
  for (int16_t element : theirs)
    if (element != 0 && std::find(mine.begin(), mine.end(), element) == mine.end()) return 0;
  return 1;
}

uint16_t KivScoreExprStaffList::KivScoreExprStaffListData::CopyAttributes(const KivEnigmaData& other) {
  const auto* list = dynamic_cast<const KivScoreExprStaffListData*>(&other);
  if (list == nullptr) {
    KivException::Raise(KivAppError("KivScoreExprStaffListData::CopyAttributes", "Invalid input type."));
    return 0;
  }
  // The staves are gathered into a separate vector before this list's buffer is resized or
  // overwritten.
  std::vector<int16_t> staves = list->DocumentId() != DocumentId() ? list->MappedInto(*this) : list->Staves();
  // Removing the zeros packs the staves together, so filler is left only at the end.
  staves.erase(std::remove(staves.begin(), staves.end(), 0), staves.end());
  SetByteCap(kNoCap);
  if (!ResizeToRecords(staves.size() * sizeof(EDTStaffList))) return 0;
  if (Data() != nullptr) {
    // The whole buffer is cleared first because the staves may not fill the last record: 7 staves
    // take 14 of 24 bytes, and the other 10 must read as 0.
    std::memset(Data(), 0, Size());
    std::memcpy(Data(), staves.data(), staves.size() * sizeof(EDTStaffList));
  }
  return 1;
}

// ---- The set of lists ------------------------------------------------------------------------------------

KivScoreExprStaffList::KivScoreExprStaffList(KivRegion* region, uint16_t number)
    : KivEnigmaData(0, static_cast<int16_t>(number), -1, 0, kKivInterfaceVersion, 1),
      region_(region),
      score_(KivTag("sCto"), number, region),
      parts_(KivTag("pCto"), number, region),
      third_(0, number, region),
      fourth_(0, number, region),
      name_(number) {
  Reset(0);
}

// The order is relied on: CopyAttributes pairs the members of two wrappers by index, and Commit
// takes a new number from the first member that gets one.
std::vector<KivEnigmaVarArray*> KivScoreExprStaffList::Members() {
  if (OlderHost()) return {&score_, &parts_, &third_, &fourth_, &name_};
  return {&score_, &parts_, &name_};
}

// The positions must match the bits in ListsContainingStaff, and IsSame pairs the lists of two
// wrappers by them.
std::vector<const KivScoreExprStaffList::KivScoreExprStaffListData*> KivScoreExprStaffList::Lists() const {
  if (OlderHost()) return {&score_, &parts_, &third_, &fourth_};
  return {&score_, &parts_};
}

void KivScoreExprStaffList::SetNumber(uint16_t number) {
  SetCmper1(static_cast<int16_t>(number));
  // Members() decides who follows the number, so on newer hosts the third and fourth lists keep
  // theirs.
  for (KivEnigmaVarArray* member : Members()) member->SetCmper1(static_cast<int16_t>(number));
}

uint16_t KivScoreExprStaffList::FillKey(KivEnigmaKey& key) const {
  key = KivEnigmaKey{};
  key.SetWord(0, Cmper1());
  key.SetWord(1, 0);
  return 4;
}

void KivScoreExprStaffList::TakeKey(const KivEnigmaKey& key) {
  SetCmper1(static_cast<int16_t>(key.Word(0)));
  SetInci(0);
}

uint16_t KivScoreExprStaffList::KeyEquals(const KivEnigmaKey& key) const {
  return key.Word(0) == Cmper1() && key.Word(1) == 0 ? 1 : 0;
}

void KivScoreExprStaffList::Reset(int16_t inci) {
  // All five members are reset here, not just those in Members(), so the two further lists are
  // cleared on newer hosts too. The members get 0 whatever inci the wrapper is given.
  KivEnigmaData::Reset(inci);
  for (KivEnigmaVarArray* member :
       {static_cast<KivEnigmaVarArray*>(&score_), static_cast<KivEnigmaVarArray*>(&parts_),
        static_cast<KivEnigmaVarArray*>(&third_), static_cast<KivEnigmaVarArray*>(&fourth_),
        static_cast<KivEnigmaVarArray*>(&name_)})
    member->Reset(0);
}

void KivScoreExprStaffList::ClearData(int16_t inci) {
  SetNumber(kNone);
  Reset(inci);
}

void KivScoreExprStaffList::ClearDataZeroKeys() {
  SetNumber(0);
  Reset(0);
}

uint16_t KivScoreExprStaffList::Load() {
  // A wrapper already loaded is not read again; call Reset first to load another list or fresh
  // contents.
  if (IsLoaded()) return 1;
  uint16_t any = 0;
  // Every member is tried even after one has loaded, and a member without a record is no failure.
  for (KivEnigmaVarArray* member : Members())
    if (member->Load()) any = 1;
  SetLoaded(any);
  if (any) SetDocumentId(FX_GetCurrentEnigmaDocument());
  return any;
}

uint16_t KivScoreExprStaffList::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey,
                                              uint16_t* hasTarget) {
  if (hasTarget != nullptr) *hasTarget = 0;
  uint16_t any = 0;
  for (KivEnigmaVarArray* member : Members()) {
    // The target goes into locals first, so a member that fails to load can't disturb the caller's
    // key.
    KivEnigmaKey memberTarget;
    uint16_t memberHasTarget = 0;
    if (!member->LoadFromCache(cache, &memberTarget, &memberHasTarget)) continue;
    // Only the first member that loads may supply the target, since any is set right after it. If
    // that member has none, later members are not asked for theirs.
    if (!any && memberHasTarget && hasTarget != nullptr) {
      *hasTarget = 1;
      if (targetKey != nullptr) *targetKey = memberTarget;
    }
    any = 1;
  }
  SetLoaded(any);
  if (any) SetDocumentId(cache.DocumentId());
  return any;
}

// Each member steps to its own next record and the lowest number found wins. If the score list
// steps from 3 to 9 while the parts list and the name step to 5, the result is list 5; the score
// list is set back to 5 as well, and finds 9 again on a later step.
uint16_t KivScoreExprStaffList::LoadNext() {
  uint16_t next = kNoNext;
  for (KivEnigmaVarArray* member : Members()) {
    if (!member->LoadNext()) {
      // None, or a step the host refused: asked again from where the step left the member (the last record
      // of its chain), a next list found now was not given, and the other members' next list would pass
      // over it.
      if (!member->LoadNext()) continue;
      KivException::Raise(KivLoadEDataFailed("KivScoreExprStaffList::LoadNext", member->Tag()));
      return 0;
    }
    const uint16_t number = member->Cmper1();
    if (member == &score_ && number >= kNoNext) continue;
    next = std::min(next, number);
  }
  if (next == kNoNext) {
    Reset(-1);
    return 0;
  }
  // The wrapper still has its old number here, since only the members have stepped. Numbers must
  // rise strictly, or a caller looping over LoadNext would not end; kNone is let through because,
  // as 0xFFFF, it is above every possible next number.
  if (next <= Cmper1() && Cmper1() != kNone) {
    KivException::Raise(KivAppError("KivScoreExprStaffList::LoadNext", "Next is the same as this."));
    return 0;
  }
  // Brings the members that stepped too far back to the common number. The reset has to come
  // before Load, which returns at once while the wrapper counts as loaded.
  SetNumber(next);
  Reset(0);
  return Load();
}

uint16_t KivScoreExprStaffList::Commit() {
  // Kept because the steps below may renumber the wrapper before a later member is refused.
  const uint16_t number = Cmper1();
  // The members as one: a member the host refuses takes back those written before it.
  const uint16_t done = KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) -> uint16_t {
    for (KivEnigmaVarArray* member : Members()) {
      if (!undo.CommitChain(*member, "KivScoreExprStaffList::Commit")) return 0;
      // With kNone, the first member stored gets its number from the host, and SetNumber hands it
      // to the members still to be committed, so the whole set ends up under one number.
      if (Cmper1() == kNone && member->IsLoaded()) SetNumber(member->Cmper1());
    }
    return 1;
  });
  if (!done) {
    SetNumber(number);
    return 0;
  }
  SetLoaded(score_.IsLoaded() || parts_.IsLoaded() || name_.IsLoaded());
  return 1;
}

uint16_t KivScoreExprStaffList::Delete() {
  const uint16_t number = Cmper1();
  const uint16_t done = KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) -> uint16_t {
    for (KivEnigmaVarArray* member : Members())
      if (!undo.DeleteChain(*member, "KivScoreExprStaffList::Delete")) return 0;
    return 1;
  });
  SetNumber(number);  // a deleted member forgets its number
  // Cleared only on success; after a refusal the wrapper keeps its contents.
  if (done) Reset(-1);
  return done;
}

uint16_t KivScoreExprStaffList::CopyAttributes(const KivEnigmaData& other) {
  // The const is cast away because Members() is not const; the source's members are only passed on
  // as const arguments.
  auto* source = const_cast<KivScoreExprStaffList*>(dynamic_cast<const KivScoreExprStaffList*>(&other));
  if (source == nullptr) {
    KivException::Raise(KivAppError("KivScoreExprStaffList::CopyAttributes", "Input is wrong type."));
    return 0;
  }
  const std::vector<KivEnigmaVarArray*> mine = Members();
  const std::vector<KivEnigmaVarArray*> theirs = source->Members();
  // Both vectors have the same length, as the host version decides it for both. A failure stops
  // the copy with the earlier members already changed. The wrapper's number is not copied.
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (!mine[i]->CopyAttributes(*theirs[i])) return 0;
  return 1;
}

uint16_t KivScoreExprStaffList::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* list = dynamic_cast<const KivScoreExprStaffList*>(&other);
  if (list == nullptr) {
    KivException::Raise(KivAppError("KivScoreExprStaffList::IsSame", "Input is wrong type."));
    return 0;
  }
  if (OlderHost()) {
    const std::vector<const KivScoreExprStaffListData*> mine = Lists();
    const std::vector<const KivScoreExprStaffListData*> theirs = list->Lists();
    for (std::size_t i = 0; i < mine.size(); ++i)
      if (!mine[i]->IsSame(*theirs[i], cache)) return 0;
    return name_.IsSame(list->name_, cache);
  }
  const auto numbered = [](uint16_t number) { return number >= 1 && number <= kLastNumberedList; };
  // One number in 1 to 8 is enough to decide by number: 3 and 3 are the same, 3 and 12 are not,
  // while 9 and 12 go on to the comparison of names.
  if (numbered(Cmper1()) || numbered(list->Cmper1())) return Cmper1() == list->Cmper1() ? 1 : 0;
  return name_.IsSame(list->name_, cache);
}

uint16_t KivScoreExprStaffList::CacheThis(KivEnigmaCache& cache, uint16_t withDependents,
                                          uint16_t keepExisting) {
  // Members that aren't loaded are passed over, so a list lacking one of its records can still be
  // cached.
  for (KivEnigmaVarArray* member : Members())
    if (member->IsLoaded() && !member->CacheThis(cache, withDependents, keepExisting)) return 0;
  return 1;
}

uint16_t KivScoreExprStaffList::CacheTargetID(const KivEnigmaKey& targetKey, KivEnigmaCache& cache) {
  uint16_t result = 1;
  // Unlike CacheThis, this goes on after a failure, so every member gets its target and the result
  // only reports that one failed.
  for (KivEnigmaVarArray* member : Members())
    if (!member->CacheTargetID(targetKey, cache)) result = 0;
  return result;
}

uint16_t KivScoreExprStaffList::ListsContainingStaff(uint16_t staff, const KivRegion* region) const {
  static constexpr uint16_t kBits[] = {kScoreList, kPartsList, kThirdList, kFourthList};
  uint16_t lists = 0;
  const std::vector<const KivScoreExprStaffListData*> all = Lists();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Staves and region are looked up in the document that the list came from, so that document is
    // made current for each list in turn. A staff found in both the score and the parts list gives
    // 0x1 | 0x2 = 0x3.
    KivCurrentDocument document(all[i]->DocumentId());
    if (all[i]->Contains(staff, region)) lists |= kBits[i];
  }
  return lists;
}
