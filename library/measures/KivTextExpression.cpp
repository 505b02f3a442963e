/*
 * Keeps a text expression definition together with two companions, its text block and its
 * enclosure, through load, commit, delete, copy and compare. The record names the text block by
 * number, while the enclosure shares the expression's own number. A load therefore reads the
 * record before its companions, and a commit writes the text block, then the record, then the
 * enclosure. The category is only referred to by number and handled through KivMarkingCategory.
 * For transfer, the dependents are read, put and cached as separate items chosen by id.
 */
#include "library/measures/KivTextExpression.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivExpressionDefinitions.h"
#include "library/measures/KivMarkingCategory.h"

namespace {

constexpr const char* kCompareContext =
    "short __cdecl KivTextExpression::Compare(const class KivEnigmaData &,class KivEnigmaCache &,const "
    "short) "
    "const";
// Ids 2 and 4 carry no data here: they read out as one zero byte and are ignored when put. Caching
// id 4 still has an effect, as it caches the definition itself.
constexpr int16_t kEmptyDependent2 = 2;
constexpr int16_t kEmptyDependent4 = 4;
// Below this a stored text block image holds no text block.
constexpr int32_t kSmallestTextImage = 12;

// An empty dependent structure: one zero byte.
int32_t Empty(void* buffer, int32_t size) {
  if (buffer != nullptr && size >= 1) *static_cast<uint8_t*>(buffer) = 0;
  // The answer is the size of the item, also when there was no buffer to write to.
  return 1;
}

// A negative size becomes 0; converted directly, -1 would turn into 4294967295.
uint32_t ImageSize(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

}  // namespace

// The enclosure can take the expression's number at once, but the text block's number is known
// only after the record is loaded or the text committed.
KivTextExpression::KivTextExpression(uint16_t number)
    : KivEnigmaVarLenTemplate<EDTTextExpression2012, 38>(kTag, static_cast<int16_t>(number), -1),
      text_(KivRawText::kTextBlockTag, -1, 0),
      enclosure_(static_cast<int16_t>(number)) {
  Reset(0);
}

// With missing or short data this answers a freshly zeroed none_, so reads give 0 and writes are
// lost at the next call. Otherwise the reference points into the record's buffer and must be
// fetched again after the data is resized or replaced.
EDTTextExpression2012& KivTextExpression::Fixed() {
  if (Data() == nullptr || Size() < kFixedBytes) {
    none_ = {};
    return none_;
  }
  return *static_cast<EDTTextExpression2012*>(Data());
}

const EDTTextExpression2012& KivTextExpression::Fixed() const {
  // The cast is needed because the path for short data writes to none_.
  return const_cast<KivTextExpression*>(this)->Fixed();
}

std::u16string KivTextExpression::Description() const {
  std::u16string text;
  const auto* bytes = static_cast<const uint8_t*>(Data());
  // The description follows the fixed part as 16-bit units, low byte first, and ends at a zero
  // unit or at the end of the data. Testing at + 1 keeps both bytes of a unit inside the buffer,
  // so an odd last byte is ignored.
  for (uint64_t at = kFixedBytes; bytes != nullptr && at + 1 < Size(); at += 2) {
    const auto unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

uint16_t KivTextExpression::SetDescription(const std::u16string& description) {
  // One unit more than the text for the terminator: "ab" takes 6 bytes after the fixed part.
  const uint64_t size = kFixedBytes + 2 * (description.size() + 1);
  if (!SetSize(size)) return 0;
  auto* bytes = static_cast<uint8_t*>(Data());
  // Clears by the size the record really has, so that bytes beyond the text are zero even if the
  // buffer came out larger than asked.
  std::memset(bytes + kFixedBytes, 0, Size() - kFixedBytes);
  std::memcpy(bytes + kFixedBytes, description.data(), 2 * description.size());
  return 1;
}

void KivTextExpression::Clear() {
  KivEnigmaVarLenTemplate<EDTTextExpression2012, 38>::Clear();
  // Without this test Fixed() would answer none_, and the two defaults would go nowhere.
  if (Data() == nullptr || Size() < kFixedBytes) return;
  Fixed().placement = 3;
  Fixed().position24 = 2;
}

void KivTextExpression::Reset(int16_t inci) {
  KivEnigmaVarLenTemplate<EDTTextExpression2012, 38>::Reset(inci);
  Clear();
  // An expression without a number can have no stored companions, so theirs are taken off too.
  // This comes before their resets, since KivText::Reset chooses its path by the number.
  if (Cmper1() == kNone) {
    text_.SetCmper1(-1);
    enclosure_.SetCmper1(-1);
  }
  text_.Reset(0);
  enclosure_.Reset(0);
}

void KivTextExpression::SetCategoryID(uint16_t id) {
  uint16_t& word = Fixed().category;
  // An id of 0 clears the whole word, with the bits beside the number. Another id replaces only
  // the number bits, and parts of it outside the mask are dropped.
  word = id == 0
             ? 0
             : static_cast<uint16_t>((word & ~kExpressionCategoryNumber) | (id & kExpressionCategoryNumber));
}

bool KivTextExpression::ReferenceInUse() const {
  return (Fixed().flags & kExpressionReferenceInUse) && Fixed().reference != 0;
}

uint16_t KivTextExpression::LoadCompanions(KivEnigmaCache* cache) {
  const uint16_t block = Fixed().textBlock;
  // A block number of 0 means no text, which is no failure. A text block that is named but doesn't
  // load makes the whole load fail.
  if (block != 0) {
    text_.SetCmper1(static_cast<int16_t>(block));
    text_.Reset(0);
    if (!(cache ? text_.LoadFromCache(*cache, nullptr, nullptr) : text_.Load())) return 0;
  }
  if (!HasEnclosure()) return 1;
  enclosure_.SetCmper1(static_cast<int16_t>(Cmper1()));
  enclosure_.Reset(0);
  return cache ? enclosure_.LoadFromCache(*cache, nullptr, nullptr) : enclosure_.Load();
}

uint16_t KivTextExpression::Load() {
  // Must be taken before the base load, which sets the mark. Loading an already loaded definition
  // leaves text_ and enclosure_ alone, so changes held in them are not overwritten.
  const bool fresh = !IsLoaded();
  if (!KivEnigmaVarLen::Load()) return 0;
  return fresh ? LoadCompanions(nullptr) : 1;
}

uint16_t KivTextExpression::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey,
                                          uint16_t* hasTarget) {
  if (!KivEnigmaVarLen::LoadFromCache(cache, targetKey, hasTarget)) return 0;
  return LoadCompanions(&cache);
}

uint16_t KivTextExpression::Commit() {
  constexpr const char* kContext = "KivTextExpression::Commit";
  // The text block, the record and the enclosure as one: a refused write takes back those before it, and
  // the wrapper (with its text and enclosure) is as before the commit.
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) -> uint16_t {
    if (!text_.Text().empty()) {
      if (!text_.CommitKept(undo)) return 0;
      // The text block goes first because the record has to name it, and a new block has its
      // number only after its commit.
      Fixed().textBlock = text_.Cmper1();
    } else {
      Fixed().textBlock = 0;
    }
    // The enclosure bit is noted before the write and put back after it, so whether the enclosure
    // gets written doesn't depend on what the write leaves in the held flags.
    const uint16_t flags = Fixed().flags;
    if (!undo.Commit(*this, kContext)) return 0;
    if (flags & kExpressionEnclosure) Fixed().flags |= kExpressionEnclosure;
    if (!HasEnclosure()) return 1;
    // A new expression may get its number only from the commit above, so the enclosure is numbered
    // after it.
    enclosure_.SetCmper1(static_cast<int16_t>(Cmper1()));
    return undo.Commit(enclosure_, kContext);
  });
}

