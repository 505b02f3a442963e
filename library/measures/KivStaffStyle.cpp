/*
 * Loads, commits, deletes, compares, copies and serializes a staff style together with the records
 * that hang on it. Eight of those are members keyed by the style's id, and ForEachDependent walks
 * them in one fixed order. The style's id can change after construction, so SetDependentIds keys
 * them again before they are loaded, committed or serialized. The name texts and the fret
 * instrument are not members: they are built when needed from ids in the style's record. Commit
 * and delete run through a KivRecordUndo, so a failure part way takes back the earlier writes.
 */
#include "library/measures/KivStaffStyle.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivText.h"

namespace {

// The ids that the three serialized-structure methods switch on. Writer and reader must agree on
// them, so a changed number would send an image to the wrong record. 8-10 have no names here
// because SerializedDependent finds the shape notes by range.
enum Dependent : int16_t {
  kFullNameText = 2,
  kAbbreviatedNameText = 3,
  kFret = 4,
  kFullNamePos = 5,
  kAbbreviatedNamePos = 6,
  kFirstShapeNotes = 7,  // 7-10
  kDrum = 11,
  kFontName = 12,
  kAttributes = 13,
};
// A dependent's image shorter than this is the placeholder of one that wasn't there.
constexpr int32_t kLeastImage = 13;

// A negative size counts as empty. A plain cast would turn -1 into 4294967295 and claim a huge
// buffer.
uint32_t ImageSize(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// Both 0 and 0xFFFF stand for no record; the second is what -1 becomes in 16 bits.
bool Numbered(uint16_t id) {
  return id != 0 && id != 0xFFFF;
}

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. The caller
// must keep offset + 2 within the record.
template <typename T>
uint16_t Word(const T& record, std::size_t offset) {
  uint16_t value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, 2);
  return value;
}

template <typename T>
uint32_t Long(const T& record, std::size_t offset) {
  uint32_t value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, 4);
  return value;
}

// The record values two styles must share: words 0, 2, 8-28 and 34, longs 36 and 40, word 44, longs 48-68,
// the masks, the flags and the words after the name.
bool SameValues(const EDTStaffStyle2014& a, const EDTStaffStyle2014& b) {
  // The masks are among these words, so once this function answers true the caller may test the
  // masks of either style alone.
  for (std::size_t offset :
       {0, 2, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 34, 44, 74, 76, 78, 80, 292, 294})
    if (Word(a, offset) != Word(b, offset)) return false;
  for (std::size_t offset : {36, 40, 48, 52, 56, 60, 64, 68})
    if (Long(a, offset) != Long(b, offset)) return false;
  // Counts UTF-16 units, not bytes. The comparison stops at the first terminator, so leftovers
  // behind it don't make two names differ, and a name that fills the array without a terminator is
  // still compared within bounds.
  constexpr std::size_t kUnits = sizeof(a.name) / sizeof(char16_t);
  for (std::size_t i = 0; i < kUnits; ++i) {
    if (a.name[i] != b.name[i]) return false;
    if (a.name[i] == 0) break;
  }
  return true;
}

}  // namespace

// The two name positions share one class, so their tags are what tells their stored records apart.
KivStaffStyle::KivStaffStyle(uint16_t style) : KivStaffStyleBase(static_cast<int16_t>(style), 0) {
  fullNamePos_.SetTag(kFullNamePosTag);
  abbreviatedNamePos_.SetTag(kAbbreviatedNamePosTag);
  for (KivShapeNotes& record : shapeNotes_) record.SetTag(kShapeNotesTag);
  drum_.SetTag(kDrumStaffTag);
  SetDependentIds();
}

// Passes each member as its base class, so one callable serves all the types. The walk can't be
// stopped early: a caller that wants to quit after a failure keeps a flag and does nothing for the
// rest.
template <typename F>
void KivStaffStyle::ForEachDependent(F f) {
  f(fullNamePos_);
  f(abbreviatedNamePos_);
  for (KivShapeNotes& record : shapeNotes_) f(record);
  f(attributes_);
  f(drum_);
}

// The four shape-note records share a tag and a first key, so only the second key, 0 to 3,
// separates them. Without it they would all address the same record.
void KivStaffStyle::SetDependentIds() {
  const auto id = static_cast<int16_t>(Cmper1());
  ForEachDependent([id](KivEnigmaData& record) { record.SetCmper1(id); });
  for (int16_t i = 0; i < 4; ++i) shapeNotes_[i].SetCmper2(i);
  attributes_.SetCmper2(KivShapeNoteAttributes::kSecondId);
}

