/*
 * Keeps what the host answered in one function-local state: a map for frames, a map for entries
 * and two single remembered answers. Callers build a key, look it up and store or fill what they
 * had to ask the host for; the metrics themselves are not fetched here. Only the extraction
 * question is answered here from start to end. The keys name no run, so without Clear between runs
 * the positions of an earlier run would be served again.
 */
#include "library/layout/KivMetricsCache.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivMiscDocPrefs.h"

namespace {

struct State {
  std::map<KivMetricsCache::FrameKey, EMeasureMetrics> frames;
  std::map<KivMetricsCache::EntryKey, KivMetricsCache::EntryItem> entries;
  KivMetricsCache::ExtractionAnswer extraction;
  KivMetricsCache::VisibilityAnswer visibility;
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

void KivMetricsCache::Clear() {
  State& state = TheState();
  state.frames.clear();
  state.entries.clear();
  state.extraction = ExtractionAnswer{};
  state.visibility = VisibilityAnswer{};
}

bool KivMetricsCache::IsFilled(const EMeasureMetrics& metrics) {
  uint32_t reduction = 0, scale = 0;
  // The two words start at offsets 6 and 18, which are not multiples of four, so they are copied
  // out rather than read through a pointer.
  std::memcpy(&reduction, metrics.bytes + 6, sizeof reduction);
  std::memcpy(&scale, metrics.bytes + 18, sizeof scale);
  return reduction != 0 && scale != 0;
}

// The part is the one current at the call, so a key must be built while the view it stands for is
// current. Numbers above 32767 turn negative in the key but stay distinct.
KivMetricsCache::FrameKey KivMetricsCache::FrameKeyOf(uint16_t document, uint16_t staff, uint16_t measure) {
  return {static_cast<int16_t>(document), FX_GetCurrentPartID(), static_cast<int16_t>(staff),
          static_cast<int16_t>(measure)};
}

KivMetricsCache::EntryKey KivMetricsCache::EntryKeyOf(uint16_t document, uint16_t staff, uint16_t measure,
                                                      uint32_t entryNumber) {
  return {static_cast<int16_t>(document), FX_GetCurrentPartID(), static_cast<int16_t>(staff),
          static_cast<int16_t>(measure), static_cast<int32_t>(entryNumber)};
}

const EMeasureMetrics* KivMetricsCache::FindTGFEntryMetrics(const FrameKey& key) {
  const auto& frames = TheState().frames;
  const auto found = frames.find(key);
  return found == frames.end() ? nullptr : &found->second;
}

void KivMetricsCache::StoreTGFEntryMetrics(const FrameKey& key, const EMeasureMetrics& metrics) {
  TheState().frames[key] = metrics;
}

// The pointer stays good while other entries are added, since map nodes don't move; Clear ends it.
// When the flag is true the item is still blank and the caller has to fill it.
std::pair<KivMetricsCache::EntryItem*, bool> KivMetricsCache::EntryMetricsFindOrAdd(const EntryKey& key) {
  auto [at, added] = TheState().entries.try_emplace(key);
  return {&at->second, added};
}

const KivMetricsCache::EntryItem* KivMetricsCache::FindEntryMetrics(const EntryKey& key) {
  const auto& entries = TheState().entries;
  const auto found = entries.find(key);
  return found == entries.end() ? nullptr : &found->second;
}

std::size_t KivMetricsCache::FrameCount() {
  return TheState().frames.size();
}
std::size_t KivMetricsCache::EntryCount() {
  return TheState().entries.size();
}

KivMetricsCache::ExtractionAnswer& KivMetricsCache::Extraction() {
  return TheState().extraction;
}
KivMetricsCache::VisibilityAnswer& KivMetricsCache::Visibility() {
  return TheState().visibility;
}

uint16_t KivMetricsCache::SpecPartExtractionCmper(uint16_t document, uint16_t staff) {
  ExtractionAnswer& last = Extraction();
  const bool sameDocument = last.document == document;
  if (sameDocument && last.staff == staff) return last.answer;
  KivCurrentDocument current(document);
  // The list is read again for another document or after a failed read, so asking for several
  // staves of one document loads the preferences once.
  if (!sameDocument || last.list == 0xFFFF) {
    last.document = document;
    KivMiscDocPrefs prefs;
    if (!prefs.Load()) {
      KivException::Raise(KivLoadEDataFailed(
          "unsigned short __cdecl KivMetricsCache::SpecPartExtractionCmper(const short)", prefs.Tag()));
      last.list = 0xFFFF;
    } else {
      last.list = prefs.Record().specialPartExtractionList;
    }
  }
  // Stored after a failed read too: the same staff asked again gets the remembered answer without
  // a second error, while another staff tries the preferences anew.
  last.staff = staff;
  last.answer = FX_InstToSlot(staff, last.list) != 0 ? 1 : 0;
  return last.answer;
}

// 2.5 gives 3 and -2.5 gives -3. The limits are tested on the double, before the cast, because
// casting a value out of range is undefined; the negated first test also catches NaN, which
// becomes the lowest value.
int32_t KivRoundHalfAway(double value) {
  const double rounded = value >= 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
  if (!(rounded >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (rounded > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

void ScaleRectangle(int32_t& first, int32_t& second, int32_t& third, int32_t& fourth, double divisor) {
  second = KivRoundHalfAway(second / divisor);
  first = KivRoundHalfAway(first / divisor);
  fourth = KivRoundHalfAway(fourth / divisor);
  third = KivRoundHalfAway(third / divisor);
}
