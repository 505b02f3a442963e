/*
 * Finds, writes and clones baseline records. A lyric baseline is told apart by a number inside its
 * record, so the searches step the inci from 0 until a load fails and compare that number. Commit
 * uses the same walk to pick the record to write over. The two load searches read into the object
 * itself, which holds the matching record when they succeed. Cloning goes through one shared
 * template for the three classes.
 */
#include "library/layout/KivBaseline.h"

#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivModule.h"
#include "library/host/KivTag.h"

namespace {

constexpr uint32_t kChorusTextTag = KivTag("hcxt");
constexpr uint32_t kSectionTextTag = KivTag("esxt");
constexpr uint32_t kChordBaselineVersion = 0x12000000;  // hosts from this version keep chord baselines

template <typename T>
std::unique_ptr<KivBaseline> Make(const KivBaseline& like, int16_t cmper1, int16_t cmper2, int16_t inci) {
  // Only the tag comes from the object passed in; its record values aren't carried over.
  auto made = std::make_unique<T>(like.Tag(), cmper1, cmper2, inci);
  made->Reset(inci);
  return made;
}

}  // namespace

KivBaseline::KivBaseline(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci)
    : KivBaselineBase(tag, cmper1, cmper2, inci) {}

uint32_t KivLyricBaseline::TagForLyricText(uint32_t lyricTextTag) {
  if (lyricTextTag == kChorusTextTag) return kChorusTag;
  if (lyricTextTag == kSectionTextTag) return kSectionTag;
  return kVerseTag;
}

uint16_t KivLyricBaseline::LoadForLyricNumber(uint16_t number) {
  ClearData(-1);
  // The first inci that doesn't load ends the search, so a record after a gap isn't found.
  for (int32_t inci = 0; inci < 0x7FFF; ++inci) {
    Reset(static_cast<int16_t>(inci));
    if (!Load()) break;
    if (LyricNumber() == number) return 1;
  }
  ClearData(-1);
  return 0;
}

uint16_t KivLyricBaseline::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey,
                                         uint16_t* hasTarget) {
  // Read before the walk, since each load replaces the lyric number in this record.
  const uint16_t wanted = LyricNumber();
  for (int32_t inci = 0; inci < 0x7FFF; ++inci) {
    Reset(static_cast<int16_t>(inci));
    if (!KivBaseline::LoadFromCache(cache, targetKey, hasTarget)) return 0;
    if (LyricNumber() == wanted) return 1;
  }
  return 0;
}

uint16_t KivLyricBaseline::Commit() {
  if (targetLyricNumber_ != 0) {
    SetLyricNumber(targetLyricNumber_);
    // A separate object searches, so the values waiting to be written here stay as they are. With
    // target 3 and records numbered 1 and 3 at incis 0 and 1, this object takes inci 1.
    KivLyricBaseline existing(Tag(), 0, 0, 0);
    for (int32_t inci = 0; inci < 0x7FFF; ++inci) {
      existing.Reset(static_cast<int16_t>(inci));
      if (!existing.Load()) break;
      if (existing.LyricNumber() == targetLyricNumber_) {
        SetInci(static_cast<int16_t>(inci));
        SetLoaded(1);
        break;
      }
    }
  }
  return KivBaseline::Commit();
}

uint16_t KivLyricBaseline::CopyAttributes(const KivEnigmaData& other) {
  const auto* source = KivCastOrRaise<KivLyricBaseline>(
      other, "short __cdecl KivLyricBaseline::CopyAttributes(const class KivEnigmaData &)");
  if (source == nullptr) return 0;
  // The assignment below copies the source's number too: with 2 here and 5 there, the number goes
  // back to 2.
  const uint16_t own = LyricNumber();
  Record() = source->Record();
  SetLyricNumber(own);
  return 1;
}

std::unique_ptr<KivBaseline> KivLyricBaseline::NewWithKeys(int16_t cmper1, int16_t cmper2,
                                                           int16_t inci) const {
  return Make<KivLyricBaseline>(*this, cmper1, cmper2, inci);
}
std::unique_ptr<KivBaseline> KivLyricBaseline::NewWithInci(int16_t inci) const {
  return NewWithKeys(0, 0, inci);
}

std::unique_ptr<KivBaseline> KivExpBaseline::NewWithKeys(int16_t cmper1, int16_t cmper2, int16_t inci) const {
  return Make<KivExpBaseline>(*this, cmper1, cmper2, inci);
}
std::unique_ptr<KivBaseline> KivExpBaseline::NewWithInci(int16_t inci) const {
  return NewWithKeys(0, 0, inci);
}

uint16_t KivChordBaseline::LoadNext() {
  // Only the top byte counts: 0x11FF0000 masks to 0x11000000 and ends the walk.
  if ((KivModule::HostVersion() & 0xFF000000u) < kChordBaselineVersion) return 0;
  return KivBaseline::LoadNext();
}

std::unique_ptr<KivBaseline> KivChordBaseline::NewWithKeys(int16_t cmper1, int16_t cmper2,
                                                           int16_t inci) const {
  return Make<KivChordBaseline>(*this, cmper1, cmper2, inci);
}
std::unique_ptr<KivBaseline> KivChordBaseline::NewWithInci(int16_t inci) const {
  return NewWithKeys(0, 0, inci);
}
