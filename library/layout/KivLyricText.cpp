#include "library/layout/KivLyricText.h"

#include <algorithm>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/layout/KivBaseline.h"
#include "library/measures/KivCaretCommands.h"

namespace {

// White space as the host's wide-character classification has it for these texts.
bool IsWhiteSpace(char16_t unit) {
  return unit == 0x20 || (unit >= 0x09 && unit <= 0x0D);
}
bool EndsSyllable(char16_t unit) {
  return unit == 0 || unit == u'-' || IsWhiteSpace(unit);
}

// One lyric text as the host reads it: its units with a terminator, and a buffer for any one syllable.
// The host's syllable call takes no size; a syllable is a part of the text, so the buffer holds the whole
// text and its terminator.
class SyllableReader {
 public:
  SyllableReader(std::u16string_view text, uint32_t tag)
      : text_(text), tag_(tag), syllable_(text_.size() + 1, u'\0') {}

  std::size_t Length() const { return text_.size(); }
  // Syllable i from its first unit after its leading font commands, hyphens and white space; none when
  // the host has no syllable i.
  const char16_t* Read(uint32_t index) {
    syllable_[0] = 0;
    const char16_t* answer = FX_GetSyllable_UTF16(text_.data(), tag_, index, syllable_.data());
    syllable_.back() = 0;
    if (answer == nullptr || syllable_[0] == 0) return nullptr;
    KivFontState state{};
    const char16_t* at = ParseLeadingFontTags(state, syllable_.data(), tag_, nullptr, nullptr);
    if (at == nullptr) at = syllable_.data();
    while (*at == u'-' || IsWhiteSpace(*at)) ++at;
    return at;
  }

 private:
  std::u16string text_;
  uint32_t tag_;
  std::u16string syllable_;
};

bool SameSyllable(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    const bool endA = EndsSyllable(*a);
    const bool endB = EndsSyllable(*b);
    if (endA || endB) return endA && endB;
    if (*a != *b) return false;
  }
}

}  // namespace

uint16_t KivLyricText::Create() {
  if (Cmper1() != kNone) return KivRawText::Create();
  KivLyricText walk(Tag(), kNone);
  while (walk.LoadNext()) {
    if (walk.HasBuffer() && !walk.Text().empty()) continue;
    SetCmper1(static_cast<int16_t>(walk.Cmper1()));
    SetLoaded(1);
    if (Save()) return 1;
    // Refused: the text stays new, as before.
    SetCmper1(static_cast<int16_t>(kNone));
    SetLoaded(0);
    return 0;
  }
  return KivRawText::Create();
}

uint16_t KivLyricText::IsSame(const KivEnigmaData& other, KivEnigmaCache& /*cache*/) const {
  const auto* lyric = KivCastOrRaise<KivLyricText>(
      other, "short __cdecl KivLyricText::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (lyric == nullptr) return 0;
  if (!HasBuffer() || !lyric->HasBuffer()) return 0;
  SyllableReader mine(Text(), Tag());
  SyllableReader theirs(lyric->Text(), lyric->Tag());
  // A text of n units has at most n syllables.
  const std::size_t most = std::max(mine.Length(), theirs.Length()) + 1;
  for (uint32_t i = 0; i <= most; ++i) {
    const char16_t* own = mine.Read(i);
    const char16_t* their = theirs.Read(i);
    if (their == nullptr) return own == nullptr ? 1 : 0;
    if (own == nullptr || !SameSyllable(own, their)) return 0;
  }
  return 1;
}

uint32_t KivLyricText::SyllableCount() const {
  if (!HasBuffer()) return 0;
  SyllableReader reader(Text(), Tag());
  // A text of n units has at most n syllables.
  uint32_t count = 0;
  while (count <= reader.Length() && reader.Read(count) != nullptr) ++count;
  return count;
}

uint16_t KivLyricText::CacheDependentStructs(KivEnigmaCache& cache) {
  if (LyricNumber() < 1) return 1;
  KivLyricBaseline baseline(KivLyricBaseline::TagForLyricText(Tag()));
  if (!baseline.LoadForLyricNumber(LyricNumber())) return 1;
  // Every baseline of the kind goes into the cache: the copy finds this one by walking their incis from 0.
  return baseline.CacheDetail(cache);
}

uint16_t KivLyricText::CopyDependentStructsPostCommit(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                      int16_t /*forceNew*/) {
  const auto* lyric = KivCastOrRaise<KivLyricText>(
      source,
      "short __cdecl KivLyricText::CopyDependentStructsPostCommit(const class KivEnigmaData &,class "
      "KivEnigmaCache &,const short)");
  if (lyric == nullptr) return 0;
  if (lyric->LyricNumber() < 1) return 1;
  const uint32_t kind = KivLyricBaseline::TagForLyricText(Tag());
  KivLyricBaseline from(kind, 0, 0, 0);
  from.SetLyricNumber(lyric->LyricNumber());
  KivLyricBaseline onto(kind);
  onto.SetTargetLyricNumber(LyricNumber());
  // Always a fresh copy over this lyric's own baseline; a source lyric without a baseline copies none.
  return onto.CopyWithDependents(from, cache, 1, 0, 0);
}