// Compares with the full set instead of testing for non-zero: if a full set were 0x0007, a mask of
// 0x0006 would fail and 0x000F would pass, as extra bits are ignored.
bool KivStaffStyle::OverridesEverything() const {
  const EDTStaffStyle2014& r = Record();
  return (r.mask74 & kStyleAll74) == kStyleAll74 && (r.mask76 & kStyleAll76) == kStyleAll76 &&
         (r.mask78 & kStyleAll78) == kStyleAll78;
}

// A value counts only when its mask bit is set too: a non-zero transposition in a style that
// doesn't override transposition has no effect here.
bool KivStaffStyle::IsWholeMeasureStyle() const {
  const EDTStaffStyle2014& r = Record();
  return ((r.mask74 & kStyleOverridesTransposition) && r.transposition != 0) ||
         ((r.mask74 & kStyleOverridesNotation) && (r.flags10 & kStaffStyleDrum));
}

// Masks are compared word by word, since the same bit means different attributes in different
// words. For mask74, 0x0104 and 0x0004 share 0x0004, while 0x0100 and 0x0004 share nothing.
bool KivStaffStyle::SharesOverrides(const KivStaffStyle& other) const {
  const EDTStaffStyle2014& a = Record();
  const EDTStaffStyle2014& b = other.Record();
  return (a.mask74 & b.mask74) != 0 || (a.mask76 & b.mask76) != 0 || (a.mask78 & b.mask78) != 0;
}

// The load results are ignored on purpose: a style need not have all eight records, and later
// steps ask each one IsLoaded. The reset comes first so that values from a style held earlier
// don't stay behind.
uint16_t KivStaffStyle::LoadDependents(KivEnigmaCache* cache) {
  SetDependentIds();
  const bool throughCache = cache != nullptr && !cache->IsSourceView();
  ForEachDependent([&](KivEnigmaData& record) {
    record.Reset(0);
    if (throughCache)
      record.LoadFromCache(*cache, nullptr, nullptr);
    else
      record.Load();
  });
  return 1;
}

// Doesn't key the dependents to the new id itself; that happens in SetDependentIds when they are
// next loaded, committed or serialized.
void KivStaffStyle::ClearData(int16_t) {
  SetCmper1(-1);
  Reset(0);
  ForEachDependent([](KivEnigmaData& record) { record.ClearData(0); });
}

uint16_t KivStaffStyle::Load() {
  if (!KivStaffStyleBase::Load()) return 0;
  return LoadDependents(nullptr);
}

// The base call can leave another style id in place, so the dependents have to be loaded again
// under it.
uint16_t KivStaffStyle::LoadNext() {
  if (!KivStaffStyleBase::LoadNext()) return 0;
  return LoadDependents(nullptr);
}

uint16_t KivStaffStyle::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  if (!KivStaffStyleBase::LoadFromCache(cache, targetKey, hasTarget)) return 0;
  return LoadDependents(&cache);
}

// The dependents are keyed after the style's own commit, so they are written under the id the
// style has by then.
uint16_t KivStaffStyle::Commit() {
  constexpr const char* kContext = "KivStaffStyle::Commit";
  KivRecordUndo undo;
  if (!undo.Commit(*this, kContext)) return 0;
  SetDependentIds();
  uint16_t result = 1;
  ForEachDependent([&](KivEnigmaData& record) {
    if (result && !undo.Commit(record, kContext)) result = 0;
  });
  // Takes back the style's record as well as the dependents already written, since all went
  // through the same undo.
  if (!result) undo.Undo();
  return result;
}

uint16_t KivStaffStyle::DeleteDependents() {
  return KivRecordUndo::AsOne([this](KivRecordUndo& undo) { return DeleteDependents(undo); });
}