uint16_t KivTextExpression::CommitNew() {
  if (IsLoaded()) return Commit();
  if (Commit()) return 1;
  // A new definition that could not be stored gives up its number and contents, so the wrapper
  // doesn't pass for a stored one.
  SetCmper1(static_cast<int16_t>(kNone));
  Reset(0);
  return 0;
}

uint16_t KivTextExpression::Create() {
  if (checkCategoryOnCreate_) {
    const uint16_t number = CategoryNumber();
    if (number != 0) {
      KivMarkingCategory category(static_cast<int16_t>(number));
      if (category.Load())
        category.CheckExpressionCategoryFlags(*this);
      else
        SetCategoryID(0);
    }
    // A word with number 0 can still hold other bits, such as those that take font and position
    // from the category. Without a category they have no meaning, so the whole word is cleared.
    if (CategoryNumber() == 0) Fixed().category = 0;
  }
  return KivEnigmaData::Create();
}

uint16_t KivTextExpression::Delete() {
  constexpr const char* kContext = "KivTextExpression::Delete";
  KivTextExpression next(static_cast<uint16_t>(Cmper1() + 1));
  if (!KivDefinitionMayBeDeleted(next, "short __cdecl KivTextExpression::Delete(void)")) return 0;
  // The record first (a refusal changes nothing), then the enclosure and the text block it names; a refused
  // delete of one of those brings back what went before it.
  KivRecordUndo undo;
  // Nothing has been written when this is refused, so no undo is needed; the later refusals go
  // through fail, which takes back the earlier deletes.
  if (!undo.Delete(*this, kContext)) return 0;
  const auto fail = [&undo] {
    undo.Undo();
    return uint16_t{0};
  };
  if (HasEnclosure()) {
    enclosure_.SetCmper1(static_cast<int16_t>(Cmper1()));
    // An enclosure that is flagged but not stored is no obstacle: the delete stops only when the
    // load left an error pending.
    if (!enclosure_.IsLoaded() && !enclosure_.LoadOrRaiseIfStored(kContext) && KivException::IsPending())
      return fail();
    if (enclosure_.IsLoaded() && !undo.Delete(enclosure_, kContext)) return fail();
  }
  // DeleteKept doesn't take anything back itself, so its refusal is undone here together with the
  // deletes before it.
  if (text_.IsLoaded() && !text_.DeleteKept(undo)) return fail();
  Reset(-1);
  return 1;
}

