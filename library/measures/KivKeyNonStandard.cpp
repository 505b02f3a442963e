/*
 * Treats a nonstandard key as one record: its attributes together with the format, step map, six
 * attribute arrays, two clef placements and accidental symbols. All members share the key's number
 * except the symbols, whose own number stands in the attributes, so loading and committing handle
 * them first. Loading binds the members to the key's number and reads them, and committing writes
 * the family as one unit that is taken back on failure. For serialized images each member is a
 * numbered field, which can be put into this key or passed on to a cache under the key's number.
 */
#include "library/measures/KivKeyNonStandard.h"

#include <cstring>
#include <iterator>

#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"

namespace {

constexpr int16_t kFormatField = 2;
constexpr int16_t kFontField = 3;
constexpr int16_t kSymbolsField = 4;
constexpr int16_t kStepMapField = 5;
constexpr int16_t kFirstArrayField = 6;
constexpr int16_t kSharpPlacementsField = 12;
constexpr int16_t kFlatPlacementsField = 13;
constexpr int16_t kLowNumberField = 14;
constexpr uint32_t kMemberImageMinimum = 12;  // a member's image is longer than its header
// The low and high ranges adjoin without overlapping, so a number alone tells which one it is in.
constexpr uint16_t kLastLowNumber = KivKeyNonStandard::kFirstHighNumber - 1;
// 0xFFFF is left out because it marks a key without a number.
constexpr uint16_t kLastHighNumber = 0xFFFE;

// Gives a member the record's number, keeping what it holds.
void GiveNumber(KivEnigmaData& member, uint16_t number) {
  member.SetCmper1(static_cast<int16_t>(number));
  member.SetInci(0);
}

}  // namespace

KivKeyNonStandard::KivKeyNonStandard(int16_t number)
    : KivKeyAttributes(number),
      format_(static_cast<uint16_t>(number)),
      stepMap_(static_cast<uint16_t>(number)),
      symbols_(-1),
      pO_(static_cast<uint16_t>(number)),
      nO_(static_cast<uint16_t>(number)),
      pA_(static_cast<uint16_t>(number)),
      nA_(static_cast<uint16_t>(number)),
      pT_(static_cast<uint16_t>(number)),
      nT_(static_cast<uint16_t>(number)),
      pC_(KivTag("pCtd"), static_cast<uint16_t>(number)),
      nC_(KivTag("nCtd"), static_cast<uint16_t>(number)) {
  // The attributes stand for the whole family: kept when all their words are 0.
  SetKeepWhenEmpty(1);
  // Without a number there is nothing to derive the flag from; Create then reads the flag to
  // choose a range.
  if (number != -1) SetLowNumberFromNumber();
}

KivEnigmaVarArray& KivKeyNonStandard::AttributeArray(int index) {
  // The order is that of image fields 6 to 11, so changing it would put stored arrays into the
  // wrong members. An index out of range answers the first array.
  KivEnigmaVarArray* arrays[kArrays] = {&pO_, &nO_, &pA_, &nA_, &pT_, &nT_};
  return *arrays[index >= 0 && index < kArrays ? index : 0];
}

KivClefPlacements& KivKeyNonStandard::ClefPlacements(int index) {
  return index == 1 ? nC_ : pC_;
}

// The font name (3) and the low-number flag (14) are no records and answer null like unknown ids,
// so callers handle those two before asking here.
KivEnigmaData* KivKeyNonStandard::MemberOfField(int16_t id) {
  switch (id) {
    case kFormatField:
      return &format_;
    case kSymbolsField:
      return &symbols_;
    case kStepMapField:
      return &stepMap_;
    case kSharpPlacementsField:
      return &pC_;
    case kFlatPlacementsField:
      return &nC_;
    default:
      if (id >= kFirstArrayField && id < kFirstArrayField + kArrays) return &AttributeArray(id - kFirstArrayField);
      return nullptr;
  }
}

