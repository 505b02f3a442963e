#include "library/measures/KivNoteSpacing.h"

#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/measures/KivBeatChartElement.h"

uint16_t KivNoteSpacing::Load() {
  elements_.clear();
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    KivBeatChartElement element(Region(), CopyCache(), static_cast<int16_t>(MeasNum()),
                                static_cast<int16_t>(inci));
    if (!element.Load()) break;
    elements_.push_back(element.Record());
  }
  return KivMeasAttribute::Load();
}

uint16_t KivNoteSpacing::Commit() {
  constexpr const char* kContext = "KivNoteSpacing::Commit";
  const auto measure = static_cast<int16_t>(MeasNum());
  // The chart's records and the measure as one (kept in the attached undo, when there is one): a refused
  // write takes back the writes before it.
  return WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    int32_t inci = 0;
    for (const MyEDTBeatChartElement& record : elements_) {
      KivBeatChartElement element(Region(), CopyCache(), measure, static_cast<int16_t>(inci++));
      element.SetRaw(1);
      element.SetWriteUndo(&undo);
      element.Load();
      element.Record() = record;
      if (!element.Commit()) return 0;
    }
    for (int32_t n = 0; n <= kLastInci; ++n) {
      KivBeatChartElement extra(Region(), CopyCache(), measure, static_cast<int16_t>(inci));
      extra.SetRaw(1);
      if (!extra.Load()) break;
      if (!undo.Delete(extra, kContext)) return 0;
    }
    return KivMeasAttribute::Commit();
  });
}

uint16_t KivNoteSpacing::Delete() {
  constexpr const char* kContext = "KivNoteSpacing::Delete";
  const auto measure = static_cast<int16_t>(MeasNum());
  // The chart's records and the measure as one (kept in the attached undo, when there is one): a refused
  // write takes back the writes before it, and the list is as it was.
  const std::vector<MyEDTBeatChartElement> elements = std::move(elements_);
  elements_.clear();  // the measure attribute's delete commits the list: an empty one
  const uint16_t done = WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    for (int32_t n = 0; n <= kLastInci; ++n) {
      // The first record left of the measure's chart.
      KivBeatChartElement first(Region(), CopyCache(), measure, -1);
      first.SetRaw(1);
      if (!first.KivEnigmaData::LoadNext() || first.Cmper1() != static_cast<uint16_t>(measure)) break;
      if (!undo.Delete(first, kContext)) return 0;
    }
    if (Inci() != 0 || Cleared() || !LoadMeasureRecord()) return 0;
    uint16_t& flags = MeasureRecord().Record().flags12;
    flags = static_cast<uint16_t>((flags & ~kMeasureBeatChartBits) | kMeasureNoBeatChart);
    return KivMeasAttribute::Delete();
  });
  if (!done) elements_ = elements;
  return done;
}

void KivNoteSpacing::Reset(int16_t inci) {
  KivMeasAttribute::Reset(inci);
  elements_.clear();
}

uint16_t KivNoteSpacing::CacheDetail(KivEnigmaCache& cache) {
  KivBeatChartElement header(Region(), CopyCache(), static_cast<int16_t>(MeasNum()), 0);
  header.SetRaw(1);
  return header.CacheDetail(cache);
}

bool KivNoteSpacing::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                                             int16_t copyFlag) {
  if (!KivMeasAttribute::CopyMeasOtherAttributes(source, offset, matched, copyFlag)) return false;
  const auto* spacing = KivCastOrRaise<KivNoteSpacing>(
      source,
      "short __cdecl KivNoteSpacing::CopyMeasOtherAttributes(const class KivMeasOther &,const long,const "
      "short,const short)",
      kKivInvalidSourceInput);
  if (spacing == nullptr) return false;
  uint16_t& flags = MeasureRecord().Record().flags12;
  flags = static_cast<uint16_t>((flags & ~kMeasureBeatChartBits) |
                                (spacing->MeasureRecord().Record().flags12 & kMeasureBeatChartBits));
  elements_ = spacing->elements_;
  // A measure without a chart gives an empty list: there is no header to take this measure's duration.
  if (!elements_.empty())
    elements_.front().position = static_cast<uint32_t>(std::max(GetMeasureDuration(MeasNum(), 0), 0));
  return true;
}