uint16_t KivTextExpression::CopyAttributes(const KivEnigmaData& other) {
  const auto* source = KivCastOrRaise<KivTextExpression>(
      other, "short __cdecl KivTextExpression::CopyAttributes(const class KivEnigmaData &)");
  if (source == nullptr) return 0;
  // SetData replaces the whole record, so this definition's own block number is kept aside. The
  // text is then copied into its own block instead of sharing the source's.
  const uint16_t block = Fixed().textBlock;
  SetData(source->Data(), source->DataSizeRaw());
  Fixed().textBlock = block;
  if (!text_.CopyAttributes(source->text_)) return 0;
  if (!HasEnclosure()) return 1;
  return enclosure_.CopyAttributes(source->enclosure_);
}

uint16_t KivTextExpression::Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const {
  const auto* theirs = KivCastOrRaise<KivTextExpression>(other, kCompareContext);
  if (theirs == nullptr) return 0;
  const EDTTextExpression2012& a = Fixed();
  const EDTTextExpression2012& b = theirs->Fixed();
  // The exact tests come on top of the loose ones, which run in both cases: placement, category
  // and plain text.
  if (exact) {
    if (DataSizeRaw() != theirs->DataSizeRaw() || !text_.SameFontAndText(theirs->text_)) return 0;
    if (ReferenceInUse() != theirs->ReferenceInUse()) return 0;
    // Document-local references differ across documents and parts.
    if (a.reference != b.reference && (cache.IsSourceView() || !ReferenceInUse())) return 0;
    if (HasEnclosure() && !enclosure_.IsSame(theirs->enclosure_, cache)) return 0;
    if (Description() != theirs->Description()) return 0;
  }
  if (a.placement != b.placement) return 0;
  if (!KivMarkingCategory::SameNumbered(CategoryNumber(), theirs->CategoryNumber(), cache)) return 0;
  return text_.SamePlainText(theirs->text_);
}