// Leaves the members unloaded under the new number, so that the loads that follow really read: the
// step map's Load, for one, returns at once when it is already loaded. The symbols are left out,
// as they are bound to the list number instead.
void KivKeyNonStandard::BindMembers(int16_t number) {
  format_.SetCmper1(number);
  format_.Reset(0);
  stepMap_.Bind(number);
  for (int i = 0; i < kArrays; ++i) {
    AttributeArray(i).SetCmper1(number);
    AttributeArray(i).Reset(0);
  }
  pC_.Bind(number);
  nC_.Bind(number);
}

void KivKeyNonStandard::ClearData(int16_t inci) {
  KivKeyAttributes::ClearData(inci);
  format_.ClearData(0);
  stepMap_.ClearData(0);
  symbols_.ClearData(0);
  for (int i = 0; i < kArrays; ++i) AttributeArray(i).ClearData(0);
  pC_.ClearData(0);
  nC_.ClearData(0);
  lowNumber_ = 0;
  symbolsMatched_ = 0;
}

uint16_t KivKeyNonStandard::Load() {
  return KivKeyAttributes::Load() && LoadDependents() ? 1 : 0;
}

// The same object moves on to the next key, so its dependents are bound and read again for the
// number just reached.
uint16_t KivKeyNonStandard::LoadNext() {
  return KivKeyAttributes::LoadNext() && LoadDependents() ? 1 : 0;
}

uint16_t KivKeyNonStandard::LoadDependents() {
  const uint16_t list = Record().symbolList;
  if (list != 0) {
    symbols_.Bind(static_cast<int16_t>(list));
    // A symbol list that the attributes name must load, or the whole load fails. The results of
    // the loads below are ignored, so a key may lack any of those members.
    if (!symbols_.Load()) return 0;
  }
  BindMembers(static_cast<int16_t>(Cmper1()));
  format_.Load();
  stepMap_.Load();
  for (int i = 0; i < kArrays; ++i) AttributeArray(i).Load();
  pC_.Load();
  nC_.Load();
  SetLowNumberFromNumber();
  return 1;
}

uint16_t KivKeyNonStandard::Create() {
  if (Cmper1() == 0xFFFF) {
    const uint32_t first = lowNumber_ ? kFirstLowNumber : kFirstHighNumber;
    const uint32_t last = lowNumber_ ? kLastLowNumber : kLastHighNumber;
    uint32_t number = first;
    for (; number <= last; ++number) {
      // Only the attributes are probed: a number is free when no attributes load under it,
      // whatever other records have it.
      KivKeyAttributes probe(static_cast<int16_t>(number));
      if (!probe.Load()) break;
    }
    if (number > last) {
      KivException::Raise(KivCreateEDataFailed("KivKeyNonStandard::Create", Tag()));
      return 0;
    }
    SetCmper1(static_cast<int16_t>(number));
    SetInci(0);
    // The members take the number but keep their contents, which binding them would reset. The
    // symbols aren't renumbered, since their number is not the key's.
    GiveNumber(format_, static_cast<uint16_t>(number));
    GiveNumber(stepMap_, static_cast<uint16_t>(number));
    for (int i = 0; i < kArrays; ++i) GiveNumber(AttributeArray(i), static_cast<uint16_t>(number));
    GiveNumber(pC_, static_cast<uint16_t>(number));
    GiveNumber(nC_, static_cast<uint16_t>(number));
    SetLowNumberFromNumber();
  }
  return KivKeyAttributes::Create();
}

