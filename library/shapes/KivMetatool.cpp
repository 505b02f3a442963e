/*
 * Lets metatools compare, check, cache, copy and serialize the items their records point at, since
 * an item's number holds only within its own document. On the serialized path a Get method
 * measures and writes a dependent field, and the matching Put method finds or makes the record in
 * the current document and stores its number in the metatool. On the live path the source's items
 * go into a cache and are copied out of it. Expressions, keys, smart shapes and time signatures
 * decide from their own record how to treat a field, so its words must be in place before a
 * dependent is put.
 */
#include "library/shapes/KivMetatool.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/measures/KivAltTimeSig.h"
#include "library/measures/KivKeyNonStandard.h"
#include "library/measures/KivShapeExpression.h"
#include "library/measures/KivStaffStyle.h"
#include "library/measures/KivTextExpression.h"
#include "library/measures/KivTimeSig.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "library/shapes/KivCustomLineDefinition.h"

namespace {

// Format numbers below this go into the high byte of a key word when an item is put; from here up
// the number is the whole word.
constexpr uint16_t kLowKeyFormats = KivKeyNonStandard::kFirstHighNumber;

// A stored item as a dependent field: its size (the item written into the buffer when there is one).
int32_t ItemField(KivEnigmaData& item, void* buffer, int32_t size) {
  // The size comes back as 32 unsigned bits and is capped before the cast: 0x80000000 would
  // otherwise turn negative as an int32_t.
  return static_cast<int32_t>(
      std::min<uint32_t>(item.GetSerializedItem(buffer, KivDependentBytes(size)), INT32_MAX));
}

// A record's serialized image as a dependent field (LoadAndGetSerialized); 0 when it doesn't load or its
// dependents are missing.
int32_t ImageField(KivEnigmaData& item, void* buffer, int32_t size) {
  const uint32_t room = KivDependentBytes(size);
  // The first call has no buffer and only measures, so a caller can ask for the size before it
  // allocates.
  const uint32_t needed = item.LoadAndGetSerialized(nullptr, 0, 0, nullptr);
  if (needed == 0) return 0;
  // The image is written only when it fits whole. With 10 bytes of room and 40 needed, the buffer
  // stays untouched and the answer is still 40, so the caller has to compare the answer with its
  // room.
  if (buffer != nullptr && room >= needed) item.LoadAndGetSerialized(buffer, room, 0, nullptr);
  return static_cast<int32_t>(std::min<uint32_t>(needed, INT32_MAX));
}

// A stored item resolved in the current document into the number: an equal record or a new one (forced new
// with forceNew). An item that names a record but can't be put answers 0.
uint16_t ResolveItem(KivEnigmaData& target, KivEnigmaData& scratch, const void* data, int32_t size,
                     uint16_t forceNew, uint16_t& number) {
  const uint32_t bytes = KivDependentBytes(size);
  number = target.ResolveTargetRecord(data, bytes, scratch, forceNew, 0);
  // A number of 0 has two readings: the data named no record, which is success, or the record
  // couldn't be put, which is failure. The data itself tells them apart. The number is overwritten
  // in both cases, so callers test the answer before they store it.
  return number != 0 || KivItemNamesNothing(data, bytes) ? 1 : 0;
}

// A serialized image put into the current document, whose number is given out: an equal record of the
// document (compared through the probe, a record of the same class), else a new one, so that pasting the
// same metatools again never makes their items twice.
uint16_t PutImageAsNew(KivEnigmaData& target, KivEnigmaData& probe, const void* data, int32_t size,
                       uint16_t& number) {
  const uint32_t bytes = KivDependentBytes(size);
  // Data that names nothing is a success with number 0, and the caller then stores 0 as its item.
  // It has to be caught before the put, which would otherwise be asked to make a record from it.
  if (KivItemNamesNothing(data, bytes)) {
    number = 0;
    return 1;
  }
  target.ClearData(-1);
  if (!target.PutAndCommitSerialized(data, bytes, 0, 1, 0, &probe, 0, 0xFFFF, 0)) return 0;
  // The number is read back from the target only after the put has succeeded, because the record
  // it ended on is not known before. On failure the caller's number keeps its old value.
  number = target.Cmper1();
  return 1;
}

// Caches an item of the source document with its dependents; numbers 0 and items that don't load: nothing.
uint16_t CacheItem(KivEnigmaData& item, KivEnigmaCache& cache) {
  // Having nothing to cache counts as success, so one metatool with a missing item doesn't stop a
  // larger caching run. 0xFFFF is -1 in 16 bits, the number that empty targets are built with
  // here. Both numbers are ruled out before the load is tried.
  if (item.Cmper1() == 0 || item.Cmper1() == 0xFFFF || !item.Load()) return 1;
  return item.CacheThis(cache, 1, 1);
}

// Whether two items stand for each other: within the cache's own view by number, across documents by
// content (the other one taken from the cache).
uint16_t SameItem(KivEnigmaData& mine, KivEnigmaData& theirs, KivEnigmaCache& cache) {
  return mine.IsSameReference(theirs, cache);
}

}  // namespace