uint16_t KivTextExpression::CacheDependentStructs(KivEnigmaCache& cache) {
  // A companion that isn't loaded is passed over, not treated as a failure.
  if (text_.IsLoaded() && !text_.CacheThis(cache, 1, 1)) return 0;
  if (HasEnclosure() && enclosure_.IsLoaded() && !enclosure_.CacheThis(cache, 1, 1)) return 0;
  return KivMarkingCategory::CacheNumbered(CategoryNumber(), cache);
}

uint16_t KivTextExpression::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                 int16_t forceNew) {
  const auto* definition = KivCastOrRaise<KivTextExpression>(
      source,
      "short __cdecl KivTextExpression::CopyDependentStructs(const class KivEnigmaData &,class "
      "KivEnigmaCache &,const short)");
  if (definition == nullptr) return 0;
  // CopyNumbered answers the category's number in this document through id. SetCategoryID then
  // changes only the number bits, unless that number is 0.
  uint16_t id = CategoryNumber();
  if (!KivMarkingCategory::CopyNumbered(definition->CategoryNumber(), cache, id)) return 0;
  SetCategoryID(id);
  // The text block's frame shape is a record of the source's document too.
  return text_.Text().empty() ? 1 : text_.CopyDependentStructs(definition->text_, cache, forceNew);
}

int32_t KivTextExpression::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  switch (id) {
    case kEmptyDependent2:
    case kEmptyDependent4:
      return Empty(buffer, size);
    case kEnclosureDependent: {
      if (!HasEnclosure()) return Empty(buffer, size);
      const auto bytes = static_cast<int32_t>(enclosure_.DataSizeRaw());
      // Copies no more than the buffer takes but answers the full size, so a caller can ask with a
      // null buffer first.
      if (buffer != nullptr) enclosure_.GetData(buffer, ImageSize(std::min(size, bytes)));
      return bytes;
    }
    case kCategoryDependent:
      return KivMarkingCategory::NumberedItem(CategoryNumber(), buffer, size);
    case kTextDependent: {
      if (text_.Text().empty()) return Empty(buffer, size);
      const uint32_t bytes = SerializedSize(text_);
      if (buffer != nullptr && !GetSerialized(text_, buffer, ImageSize(size), 0)) {
        KivException::Raise(KivAppError("KivTextExpression::GetSerializedDependentStruct",
                                        "GetSerialized failed for text block."));
        return 0;
      }
      // The size is unsigned but the answer is signed, so it is capped at INT32_MAX.
      return static_cast<int32_t>(std::min<uint32_t>(bytes, INT32_MAX));
    }
    default:
      return 0;
  }
}

uint16_t KivTextExpression::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                         int32_t size) {
  switch (id) {
    case kEmptyDependent2:
    case kEmptyDependent4:
      return 1;
    case kEnclosureDependent:
      // Whether there is an enclosure is read from the definition itself, so its record has to be
      // in place before this item is put. Without an enclosure the item is ignored and counts as
      // done.
      if (HasEnclosure()) enclosure_.SetData(data, ImageSize(size));
      return 1;
    case kCategoryDependent: {
      // A definition put only to be compared (a scratch) looks for its category and makes none; one that is
      // put to be written has its category, or isn't put.
      const uint16_t category = KivMarkingCategory::ResolveItem(data, size, Scratch(), CategoryNumber());
      // Refuses an item that names a category when none was found for it. An item that names
      // nothing is accepted and clears the category.
      if (category == 0 && !Scratch() && !KivItemNamesNothing(data, KivDependentBytes(size))) return 0;
      SetCategoryID(category);
      return 1;
    }
    case kTextDependent:
      // An expression without text is sent as a single zero byte, which is below 12 and so empties
      // the text here.
      if (size < kSmallestTextImage) {
        text_.RawText().ClearText();
        return 1;
      }
      return PutSerialized(text_, data, ImageSize(size));
    default:
      return 0;
  }
}

