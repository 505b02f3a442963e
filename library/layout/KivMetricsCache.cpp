#include "library/layout/KivMetricsCache.h"

namespace {

struct State {
  std::map<KivMetricsCache::FrameKey, KivMetricsCache::MeasureMetrics> frames;
  std::map<KivMetricsCache::EntryKey, KivMetricsCache::EntryMetrics> entries;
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

std::map<KivMetricsCache::FrameKey, KivMetricsCache::MeasureMetrics>& KivMetricsCache::FrameMetrics() {
  return TheState().frames;
}
std::map<KivMetricsCache::EntryKey, KivMetricsCache::EntryMetrics>& KivMetricsCache::EntryMetricsMap() {
  return TheState().entries;
}
KivMetricsCache::ExtractionAnswer& KivMetricsCache::Extraction() {
  return TheState().extraction;
}
KivMetricsCache::VisibilityAnswer& KivMetricsCache::Visibility() {
  return TheState().visibility;
}