// ---- Articulations ----

uint16_t KivArticulationMetatool::HasValidDependents() {
  // The record holds the number unsigned and the definition takes it signed. The cast keeps the 16
  // bits, so 40000 goes in as -25536 and still names the same record.
  KivArticulationDefinition definition(static_cast<int16_t>(Record().item));
  return definition.Load();
}

uint16_t KivArticulationMetatool::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* tool =
      KivCastOrRaise<KivArticulationMetatool>(other,
                                              "short __cdecl KivArticulationMetatool::IsSame(const class "
                                              "KivEnigmaData &,class KivEnigmaCache &) const");
  if (tool == nullptr) return 0;
  KivArticulationDefinition mine(static_cast<int16_t>(Record().item));
  KivArticulationDefinition theirs(static_cast<int16_t>(tool->Record().item));
  // The two numbers may differ and the metatools still be the same, as the comparison is left to
  // the definitions. A cast that gave null has already answered 0.
  return SameItem(mine, theirs, cache);
}

uint16_t KivArticulationMetatool::CacheDependentStructs(KivEnigmaCache& cache) {
  KivArticulationDefinition definition(static_cast<int16_t>(Record().item));
  return CacheItem(definition, cache);
}

uint16_t KivArticulationMetatool::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                       int16_t forceNew) {
  const auto* tool = KivCastOrRaise<KivArticulationMetatool>(
      source,
      "short __cdecl KivArticulationMetatool::CopyDependentStructs(const class KivEnigmaData &,class "
      "KivEnigmaCache &,const short)");
  if (tool == nullptr) return 0;
  KivArticulationDefinition target(-1);
  KivArticulationDefinition from(static_cast<int16_t>(tool->Record().item));
  uint16_t item = tool->Record().item;
  // The item goes in as the source's number and is replaced by the number the definition has in
  // the target document. The target starts at -1, so it names no record of its own beforehand.
  if (!target.CopyDependentItemId(from, cache, static_cast<uint16_t>(forceNew), &item)) return 0;
  // Stored only once the copy has succeeded; a failed copy leaves this record's number as it was.
  Record().item = item;
  return 1;
}

int32_t KivArticulationMetatool::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                              int32_t size) {
  if (id != kItemDependent) return 0;
  KivArticulationDefinition definition(static_cast<int16_t>(Record().item));
  // The field is a LoadAndGetSerialized image, the form that PutImageAsNew passes on to
  // PutAndCommitSerialized. Writer and reader have to change together, or fields already written
  // can't be put back.
  return ImageField(definition, buffer, size);
}