uint16_t KivTextExpression::CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                                           int32_t size, KivEnigmaCache& cache) {
  switch (id) {
    case kEmptyDependent2:
      return 1;
    case kEnclosureDependent:
      if (!HasEnclosure()) return 1;
      enclosure_.SetCmper1(static_cast<int16_t>(Cmper1()));
      return enclosure_.PutDependentToCache(data, ImageSize(size), cache, 0);
    case kEmptyDependent4:
      PutSerializedDependentStruct(id, version, data, size);
      return CacheThis(cache, 0, 0);
    case kCategoryDependent:
      return KivMarkingCategory::CacheItem(CategoryNumber(), data, size, cache);
    case kTextDependent: {
      // The definition put this way is a probe compared with those of a document by its text: it holds the
      // text itself too.
      if (!PutSerializedDependentStruct(id, version, data, size)) return 0;
      // The image is cached under the block number in the record, through a wrapper of its own,
      // because putting the item gave text_ the contents but not that number.
      KivText text(KivRawText::kTextBlockTag, static_cast<int16_t>(Fixed().textBlock));
      return text.PutDependentToCache(data, ImageSize(size), cache, text.UsesSerializedImage());
    }
    default:
      return 0;
  }
}

void KivTextExpression::InitForCategory(const KivMarkingCategory& category) {
  SetCmper1(static_cast<int16_t>(kNone));
  Reset(0);
  // The size comes before any use of Fixed(), which would otherwise answer none_ and lose the
  // values.
  SetSize(kFixedBytes);
  SetCategoryID(static_cast<uint16_t>(category.Cmper1()));
  EDTTextExpression2012& fixed = Fixed();
  // Set after SetCategoryID, which would clear these bits again for an id of 0.
  fixed.category |= kExpressionFontFromCategory | kExpressionPositionFromCategory;
  // The category's position words, in the order the category keeps them.
  const int16_t* positions = category.Record().positions;
  // The order is not that of the field numbers: the fifth value goes to position32 and the sixth
  // to position30.
  fixed.justification = static_cast<uint16_t>(positions[0]);
  fixed.placement = positions[1];
  fixed.position16 = positions[2];
  fixed.position24 = positions[3];
  fixed.position32 = positions[4];
  fixed.position30 = positions[5];
}

uint16_t KivTextExpression::FindIdenticalInCategory(uint16_t anyUncategorised) {
  const uint16_t category = CategoryNumber();
  if (category == 0) {
    // Without a category there is no group to search, so the answer is kNone unless the caller
    // accepts a match from the whole document.
    if (!anyUncategorised) return kNone;
    KivTextExpression match;
    return match.FindMatchingRecordInDocument(*this, 0) ? static_cast<uint16_t>(match.Cmper1()) : kNone;
  }
  KivTextExpression other(0);
  // Reads records without their companions and loads text and enclosure only for those of the
  // right category, which spares most of the loading. The first match in record order is the
  // answer; candidates whose companions don't load are passed over.
  while (other.LoadNextRecordOnly()) {
    if (other.CategoryNumber() != category || !other.LoadTextAndEnclosure()) continue;
    KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), 0, 0);
    if (Compare(other, cache, 0)) return static_cast<uint16_t>(other.Cmper1());
  }
  return kNone;
}