uint16_t KivKeyNonStandard::Commit() {
  constexpr const char* kContext = "KivKeyNonStandard::Commit";
  // Every member as one: a refused write takes back the writes before it (the chains whole), and the key and
  // its members are as before the commit.
  const uint16_t matched = symbolsMatched_;
  const uint16_t done = KivRecordUndo::AsOne(*this, [&](KivRecordUndo& undo) -> uint16_t {
    // The symbols are settled before the key is written, because the key's record stores the
    // number of their list.
    if (symbols_.IsEmpty()) {
      Record().symbolList = 0;
    } else {
      bool shared = false;
      if (!symbolsMatched_) {
        KivKeyAcciSymbolList equal(0);
        // An equal list already in the document is shared instead of written again: if list 3 has
        // the same symbols, the key stores 3. Once matched, later commits skip this search and
        // write the list itself.
        if (equal.FindMatchingRecordInDocument(symbols_, 0)) {
          Record().symbolList = equal.Cmper1();
          symbols_.Assign(equal);
          symbolsMatched_ = 1;
          shared = true;
        }
      }
      if (!shared) {
        if (!undo.CommitChain(symbols_, kContext)) return 0;
        Record().symbolList = symbols_.Cmper1();
      }
    }
    if (!undo.Commit(*this, kContext)) return 0;
    // Read after the key's own commit, so that the members follow whatever number the key has by
    // then.
    const auto number = static_cast<uint16_t>(Cmper1());
    GiveNumber(format_, number);
    if (!undo.Commit(format_, kContext)) return 0;
    KivEnigmaVarArray* rest[] = {&stepMap_, &pO_, &nO_, &pA_, &nA_, &pT_, &nT_, &pC_, &nC_};
    for (KivEnigmaVarArray* member : rest) {
      GiveNumber(*member, number);
      if (!undo.CommitChain(*member, kContext)) return 0;
    }
    return 1;
  });
  if (!done) {
    // The flag may have been set before a later write was refused; putting it back lets the next
    // commit search for an equal list again.
    symbolsMatched_ = matched;
    return 0;
  }
  SetLowNumberFromNumber();
  return 1;
}

uint16_t KivKeyNonStandard::Delete() {
  KivException::Raise(KivAppError("short __cdecl KivKeyNonStandard::Delete(void)",
                                  "Delete of KivKeyNonStandard not currently supported."));
  return 0;
}

// Compares contents, not numbers: the key's own number is left out, but both keys must be in the
// same range, low or high.
uint16_t KivKeyNonStandard::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* key = KivCastOrRaise<KivKeyNonStandard>(
      other,
      "short __cdecl KivKeyNonStandard::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (key == nullptr || key->lowNumber_ != lowNumber_) return 0;
  const EDTKeyAttributes& mine = Record();
  const EDTKeyAttributes& theirs = key->Record();
  if (mine.word0 != theirs.word0 || mine.word2 != theirs.word2 ||
      mine.accidentalFont != theirs.accidentalFont || mine.word6 != theirs.word6 ||
      mine.word10 != theirs.word10)
    return 0;
  // List numbers may differ between equal keys, so what counts is whether both have a list and
  // then whether the symbols match.
  if ((mine.symbolList != 0) != (theirs.symbolList != 0)) return 0;
  if (mine.symbolList != 0 && !symbols_.IsSame(key->symbols_, cache)) return 0;
  if (!format_.IsSame(key->format_, cache) || !stepMap_.IsSame(key->stepMap_, cache)) return 0;
  const KivEnigmaData* mineRest[] = {&pO_, &nO_, &pA_, &nA_, &pT_, &nT_, &pC_, &nC_};
  const KivEnigmaData* theirRest[] = {&key->pO_, &key->nO_, &key->pA_, &key->nA_,
                                      &key->pT_, &key->nT_, &key->pC_, &key->nC_};
  for (std::size_t i = 0; i < std::size(mineRest); ++i)
    if (!mineRest[i]->IsSame(*theirRest[i], cache)) return 0;
  return 1;
}

// Keeps this key's list number whatever the block says: a key with list 3 given a block naming
// list 7 still names 3 afterwards.
void KivKeyNonStandard::PutDataBlock(const void* data, uint32_t size) {
  const uint16_t list = Record().symbolList;
  KivKeyAttributes::PutDataBlock(data, size);
  Record().symbolList = list;
}

// Answers the size the field needs even when the buffer is null or too small, so a caller can ask
// first and fetch afterwards. An id that is no field answers 0.
int32_t KivKeyNonStandard::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  if (id == kFontField) return GetSerializedFontName(Record().accidentalFont, buffer, size, Version());
  if (id == kLowNumberField) {
    if (buffer != nullptr && size >= 2) std::memcpy(buffer, &lowNumber_, sizeof lowNumber_);
    return 2;
  }
  KivEnigmaData* member = MemberOfField(id);
  return member != nullptr ? SerializeIndexedItemList(*member, buffer, size) : 0;
}