uint16_t KivArticulationMetatool::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                               int32_t size) {
  if (id != kItemDependent) return 0;
  // Target and probe are two instances because the probe is used for comparing with the document's
  // records while the target holds the data being put.
  KivArticulationDefinition target(-1), probe(-1);
  uint16_t number = 0;
  if (!PutImageAsNew(target, probe, data, size, number)) return 0;
  Record().item = number;
  return 1;
}

uint16_t KivArticulationMetatool::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                                 int32_t size, KivEnigmaCache& cache) {
  if (id != kItemDependent) return 0;
  KivArticulationDefinition definition(static_cast<int16_t>(Record().item));
  // The last argument is fixed at 1 as this field is always written as an image; the kinds that go
  // through ItemField ask UsesSerializedImage() instead.
  return definition.PutDependentToCache(data, KivDependentBytes(size), cache, 1);
}

// ---- Clefs ----

uint16_t KivClefMetatool::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* tool = KivCastOrRaise<KivClefMetatool>(
      other,
      "short __cdecl KivClefMetatool::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (tool == nullptr) return 0;
  // A bare number comparison means something only while both clefs belong to one view. Number 3 in
  // two documents could be two different clefs, so outside the source view an error is raised and
  // no answer is guessed from the numbers.
  if (!cache.IsSourceView()) {
    KivException::Raise(KivAppError("KivClefMetatool::IsSame", "multidoc clef comparison not supported."));
    return 0;
  }
  return Record().item == tool->Record().item ? 1 : 0;
}

// ---- Expressions ----

namespace {

// A shape expression that can be an item: it loads, and a shape it draws comes with the flag.
bool ShapeExpressionLoads(KivShapeExpression& expression) {
  // Load has to come first, as the shape and the flag are read from the loaded record. An
  // expression with shape 0 passes without the flag; one with shape 12 passes only with it.
  return expression.Load() && !(expression.Record().shape != 0 && !expression.IsFlagged());
}

}  // namespace

uint16_t KivExpressionMetatool::HasValidDependents() {
  // The record's second word decides which class the item number belongs to, so changing that word
  // without changing the item makes the metatool point at an unrelated expression.
  if (IsText()) {
    KivTextExpression expression(Record().item);
    return expression.Load();
  }
  KivShapeExpression expression(Record().item);
  return ShapeExpressionLoads(expression) ? 1 : 0;
}

uint16_t KivExpressionMetatool::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* tool =
      KivCastOrRaise<KivExpressionMetatool>(other,
                                            "short __cdecl KivExpressionMetatool::IsSame(const class "
                                            "KivEnigmaData &,class KivEnigmaCache &) const");
  // The kinds are settled before the numbers are used: text expression 7 and shape expression 7
  // are records of different classes and can't stand for each other.
  if (tool == nullptr || IsText() != tool->IsText()) return 0;
  if (IsText()) {
    KivTextExpression mine(Record().item), theirs(tool->Record().item);
    return SameItem(mine, theirs, cache);
  }
  KivShapeExpression mine(Record().item), theirs(tool->Record().item);
  return SameItem(mine, theirs, cache);
}

uint16_t KivExpressionMetatool::CacheDependentStructs(KivEnigmaCache& cache) {
  if (IsText()) {
    KivTextExpression expression(Record().item);
    return CacheItem(expression, cache);
  }
  KivShapeExpression expression(Record().item);
  // CacheItem isn't used here because a shape expression has to pass the flag test as well as
  // load. One that doesn't pass is skipped and still answers 1, like an item that doesn't load.
  if (Record().item == 0 || !ShapeExpressionLoads(expression)) return 1;
  return expression.CacheThis(cache, 1, 1);
}