// Works through the caller's undo and doesn't roll back by itself: on 0 the caller must undo the
// deletes already made. The name ids are read from the style's record, which must therefore still
// be filled.
uint16_t KivStaffStyle::DeleteDependents(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivStaffStyle::DeleteDependents";
  for (uint16_t id : {Record().fullName, Record().abbreviatedName}) {
    if (id == 0) continue;
    // The text block before the raw text it names.
    KivText text(KivRawText::kTextBlockTag, static_cast<int16_t>(id));
    if (!text.Load()) {
      if (KivException::IsPending()) return 0;  // held but not given: not a name that isn't there
      continue;
    }
    if (!undo.Delete(text, kContext)) return 0;
    if (text.RawText().IsLoaded() && !undo.Delete(text.RawText(), kContext)) return 0;
  }
  uint16_t all = 1;
  ForEachDependent([&](KivEnigmaData& record) {
    if (all && record.IsLoaded() && !undo.Delete(record, kContext)) all = 0;
  });
  // The members are reset only after every delete has succeeded. Resetting them one by one would
  // leave a failed call with some of its dependents lost in memory although the undo restores
  // their records.
  if (all)
    ForEachDependent([](KivEnigmaData& record) {
      if (record.IsLoaded()) record.Reset(-1);
    });
  return all;
}

uint16_t KivStaffStyle::Delete() {
  // The style first (a refusal changes nothing), then what it names; a refused delete of one of those
  // brings back what went before it.
  KivRecordUndo undo;
  if (!undo.Delete(*this, "KivStaffStyle::Delete")) return 0;
  if (!DeleteDependents(undo)) {
    undo.Undo();
    return 0;
  }
  // Has to come last, because DeleteDependents takes the name ids from this record.
  Reset(-1);
  return 1;
}

// The three ids are saved around the whole-record assignment. If the name ids were taken over, two
// styles would name the same text blocks, and deleting one style would delete the other's names.
uint16_t KivStaffStyle::CopyAttributes(const KivEnigmaData& other) {
  const auto* source = KivCastOrRaise<KivStaffStyle>(other, "KivStaffStyle::CopyAttributes");
  if (source == nullptr) return 0;
  EDTStaffStyle2014& r = Record();
  const uint16_t fullName = r.fullName, abbreviatedName = r.abbreviatedName, fret = r.fretInstrument;
  r = source->Record();
  r.fullName = fullName;
  r.abbreviatedName = abbreviatedName;
  r.fretInstrument = fret;
  auto& from = const_cast<KivStaffStyle&>(*source);
  KivEnigmaData* mine[] = {&fullNamePos_,   &abbreviatedNamePos_, &shapeNotes_[0], &shapeNotes_[1],
                           &shapeNotes_[2], &shapeNotes_[3],      &attributes_,    &drum_};
  KivEnigmaData* theirs[] = {
      &from.fullNamePos_,   &from.abbreviatedNamePos_, &from.shapeNotes_[0], &from.shapeNotes_[1],
      &from.shapeNotes_[2], &from.shapeNotes_[3],      &from.attributes_,    &from.drum_};
  // Pairs the arrays by index, so both must list the members in the same order and number. A
  // dependent the source doesn't have leaves this style's own as it was.
  for (std::size_t i = 0; i < std::size(mine); ++i)
    if (theirs[i]->IsLoaded() && !mine[i]->CopyAttributes(*theirs[i])) return 0;
  return 1;
}

// The plain record values are compared first, so styles that differ there are told apart without
// looking at texts or dependents. After that the masks and flags of both are known to be equal,
// which is why only those of a are tested below. A part the style doesn't override is not
// compared.
uint16_t KivStaffStyle::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* style = KivCastOrRaise<KivStaffStyle>(other, "KivStaffStyle::IsSame");
  if (style == nullptr) return 0;
  const EDTStaffStyle2014& a = Record();
  const EDTStaffStyle2014& b = style->Record();
  if (!SameValues(a, b)) return 0;
  const auto sameText = [&cache](uint16_t mine, uint16_t theirs) {
    KivText target(KivRawText::kTextBlockTag, static_cast<int16_t>(mine));
    KivText source(KivRawText::kTextBlockTag, static_cast<int16_t>(theirs));
    return target.IsSameReference(source, cache) != 0;
  };
  if ((a.mask76 & kStyleOverridesFullName) && !sameText(a.fullName, b.fullName)) return 0;
  if ((a.mask76 & kStyleOverridesAbbreviatedName) && !sameText(a.abbreviatedName, b.abbreviatedName))
    return 0;
  // The instrument matters only if notation is overridden and the flag selects fret notation;
  // otherwise a differing id is ignored.
  if ((a.mask74 & kStyleOverridesNotation) && (a.flags10 & kStaffStyleFret)) {
    KivFretInstrument target(static_cast<int16_t>(a.fretInstrument));
    KivFretInstrument source(static_cast<int16_t>(b.fretInstrument));
    if (!target.IsSameReference(source, cache)) return 0;
  }
  if ((a.mask76 & kStyleOverridesFullNamePos) && !fullNamePos_.IsSame(style->fullNamePos_, cache)) return 0;
  if ((a.mask76 & kStyleOverridesAbbreviatedNamePos) &&
      !abbreviatedNamePos_.IsSame(style->abbreviatedNamePos_, cache))
    return 0;
  if ((a.mask78 & kStyleOverridesShapeNotes) && (a.flags10 & kStaffStyleShapeNotes)) {
    for (int i = 0; i < 4; ++i)
      if (!shapeNotes_[i].IsSame(style->shapeNotes_[i], cache)) return 0;
    if (!attributes_.IsSame(style->attributes_, cache)) return 0;
  }
  if ((a.mask74 & kStyleOverridesNotation) && (a.flags10 & kStaffStyleDrum) &&
      !drum_.IsSame(style->drum_, cache))
    return 0;
  return 1;
}

