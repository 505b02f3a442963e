// A text block's record protocol: its raw text and frame shape taken along.
#include "library/measures/KivText.h"

#include <cstring>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivShape.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

namespace {

// A number of 0 becomes kNone, so it stands for no block; other numbers pass unchanged, and -1
// already has the same 16 bits as kNone (65535).
int16_t NumberOrNone(int16_t number) {
  return number == 0 ? static_cast<int16_t>(KivText::kNone) : number;
}

// The high half is shifted as unsigned, so a set top bit cannot overflow a signed shift. High 1
// and low 2 give 65538; a high half of 0x8000 or more reads as negative.
int32_t Extent(const EDTTextBlock25_4& record) {
  return static_cast<int32_t>(static_cast<uint32_t>(record.extentHigh) << 16 | record.extentLow);
}

}  // namespace

// The raw text starts without a number, because only the loaded record tells which one belongs to
// the block. The answer of Load is dropped here, so a caller that asks for loading has to test
// IsLoaded afterwards.
KivText::KivText(uint32_t rawTextTag, int16_t number, uint16_t load)
    : KivTextBase(NumberOrNone(number), 0), rawText_(rawTextTag, KivRawText::kNone) {
  Reset(0);
  if (load && Cmper1() != kNone) Load();
}

KivText::KivText(const char16_t* text) : KivText(KivRawText::kTextBlockTag, -1, 0) {
  if (text != nullptr && text[0] != 0)
    rawText_.SetText(text);
  else
    rawText_.ClearText();
}

void KivText::Reset(int16_t inci) {
  KivTextBase::Reset(inci);
  if (Cmper1() != kNone)
    rawText_.Reset(0);
  else
    rawText_.ClearData(0);
  // The record keeps only the low 16 bits of the tag. TakeRawTextTag goes the other way through
  // TagFor once a record has been read.
  Record().rawTextTag = static_cast<uint16_t>(rawText_.Tag());
}

// Judges by the number in the record alone: text put into rawText_ but not yet committed still
// counts as empty. 0 and 65535 both mean no text.
uint16_t KivText::IsEmpty() const {
  return Record().rawText == 0 || Record().rawText == kNone ? 1 : 0;
}

void KivText::TakeRawTextTag() {
  rawText_.SetTag(KivRawText::TagFor(Record().rawTextTag));
}

// The raw text's tag must be set before this runs, as the load goes by tag and number together.
void KivText::LoadRawText(KivEnigmaCache* cache) {
  if (Record().rawText == 0) return;
  rawText_.SetCmper1(static_cast<int16_t>(Record().rawText));
  rawText_.Reset(0);
  const uint16_t loaded = cache ? rawText_.LoadFromCache(*cache, nullptr, nullptr) : rawText_.Load();
  if (!loaded) {
    // A text the document holds but the host didn't give is not read as no text: its load error is left
    // pending (Load answers 0). One that is not there reads as none.
    if (!cache && rawText_.IsStored() && !KivException::IsPending())
      KivException::Raise(KivLoadEDataFailed("KivText::Load", rawText_.Tag()));
    rawText_.Reset(0);
    // Only the held record changes here. With the number at 0 IsEmpty answers 1, and the block
    // counts as one without text.
    Record().rawText = 0;
  }
}

uint16_t KivText::Load() {
  if (!KivEnigmaData::Load()) return 0;
  if (Record().rawTextTag != 0) TakeRawTextTag();
  // An error that was already pending before the call must not fail this load; only one raised
  // while the raw text was read makes the answer 0.
  const bool pending = KivException::IsPending();
  LoadRawText(nullptr);
  return !pending && KivException::IsPending() ? 0 : 1;
}

uint16_t KivText::LoadNext() {
  // The base call steps to the next record but knows nothing of the raw text. Load then runs with
  // the loaded mark taken off, to fetch the tag and the text that belong to the new record.
  if (!KivEnigmaData::LoadNext()) return 0;
  SetLoaded(0);
  return Load();
}

// A raw text missing from the cache doesn't fail the load: LoadRawText raises no error when it is
// given a cache, and the block is left with number 0.
uint16_t KivText::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  if (!KivEnigmaData::LoadFromCache(cache, targetKey, hasTarget)) return 0;
  TakeRawTextTag();
  LoadRawText(&cache);
  return 1;
}

uint16_t KivText::Commit() {
  return KivRecordUndo::AsOne([this](KivRecordUndo& undo) { return CommitKept(undo); });
}

uint16_t KivText::CommitKept(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivText::Commit";
  if (!undo.Commit(rawText_, kContext)) return 0;
  // The raw text went first because its number may be settled only by its commit. A loaded block
  // that names a text keeps that number; a block not yet loaded takes the new one, so a copied 7
  // becomes 12 when the text was stored as 12.
  if (!rawText_.IsLoaded())
    Record().rawText = 0;
  else if (Record().rawText == 0 || !IsLoaded())
    Record().rawText = rawText_.Cmper1();
  // An empty block that is stored is deleted within the same undo; one that was never stored
  // counts as done with nothing written.
  if (!KeepWhenEmpty() && IsEmpty()) return IsLoaded() ? DeleteKept(undo) : uint16_t{1};
  const uint16_t flags = Record().flags;
  if (!undo.Commit(*this, kContext)) return 0;
  if (IsLoaded() && Record().flags != flags) {
    // The host changed the flag word while saving: put it back through the record's second wrapper.
    KivTextBlockRecord again(static_cast<int16_t>(Cmper1()));
    if (!again.Load()) {
      KivException::Raise(KivLoadEDataFailed(kContext, again.Tag()));
      return 0;
    }
    again.Record().flags = flags;
    if (!undo.Commit(again, kContext, false)) return 0;
    // The record was just written through another wrapper, so this one reads it again to hold what
    // is stored.
    SetLoaded(0);
    Load();
  }
  return 1;
}