uint16_t KivExpressionMetatool::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                     int16_t forceNew) {
  const auto* tool = KivCastOrRaise<KivExpressionMetatool>(
      source,
      "short __cdecl KivExpressionMetatool::CopyDependentStructs(const class KivEnigmaData &,class "
      "KivEnigmaCache &,const short)");
  if (tool == nullptr) return 0;
  uint16_t item = tool->Record().item;
  uint16_t copied = 0;
  // The kind is taken from the source, and only the item number is written below. This record's
  // second word must therefore already match the source's, or IsText() would look for the new
  // number in the wrong class.
  if (tool->IsText()) {
    KivTextExpression target, from(item);
    copied = target.CopyDependentItemId(from, cache, static_cast<uint16_t>(forceNew), &item);
  } else {
    KivShapeExpression target, from(item);
    copied = target.CopyDependentItemId(from, cache, static_cast<uint16_t>(forceNew), &item);
  }
  if (!copied) return 0;
  Record().item = item;
  return 1;
}

int32_t KivExpressionMetatool::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                            int32_t size) {
  if (id != kItemDependent) return 0;
  if (IsText()) {
    KivTextExpression expression(Record().item);
    return ItemField(expression, buffer, size);
  }
  KivShapeExpression expression(Record().item);
  return ItemField(expression, buffer, size);
}

uint16_t KivExpressionMetatool::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                             int32_t size) {
  if (id != kItemDependent) return 0;
  uint16_t number = 0;
  uint16_t put = 0;
  // Here the kind comes from this record, so it must be filled in before the field is put. With
  // forceNew at 0 an equal expression of the document is reused; data that names nothing sets the
  // item to 0.
  if (IsText()) {
    KivTextExpression target, scratch;
    put = ResolveItem(target, scratch, data, size, 0, number);
  } else {
    KivShapeExpression target, scratch;
    put = ResolveItem(target, scratch, data, size, 0, number);
  }
  if (!put) return 0;
  Record().item = number;
  return 1;
}

uint16_t KivExpressionMetatool::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                               int32_t size, KivEnigmaCache& cache) {
  if (id != kItemDependent) return 0;
  if (IsText()) {
    KivTextExpression expression(Record().item);
    // The wrapper supplies the class and the number to cache under, the data supplies the content,
    // and the class is asked which form that data has.
    return expression.PutDependentToCache(data, KivDependentBytes(size), cache,
                                          expression.UsesSerializedImage());
  }
  KivShapeExpression expression(Record().item);
  return expression.PutDependentToCache(data, KivDependentBytes(size), cache,
                                        expression.UsesSerializedImage());
}

// ---- Key signatures ----

bool KivKeySigMetatool::IsStandardKey(uint16_t keyWord) {
  // 0x01FD is standard: bits 14 and 15 are clear, the mode is 1 and the low byte is -3. 0x0203 has
  // mode 2 and 0x4001 has bit 14 set, so both name a format.
  return (keyWord & 0xC000) == 0 && (keyWord >> 8) <= 1;
}

uint16_t KivKeySigMetatool::KeyFormatOf(uint16_t keyWord) {
  if (IsStandardKey(keyWord)) return 0;
  // 0x0503 names format 5 and 0x4003 names format 0x4003. The two ranges can't meet, as modes end
  // at 63 and whole words start at 0x4000.
  return (keyWord & 0xC000) != 0 ? keyWord : static_cast<uint16_t>(keyWord >> 8);
}

uint16_t KivKeySigMetatool::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* tool = KivCastOrRaise<KivKeySigMetatool>(
      other,
      "short __cdecl KivKeySigMetatool::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (tool == nullptr) return 0;
  const auto* mine = reinterpret_cast<const uint8_t*>(&Record());
  const auto* theirs = reinterpret_cast<const uint8_t*>(&tool->Record());
  // The first two bytes are the key word, which is compared by its own rules below. Everything
  // after them must match byte for byte, whatever the key.
  if (std::memcmp(mine + 2, theirs + 2, sizeof(EDTMetatoolStandard) - 2) != 0) return 0;
  const uint16_t a = Record().item;
  const uint16_t b = tool->Record().item;
  if (IsStandardKey(a) != IsStandardKey(b)) return 0;
  // A standard key word means the same key in every document, so the words are compared directly.
  // Nonstandard words are compared this way only in the source view, where a format number can
  // name just one format.
  if (IsStandardKey(a) || cache.IsSourceView()) return a == b ? 1 : 0;
  KivKeyNonStandard own(static_cast<int16_t>(KeyFormatOf(a)));
  KivKeyNonStandard source(static_cast<int16_t>(KeyFormatOf(b)));
  return own.IsSameAsSource(source, cache);
}