uint16_t KivStaffStyle::IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* style = KivCastOrRaise<KivStaffStyle>(other, "KivStaffStyle::IsSameExact");
  if (style == nullptr) return 0;
  if (!cache.IsSourceView()) return IsSame(other, cache);
  if (StyleId() == style->StyleId()) return 1;
  // The qualified call bypasses this class's IsSame and with it the comparison by masks.
  return KivEnigmaData::IsSame(other, cache);
}

// The texts and the fret instrument are built from their ids and loaded here, while the members
// were loaded with the style and need only IsLoaded.
uint16_t KivStaffStyle::CacheDependentStructs(KivEnigmaCache& cache) {
  const auto cacheIfLoads = [&cache](KivEnigmaData& record) {
    // A missing number or a record that doesn't load counts as success, so only a failed CacheThis
    // makes the whole call answer 0.
    if (!Numbered(record.Cmper1()) || !record.Load()) return true;
    return record.CacheThis(cache, 1, 1) != 0;
  };
  KivText fullName(KivRawText::kTextBlockTag, static_cast<int16_t>(Record().fullName));
  KivText abbreviatedName(KivRawText::kTextBlockTag, static_cast<int16_t>(Record().abbreviatedName));
  KivFretInstrument fret(static_cast<int16_t>(Record().fretInstrument));
  if (!cacheIfLoads(fullName) || !cacheIfLoads(abbreviatedName) || !cacheIfLoads(fret)) return 0;
  uint16_t result = 1;
  ForEachDependent([&](KivEnigmaData& record) {
    if (result && record.IsLoaded() && !record.CacheThis(cache, 1, 1)) result = 0;
  });
  return result;
}

// Each number goes in as this style's current id and comes back as the id to store. The texts pass
// 1 whatever forceNew says, since a style deletes its name texts with itself and must not share
// them; the fret instrument follows the caller's forceNew.
uint16_t KivStaffStyle::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                             int16_t forceNew) {
  const auto* style = KivCastOrRaise<KivStaffStyle>(source, "KivStaffStyle::CopyDependentStructs");
  if (style == nullptr) return 0;
  const EDTStaffStyle2014& from = style->Record();
  EDTStaffStyle2014& r = Record();
  for (auto [theirs, mine] :
       {std::pair{from.fullName, &r.fullName}, std::pair{from.abbreviatedName, &r.abbreviatedName}}) {
    KivText target(KivRawText::kTextBlockTag);
    KivText text(KivRawText::kTextBlockTag, static_cast<int16_t>(theirs));
    uint16_t number = *mine;
    if (!target.CopyDependentItemId(text, cache, 1, &number)) return 0;
    *mine = number;
  }
  KivFretInstrument target(-1);
  KivFretInstrument fret(static_cast<int16_t>(from.fretInstrument));
  uint16_t number = r.fretInstrument;
  if (!target.CopyDependentItemId(fret, cache, static_cast<uint16_t>(forceNew), &number)) return 0;
  r.fretInstrument = number;
  // A font the host refused to name stops the copy (its error pending) rather than store font 0.
  const bool pending = KivException::IsPending();
  r.font = MapFontFromDoc(from.font, source.DocumentId());
  // Only an error raised by the font mapping fails the copy. One that was pending before it still
  // gives 1.
  return !pending && KivException::IsPending() ? 0 : 1;
}