uint16_t KivText::Delete() {
  return KivRecordUndo::AsOne([this](KivRecordUndo& undo) { return DeleteKept(undo); });
}

uint16_t KivText::DeleteKept(KivRecordUndo& undo) {
  // The block before the raw text it names.
  constexpr const char* kContext = "KivText::Delete";
  // A refusal answers 0 without taking anything back here; that is left to whoever owns the undo.
  if (!undo.Delete(*this, kContext)) return 0;
  if (rawText_.IsLoaded()) {
    if (!undo.Delete(rawText_, kContext)) return 0;
    rawText_.Reset(-1);
  }
  Reset(-1);
  return 1;
}

uint16_t KivText::DeleteLoadedKept(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivText::Delete";
  // DeleteLoaded relies on the bytes held here, so a wrapper changed since its load would bring
  // back the changed bytes on an undo.
  if (!undo.DeleteLoaded(*this, kContext)) return 0;
  if (rawText_.IsLoaded()) {
    if (!undo.DeleteLoaded(rawText_, kContext)) return 0;
    rawText_.Reset(-1);
  }
  Reset(-1);
  return 1;
}

uint16_t KivText::CopyAttributes(const KivEnigmaData& other) {
  const auto* text =
      KivCastOrRaise<KivText>(other, "short __cdecl KivText::CopyAttributes(const class KivEnigmaData &)");
  if (text == nullptr) return 0;
  // The assignment below overwrites the whole record. Without this number put back, both blocks
  // would name the same raw text: with 5 here and 9 in the other, this block stays at 5.
  const uint16_t rawText = Record().rawText;
  Record() = text->Record();
  Record().rawText = rawText;
  rawText_.CopyAttributes(text->rawText_);
  return 1;
}

uint16_t KivText::Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const {
  const auto* text = KivCastOrRaise<KivText>(
      other,
      "short __cdecl KivText::Compare(const class KivEnigmaData &,class KivEnigmaCache &,const "
      "short) const");
  if (text == nullptr) return 0;
  const EDTTextBlock25_4& mine = Record();
  const EDTTextBlock25_4& theirs = text->Record();
  // Compares the bytes from the first offset up to, but not including, the second. The fields that
  // end the ranges, frameShape, flags and exactWord, are therefore tested separately.
  const auto same = [&](std::size_t from, std::size_t to) {
    return std::memcmp(reinterpret_cast<const uint8_t*>(&mine) + from,
                       reinterpret_cast<const uint8_t*>(&theirs) + from, to - from) == 0;
  };
  if (!same(offsetof(EDTTextBlock25_4, layout2), offsetof(EDTTextBlock25_4, frameShape)) ||
      !same(offsetof(EDTTextBlock25_4, layout8), offsetof(EDTTextBlock25_4, flags)) ||
      (mine.flags & ~kTextBlockExactFlag) != (theirs.flags & ~kTextBlockExactFlag) ||
      !same(offsetof(EDTTextBlock25_4, layout16), offsetof(EDTTextBlock25_4, exactWord)))
    return 0;
  // The exact flag and word count only for a block without a frame shape and with a positive
  // extent, and the word only when the flag is set in both.
  if (exact && mine.frameShape == 0 && Extent(mine) > 0) {
    if ((mine.flags & kTextBlockExactFlag) != (theirs.flags & kTextBlockExactFlag)) return 0;
    if ((mine.flags & kTextBlockExactFlag) && mine.exactWord != theirs.exactWord) return 0;
  }
  // Frame numbers can be compared directly only within one view; otherwise the shapes themselves
  // are compared.
  if (cache.IsSourceView()) {
    if (mine.frameShape != theirs.frameShape) return 0;
  } else if (theirs.frameShape == 0) {
    if (mine.frameShape != 0) return 0;
  } else {
    KivShape frame(static_cast<int16_t>(mine.frameShape));
    KivShape source(static_cast<int16_t>(theirs.frameShape));
    if (!frame.IsSameAsSource(source, cache)) return 0;
  }
  return exact ? IsSameText(*text) : SamePlainText(*text);
}

uint16_t KivText::IsSameText(const KivText& other) const {
  KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), 0, 0);
  return rawText_.IsSame(other.rawText_, cache);
}

uint16_t KivText::CacheDependentStructs(KivEnigmaCache& cache) {
  if (rawText_.IsLoaded() && !rawText_.CacheThis(cache, 1, 1)) return 0;
  if (Record().frameShape != 0) {
    KivShape frame(static_cast<int16_t>(Record().frameShape));
    // A frame that doesn't load is passed over; only a failed caching gives 0.
    if (frame.Load() && !frame.CacheThis(cache, 1, 1)) return 0;
  }
  return 1;
}

uint16_t KivText::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache, int16_t forceNew) {
  const auto* text =
      KivCastOrRaise<KivText>(source,
                              "short __cdecl KivText::CopyDependentStructs(const class KivEnigmaData "
                              "&,class KivEnigmaCache &,const short)");
  if (text == nullptr) return 0;
  // CopyAttributes brought over the source's frame number, which means nothing in this document.
  // It is cleared here, or replaced below by the number of the copied shape.
  if (text->Record().frameShape == 0) {
    Record().frameShape = 0;
    return 1;
  }
  KivShape frame(-1);
  KivShape sourceFrame(static_cast<int16_t>(text->Record().frameShape));
  if (!frame.CopyWithDependents(sourceFrame, cache, static_cast<uint16_t>(forceNew), 1, 1)) return 0;
  Record().frameShape = frame.Cmper1();
  return 1;
}
