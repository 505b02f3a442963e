#include "library/measures/KivMeasureText.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"

KivMeasureText::KivMeasureText(int16_t staff, int16_t measure, int16_t inci, KivRegion* region,
                               KivEnigmaCache* copyCache)
    : KivMeasureTextBase(staff, measure, inci, region, copyCache), text_(KivRawText::kTextBlockTag, -1, 0) {}

void KivMeasureText::Reset(int16_t inci) {
  KivMeasureTextBase::Reset(inci);
  targetOffset_ = 0;
  text_.ClearData(0);
}

uint16_t KivMeasureText::LoadText(KivEnigmaCache* cache) {
  text_.SetCmper1(static_cast<int16_t>(Record().textBlock));
  text_.Reset(0);
  if (Record().textBlock == 0) return 0;
  return cache != nullptr ? text_.LoadFromCache(*cache, nullptr, nullptr) : text_.Load();
}

uint16_t KivMeasureText::Load() {
  if (!KivMeasureTextBase::Load()) return 0;
  if (ReadsThroughCache()) return 1;  // the text came along from the cache
  return LoadText(nullptr);
}

uint16_t KivMeasureText::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  if (!KivMeasureTextBase::LoadFromCache(cache, targetKey, hasTarget)) return 0;
  LoadText(&cache);
  return 1;
}

uint16_t KivMeasureText::Commit() {
  // The text and the record naming it as one: a refused write takes back the text block made before it.
  const KivMeasureText before = *this;
  const uint16_t done = WriteAsOne([this](KivRecordUndo& undo, bool) -> uint16_t {
    if (!text_.CommitKept(undo)) return 0;
    Record().textBlock = text_.IsLoaded() ? text_.Cmper1() : 0;
    return KivMeasureTextBase::Commit();
  });
  if (!done) *this = before;
  return done;
}

uint16_t KivMeasureText::Delete() {
  constexpr const char* kContext = "KivMeasureText::Delete";
  // The record and the text block it names as one: a refused delete takes back the delete before it (into
  // the attached undo, when there is one) and leaves the object as it was.
  const KivMeasureText before = *this;
  const uint16_t done = WriteAsOne([this](KivRecordUndo& undo, bool) -> uint16_t {
    if (!undo.Delete(*this, kContext)) return 0;
    return !text_.IsLoaded() || text_.DeleteKept(undo) ? 1 : 0;
  });
  if (!done) {
    *this = before;
    return 0;
  }
  Reset(-1);
  return 1;
}

uint16_t KivMeasureText::CacheDependentStructs(KivEnigmaCache& cache) {
  return text_.CacheThis(cache, 1, 1);
}

bool KivMeasureText::IsSameMeasOther(const KivMeasOther& other, int32_t) const {
  const auto* text =
      KivCastOrRaise<KivMeasureText>(other, "KivMeasureText::IsSameMeasOther", kKivInvalidSourceInput);
  if (text == nullptr) return false;
  KivEnigmaCache current(FX_GetCurrentEnigmaDocument(), 0, 0);
  KivEnigmaCache& cache = text->CopyCache() != nullptr ? *text->CopyCache() : current;
  return text_.IsSameExact(text->text_, cache) != 0;
}

bool KivMeasureText::TakeTextFromOtherDocument(const KivMeasureText& source) {
  KivText sourceText(KivRawText::kTextBlockTag, static_cast<int16_t>(source.TextBlock()), 0);
  KivText copied;
  // A new text block (never an equal one the document has: it goes again below).
  if (!copied.CopyWithDependents(sourceText, *source.CopyCache(), 1, 1, 1)) return false;
  const bool taken = text_.CopyAttributes(copied) != 0;
  copied.Delete();
  return taken;
}