int32_t KivKeySigMetatool::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  if (id != kItemDependent) return 0;
  // A standard key gives format number 0, so the field is still answered, by a wrapper that names
  // no format.
  KivKeyNonStandard format(static_cast<int16_t>(KeyFormatOf(Record().item)));
  return ItemField(format, buffer, size);
}

uint16_t KivKeySigMetatool::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                         int32_t size) {
  if (id != kItemDependent) return 0;
  const uint16_t word = Record().item;
  // Returns before the data is looked at: a standard key needs no format, and its word must not be
  // changed by whatever the field holds.
  if (IsStandardKey(word)) return 1;
  KivKeyNonStandard target(-1), scratch(-1);
  uint16_t number = 0;
  if (!ResolveItem(target, scratch, data, size, 0, number)) return 0;
  if (number == 0) return 1;  // the image named no format: the word stays
  // With number 7, word 0x0503 becomes 0x0703: the mode is replaced and the low byte, 3 sharps, is
  // kept. Number 0x4002 replaces the whole word, as such a number has no room beside a low byte of
  // its own.
  Record().item = number < kLowKeyFormats ? static_cast<uint16_t>(number << 8 | (word & 0x00FF)) : number;
  return 1;
}

uint16_t KivKeySigMetatool::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                           int32_t size, KivEnigmaCache& cache) {
  if (id != kItemDependent) return 0;
  KivKeyNonStandard format(static_cast<int16_t>(KeyFormatOf(Record().item)));
  return format.PutDependentToCache(data, KivDependentBytes(size), cache, format.UsesSerializedImage());
}

// ---- Smart shapes ----

bool KivSmartShapeMetatool::IsCustomType(uint16_t type) {
  // For any other type the record's second word means nothing, so code should go through
  // CustomLine() or test the type before it uses that word.
  return type == 15 || type == 16 || type == 18 || type == 19;
}

uint16_t KivSmartShapeMetatool::HasValidDependents() {
  // A type without a custom line depends on no record and is valid as it stands.
  if (!IsCustomType(Record().item)) return 1;
  KivCustomLineDefinition line(static_cast<int16_t>(Record().detail));
  return line.Load();
}

uint16_t KivSmartShapeMetatool::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* tool =
      KivCastOrRaise<KivSmartShapeMetatool>(other,
                                            "short __cdecl KivSmartShapeMetatool::IsSame(const class "
                                            "KivEnigmaData &,class KivEnigmaCache &) const");
  if (tool == nullptr || Record().item != tool->Record().item) return 0;
  // CustomLine() answers 0 for types that draw none, so a leftover second word doesn't count: two
  // metatools of type 3 with 9 and 0 there are the same. For custom types, one with a line and one
  // without differ, and only two real lines get as far as the comparison by content.
  if ((CustomLine() != 0) != (tool->CustomLine() != 0)) return 0;
  if (CustomLine() == 0) return 1;
  KivCustomLineDefinition mine(static_cast<int16_t>(CustomLine()));
  KivCustomLineDefinition theirs(static_cast<int16_t>(tool->CustomLine()));
  return SameItem(mine, theirs, cache);
}

int32_t KivSmartShapeMetatool::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                            int32_t size) {
  if (id != kItemDependent) return 0;
  KivCustomLineDefinition line(static_cast<int16_t>(CustomLine()));
  return ItemField(line, buffer, size);
}