uint16_t KivKeyNonStandard::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data, int32_t size) {
  if (id == kFontField) {
    // The attributes must be in place before this field: a font number of 0 stays 0 and the name
    // is ignored, otherwise the number is replaced by what the current document answers for the
    // name.
    if (Record().accidentalFont != 0)
      Record().accidentalFont = KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version());
    return 1;
  }
  if (id == kLowNumberField) {
    if (data != nullptr && size >= 2) std::memcpy(&lowNumber_, data, sizeof lowNumber_);
    return 1;
  }
  KivEnigmaData* member = MemberOfField(id);
  if (member == nullptr) return 0;
  // An empty member (one zero byte) is not put back; a damaged image fails the put with its error.
  if (data == nullptr || size <= static_cast<int32_t>(kMemberImageMinimum)) return 1;
  // The step map's limit is corrected after its put. For a format of 19 divisions, a limit still
  // at 12 would make the map count 12 of its 19 entries.
  if (!PutSerialized(*member, data, static_cast<uint32_t>(size))) return 0;
  // The map holds the divisions of its format (put before it).
  if (member == &stepMap_ && format_.Divisions() != 0) stepMap_.SetStepsPerOctave(format_.Divisions());
  return 1;
}

// Puts the field into this key as Put does, then passes the same bytes to the cache through a
// temporary record of the member's kind. The key must already have its number, since the
// temporaries are made with it.
uint16_t KivKeyNonStandard::CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                                           int32_t size, KivEnigmaCache& cache) {
  // A font name isn't a record, so there is nothing to cache and the field counts as done.
  if (id == kFontField) return 1;
  if (id == kLowNumberField) return PutSerializedDependentStruct(id, version, data, size);
  if (MemberOfField(id) == nullptr) return 0;
  if (data == nullptr || size <= static_cast<int32_t>(kMemberImageMinimum)) return 1;
  if (!PutSerializedDependentStruct(id, version, data, size)) return 0;
  const auto number = static_cast<uint16_t>(Cmper1());
  const auto bytes = static_cast<uint32_t>(size);
  auto cacheAs = [&](auto&& member) { return member.PutDependentToCache(data, bytes, cache, 1); };
  switch (id) {
    case kFormatField:
      return cacheAs(KivKeyFormat(number));
    case kSymbolsField:
      // The symbols go under the list number from the attributes, not under the key's number.
      return cacheAs(KivKeyAcciSymbolList(static_cast<int16_t>(Record().symbolList)));
    case kStepMapField:
      return cacheAs(KivKeyStepMap(number));
    case kSharpPlacementsField:
      return cacheAs(KivClefPlacements(KivTag("pCtd"), number));
    case kFlatPlacementsField:
      return cacheAs(KivClefPlacements(KivTag("nCtd"), number));
    default: {
      // The null check above has left only ids 6 to 11 for this case, so the index is 0 to 5 and
      // the tag is that of the right array.
      KivEnigmaVarArray& array = AttributeArray(id - kFirstArrayField);
      KivKeyArray<uint16_t> temporary(array.Tag(), static_cast<int16_t>(number), -1);
      return cacheAs(temporary);
    }
  }
}

// A member that isn't loaded or is empty becomes a single zero byte; at size 1 it is below the
// minimum that the put requires, so reading it back leaves the member as it was. Otherwise the
// full image size is answered, and the image is written only when the buffer holds all of it.
int32_t SerializeIndexedItemList(KivEnigmaData& member, void* buffer, int32_t size) {
  if (member.IsLoaded() && !member.IsEmpty()) {
    const uint32_t image = SerializedSize(member);
    if (buffer != nullptr && size >= 0 && static_cast<uint32_t>(size) >= image) GetSerialized(member, buffer, image, 0);
    return static_cast<int32_t>(image);
  }
  if (buffer != nullptr && size >= 1) *static_cast<uint8_t*>(buffer) = 0;
  return 1;
}