// Keys the members first, because a caller may fill or read one without having loaded the style.
KivEnigmaData* KivStaffStyle::SerializedDependent(int16_t id) {
  SetDependentIds();
  switch (id) {
    case kFullNamePos:
      return &fullNamePos_;
    case kAbbreviatedNamePos:
      return &abbreviatedNamePos_;
    case kDrum:
      return &drum_;
    case kAttributes:
      return &attributes_;
    default:
      // Id 8, for example, gives 8 - 7 = 1, the second shape-note record.
      if (id >= kFirstShapeNotes && id < kFirstShapeNotes + 4) return &shapeNotes_[id - kFirstShapeNotes];
      return nullptr;
  }
}

// Answers the size of the structure; for the member records a null buffer asks for the size alone
// and nothing is written.
int32_t KivStaffStyle::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  uint32_t item = 0;
  switch (id) {
    case kFullNameText:
    case kAbbreviatedNameText: {
      KivText text(KivRawText::kTextBlockTag,
                   static_cast<int16_t>(id == kFullNameText ? Record().fullName : Record().abbreviatedName));
      item = text.GetSerializedItem(buffer, ImageSize(size));
      break;
    }
    case kFret: {
      KivFretInstrument fret(static_cast<int16_t>(Record().fretInstrument));
      item = fret.GetSerializedItem(buffer, ImageSize(size));
      break;
    }
    case kFontName:
      return GetSerializedFontName(Record().font, buffer, size, Version());
    default: {
      KivEnigmaData* record = SerializedDependent(id);
      if (record == nullptr) return 0;
      if (record->IsLoaded() && !record->IsEmpty()) {
        item = SerializedSize(*record);
        if (buffer != nullptr && !GetSerialized(*record, buffer, ImageSize(size), 0)) return 0;
      } else {
        // A dependent that isn't there is written as a single zero byte. Its size of 1 is below
        // kLeastImage, which is how the reading methods recognize it.
        item = 1;
        if (buffer != nullptr && size >= 1) *static_cast<uint8_t*>(buffer) = 0;
      }
    }
  }
  // The size is unsigned but the result is signed, so it is capped instead of turning negative.
  return static_cast<int32_t>(std::min<uint32_t>(item, INT32_MAX));
}

uint16_t KivStaffStyle::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data, int32_t size) {
  EDTStaffStyle2014& r = Record();
  switch (id) {
    case kFullNameText:
    case kAbbreviatedNameText: {
      KivText target(KivRawText::kTextBlockTag), scratch(KivRawText::kTextBlockTag);
      (id == kFullNameText ? r.fullName : r.abbreviatedName) =
          target.ResolveTargetRecord(data, ImageSize(size), scratch, Scratch() == 0 ? 1 : 0, Scratch());
      return 1;
    }
    case kFret: {
      KivFretInstrument target(-1), scratch(-1);
      r.fretInstrument = target.ResolveTargetRecord(data, ImageSize(size), scratch, 0, 0);
      return 1;
    }
    case kFontName:
      // A font of 0 is kept and the serialized name is not looked up.
      if (r.font != 0)
        r.font = KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version());
      return 1;
    default: {
      KivEnigmaData* record = SerializedDependent(id);
      if (record == nullptr) return 0;
      // A shorter image is the placeholder: the member is left as it is and the call still
      // succeeds, while an unknown id answers 0.
      if (size >= kLeastImage) return PutSerialized(*record, data, ImageSize(size));
      return 1;
    }
  }
}

uint16_t KivStaffStyle::CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                                       int32_t size, KivEnigmaCache& cache) {
  switch (id) {
    case kFullNameText:
    case kAbbreviatedNameText: {
      if (size < kLeastImage) return 1;  // the placeholder of a style without that name
      KivText text(KivRawText::kTextBlockTag,
                   static_cast<int16_t>(id == kFullNameText ? Record().fullName : Record().abbreviatedName));
      return text.PutDependentToCache(data, ImageSize(size), cache, text.UsesSerializedImage());
    }
    case kFret: {
      KivFretInstrument fret(static_cast<int16_t>(Record().fretInstrument));
      return fret.PutDependentToCache(data, ImageSize(size), cache, 0);
    }
    case kFontName:
      // Order matters: this puts the font found by name into the style's record, and only then is
      // the style cached, so the cached copy carries the resolved font.
      PutSerializedDependentStruct(id, version, data, size);
      return CacheThis(cache, 0, 0);
    default: {
      KivEnigmaData* record = SerializedDependent(id);
      if (record == nullptr) return 0;
      if (size < kLeastImage) return 1;  // the placeholder of a record that wasn't there
      return record->PutDependentToCache(data, ImageSize(size), cache, 1);
    }
  }
}