uint16_t KivSmartShapeMetatool::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                             int32_t size) {
  if (id != kItemDependent) return 0;
  // The second word is cleared whatever the data says, so a line number from the source document
  // can't linger in a type that has no use for it.
  if (!IsCustomType(Record().item)) {
    Record().detail = 0;
    return 1;
  }
  KivCustomLineDefinition target(-1), scratch(-1);
  uint16_t number = 0;
  if (!ResolveItem(target, scratch, data, size, 0, number)) return 0;
  Record().detail = number;
  return 1;
}

uint16_t KivSmartShapeMetatool::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                               int32_t size, KivEnigmaCache& cache) {
  if (id != kItemDependent) return 0;
  KivCustomLineDefinition line(static_cast<int16_t>(CustomLine()));
  return line.PutDependentToCache(data, KivDependentBytes(size), cache, line.UsesSerializedImage());
}

// ---- Staff styles ----

uint16_t KivStaffStyleMetatool::HasValidDependents() {
  KivStaffStyle style(Record().item);
  // The override test reads the loaded record, so it must follow a successful load.
  return style.Load() && !style.OverridesEverything() ? 1 : 0;
}

uint16_t KivStaffStyleMetatool::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* tool =
      KivCastOrRaise<KivStaffStyleMetatool>(other,
                                            "short __cdecl KivStaffStyleMetatool::IsSame(const class "
                                            "KivEnigmaData &,class KivEnigmaCache &) const");
  if (tool == nullptr) return 0;
  KivStaffStyle mine(Record().item), theirs(tool->Record().item);
  return SameItem(mine, theirs, cache);
}

uint16_t KivStaffStyleMetatool::CacheDependentStructs(KivEnigmaCache& cache) {
  KivStaffStyle style(Record().item);
  return CacheItem(style, cache);
}

uint16_t KivStaffStyleMetatool::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                     int16_t forceNew) {
  const auto* tool = KivCastOrRaise<KivStaffStyleMetatool>(
      source,
      "short __cdecl KivStaffStyleMetatool::CopyDependentStructs(const class KivEnigmaData &,class "
      "KivEnigmaCache &,const short)");
  if (tool == nullptr) return 0;
  KivStaffStyle target, from(tool->Record().item);
  target.ClearData(0);
  uint16_t item = tool->Record().item;
  // The same order as for articulations: the number is handed in, exchanged by the copy, and
  // stored in the record only on success.
  if (!target.CopyDependentItemId(from, cache, static_cast<uint16_t>(forceNew), &item)) return 0;
  Record().item = item;
  return 1;
}

int32_t KivStaffStyleMetatool::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                            int32_t size) {
  if (id != kItemDependent) return 0;
  KivStaffStyle style(Record().item);
  return ImageField(style, buffer, size);
}

uint16_t KivStaffStyleMetatool::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                             int32_t size) {
  if (id != kItemDependent) return 0;
  KivStaffStyle target, probe;
  uint16_t number = 0;
  // Staff styles travel as images like articulation definitions, so they share PutImageAsNew, and
  // an equal style in the document is taken before a new one is made.
  if (!PutImageAsNew(target, probe, data, size, number)) return 0;
  Record().item = number;
  return 1;
}

uint16_t KivStaffStyleMetatool::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                               int32_t size, KivEnigmaCache& cache) {
  if (id != kItemDependent) return 0;
  KivStaffStyle style(Record().item);
  return style.PutDependentToCache(data, KivDependentBytes(size), cache, 1);
}

// ---- Time signatures ----

namespace {

// A time signature's side: 0 the numerator (beats), 1 the denominator (duration).
constexpr uint16_t kSideFlag[2] = {KivTimeSig::kCompositeBeats, KivTimeSig::kCompositeDuration};

// The list of a composite side, in the current document.
std::unique_ptr<KivEnigmaData> SideList(int side, uint16_t id) {
  // Both list classes come back as the base class, so callers run the same steps for either side.
  // The allocation doesn't throw; callers have to test for null.
  if (side == 0) return std::unique_ptr<KivEnigmaData>(new (std::nothrow) KivTimeAltNumerator(id));
  return std::unique_ptr<KivEnigmaData>(new (std::nothrow) KivTimeAltDenominator(id));
}

// Whether two time signatures of two documents are the same signature: both plain, as KivTimeSig compares
// them; else composite on the same sides with lists of the same elements, and equal values on plain sides.
bool SameSignatureAcross(const EDTTimeSignature& a, uint16_t aDocument, const EDTTimeSignature& b,
                         uint16_t bDocument) {
  const uint16_t composite = KivTimeSig::kCompositeBeats | KivTimeSig::kCompositeDuration;
  if ((a.flags & composite) == 0 && (b.flags & composite) == 0)
    return KivTimeSig{a.beats, a.beatDuration, a.flags}.IsSame(KivTimeSig{b.beats, b.beatDuration, b.flags});
  // A composite side never equals a plain one, even if the stored values agree, because one value
  // is a list number and the other a plain value. After this test both signatures have the same
  // composite sides, so checking the flags of the first is enough.
  if ((a.flags & composite) != (b.flags & composite)) return false;
  const uint16_t values[2][2] = {{a.beats, a.beatDuration}, {b.beats, b.beatDuration}};
  for (int side = 0; side < 2; ++side) {
    // Plain sides are compared by value. A composite side holds a list number that is good only in
    // its own document, so list 3 here and list 8 there can still match once their contents are
    // loaded.
    if (!(a.flags & kSideFlag[side])) {
      if (values[0][side] != values[1][side]) return false;
      continue;
    }
    const std::unique_ptr<KivEnigmaData> first = SideList(side, values[0][side]);
    const std::unique_ptr<KivEnigmaData> second = SideList(side, values[1][side]);
    if (!first || !second) return false;
    {
      // Each list has to be loaded with its own document current. The braces end the first switch
      // before the second one starts; without them both loads could look in the wrong place. A
      // list that doesn't load makes the signatures differ.
      KivCurrentDocument in(aDocument);
      if (!first->Load()) return false;
    }
    {
      KivCurrentDocument in(bDocument);
      if (!second->Load()) return false;
    }
    KivEnigmaCache none(aDocument, 0, 0);
    if (!first->IsSame(*second, none)) return false;
  }
  return true;
}

}  // namespace

// Gives a copy, so a change to it reaches the record only through SetSignature. The index isn't
// checked and must be 0 or 1. The word order of beats, duration and flags has to match in both
// methods.
EDTTimeSignature KivTimeSigMetatool::Signature(int which) const {
  const uint16_t* words = Record().signatures[which];
  return EDTTimeSignature{words[0], words[1], words[2]};
}

void KivTimeSigMetatool::SetSignature(int which, const EDTTimeSignature& sig) {
  uint16_t* words = Record().signatures[which];
  words[0] = sig.beats;
  words[1] = sig.beatDuration;
  words[2] = sig.flags;
}

uint16_t KivTimeSigMetatool::Delete() {
  constexpr const char* kContext = "KivTimeSigMetatool::Delete";
  // The signatures are copied out before anything is deleted, since the list numbers are still
  // needed when the record that held them is gone.
  EDTTimeSignature sigs[kSignatures] = {Signature(0), Signature(1)};
  // The record and the lists it names as one: a refused delete brings back what went before it.
  KivRecordUndo undo;
  if (!undo.Delete(*this, kContext)) return 0;
  for (EDTTimeSignature& sig : sigs)
    if (!TimeSpecDeleteLists(sig, undo, kContext)) {
      // A failure at the second signature has to bring back the record and the first signature's
      // lists too, otherwise a live record would name lists that no longer exist.
      undo.Undo();
      return 0;
    }
  // The object is reset only when every delete has gone through, so after a failure it still holds
  // the signatures it had.
  Reset(-1);
  return 1;
}

uint16_t KivTimeSigMetatool::HasValidDependents() {
  return TimeSpecListsLoad(Signature(0)) && TimeSpecListsLoad(Signature(1)) ? 1 : 0;
}

uint16_t KivTimeSigMetatool::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* tool = KivCastOrRaise<KivTimeSigMetatool>(
      other,
      "short __cdecl KivTimeSigMetatool::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (tool == nullptr) return 0;
  // Signatures are matched by position: 3/4 then 4/4 is not the same as 4/4 then 3/4, and the
  // first unequal pair ends the comparison.
  for (int which = 0; which < kSignatures; ++which) {
    const EDTTimeSignature a = Signature(which);
    const EDTTimeSignature b = tool->Signature(which);
    const bool same = cache.IsSourceView() ? KivTimeSig{a.beats, a.beatDuration, a.flags}.IsSame(
                                                 KivTimeSig{b.beats, b.beatDuration, b.flags})
                                           : SameSignatureAcross(a, DocumentId(), b, tool->DocumentId());
    if (!same) return 0;
  }
  return 1;
}

int32_t KivTimeSigMetatool::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  // The bounds keep the index worked out below at 0 or 1; field 6 would give 2 and read past the
  // second signature.
  if (id < kItemDependent || id > kLastListDependent) return 0;
  // Fields run numerator, denominator, then the next signature. Field 3 gives 1 / 2 = 0 and 1 % 2
  // = 1, the first denominator; field 4 gives 2 / 2 = 1 and 2 % 2 = 0, the second numerator.
  const int which = (id - kItemDependent) / 2;
  const int side = (id - kItemDependent) % 2;
  const EDTTimeSignature sig = Signature(which);
  // On a plain side the value is a count or a duration, not a list number. Without the flag test a
  // signature of 4 beats would write out list 4; with 0 the field names no list.
  const uint16_t list = (sig.flags & kSideFlag[side]) ? (side == 0 ? sig.beats : sig.beatDuration) : 0;
  const std::unique_ptr<KivEnigmaData> record = SideList(side, list);
  if (!record) return 0;
  return ItemField(*record, buffer, size);
}

uint16_t KivTimeSigMetatool::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                          int32_t size) {
  if (id < kItemDependent || id > kLastListDependent) return 0;
  const int which = (id - kItemDependent) / 2;
  const int side = (id - kItemDependent) % 2;
  EDTTimeSignature sig = Signature(which);
  // A plain side keeps its value: the field for it is accepted and its data ignored.
  if (!(sig.flags & kSideFlag[side])) return 1;
  const std::unique_ptr<KivEnigmaData> target = SideList(side, 0);
  const std::unique_ptr<KivEnigmaData> scratch = SideList(side, 0);
  if (!target || !scratch) return 0;
  target->ClearData(-1);
  uint16_t number = 0;
  // forceNew is 1 here, where expressions, key formats and custom lines pass 0. Delete removes the
  // lists a record names, so a list reused from another record would vanish from that one as well.
  if (!ResolveItem(*target, *scratch, data, size, 1, number)) return 0;
  (side == 0 ? sig.beats : sig.beatDuration) = number;
  // Writes the changed copy back. Only one side's number is new; the other side and the flags go
  // back as they were, so the four fields can be put one after another.
  SetSignature(which, sig);
  return 1;
}

uint16_t KivTimeSigMetatool::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                            int32_t size, KivEnigmaCache& cache) {
  if (id < kItemDependent || id > kLastListDependent) return 0;
  const int which = (id - kItemDependent) / 2;
  const int side = (id - kItemDependent) % 2;
  const EDTTimeSignature sig = Signature(which);
  const uint16_t list = side == 0 ? sig.beats : sig.beatDuration;
  const std::unique_ptr<KivEnigmaData> record = SideList(side, list);
  if (!record) return 0;
  return record->PutDependentToCache(data, KivDependentBytes(size), cache, record->UsesSerializedImage());
}
