// A measure's beat chart kept whole around the commit or delete of one element.
#include "library/measures/KivBeatChartElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/measures/KivMeas.h"

namespace {

// Header formats: the current form, and from 2 on the older one.
constexpr uint16_t kCurrentForm = 1;

constexpr const char* kCommit = "KivBeatChartElement::Commit";

// The width of a span as the record's signed 16 bits hold it.
int16_t SpanWidth(const MyEDTBeatChartElement& element) {
  return static_cast<int16_t>(element.endX - element.startX);
}

// The nearest integer, halves away from zero, within 16 bits.
int16_t Nearest(double value) {
  return static_cast<int16_t>(std::clamp<long>(std::lround(value), INT16_MIN, INT16_MAX));
}

// The span of an element cut at a position inside it: x in proportion to the positions. A span of no
// length (or less) has nothing to divide and stays as it is.
void CutSpan(MyEDTBeatChartElement& element, uint32_t position) {
  const int64_t length = int64_t{element.endPosition} - element.position;
  if (length <= 0) return;
  const double ratio =
      static_cast<double>(int64_t{position} - element.position) / static_cast<double>(length);
  element.endX = static_cast<int16_t>(element.startX + Nearest(SpanWidth(element) * ratio));
  element.endPosition = position;
}

int32_t PositionKey(uint32_t position) {
  return static_cast<int32_t>(std::min<uint32_t>(position, INT32_MAX));
}

}  // namespace

KivBeatChartElement KivBeatChartElement::Sibling(int16_t inci, uint16_t raw) const {
  KivBeatChartElement element(Region(), CopyCache(), static_cast<int16_t>(Cmper1()), inci);
  element.SetRaw(raw);
  element.SetWriteUndo(WriteUndo());
  return element;
}

void KivBeatChartElement::ReadChartHeader(int16_t& width, uint16_t& format) {
  if (IsHeader() && IsLoaded()) {
    width = Record().startX;
    format = static_cast<uint16_t>(Record().endX);
    return;
  }
  KivBeatChartElement header = Sibling(0, 1);
  if (header.Load()) {
    width = header.Record().startX;
    format = static_cast<uint16_t>(header.Record().endX);
    return;
  }
  KivMeas measure(static_cast<int16_t>(Cmper1()), false);
  const uint16_t loaded =
      ReadsThroughCache() ? measure.LoadFromCache(*CopyCache(), nullptr, nullptr) : measure.Load();
  width = loaded ? static_cast<int16_t>(measure.Record().width) : 0;
  format = kCurrentForm;
}

uint16_t KivBeatChartElement::Load() {
  if (!KivBeatChartElementBase::Load()) return 0;
  if (raw_ || ReadsThroughCache()) return 1;
  int16_t width = 0;
  uint16_t format = kCurrentForm;
  ReadChartHeader(width, format);
  MyEDTBeatChartElement& record = Record();
  record.olderForm = format > kCurrentForm ? 1 : 0;
  if (IsHeader()) {
    record.endPosition = 0;
    record.nextValue = 0;
    return 1;
  }
  KivBeatChartElement next = Sibling(static_cast<int16_t>(Inci() + 1), 1);
  if (next.Load()) {
    record.endPosition = next.Record().position;
    record.nextValue = next.Record().ownX;
  } else {
    record.endPosition = static_cast<uint32_t>(std::max(GetMeasureDuration(Cmper1(), 0), 0));
    record.nextValue = format;
  }
  return 1;
}

bool KivBeatChartElement::LoadLastBefore(uint32_t position) {
  const auto measure = static_cast<int16_t>(Cmper1());
  if (position < 1) return false;
  KivBeatChartElement last = Sibling(0, 1);
  if (!last.LoadLastInci() || last.Cmper1() != Cmper1()) return false;
  for (int32_t inci = last.Inci(); inci >= 1; --inci) {
    SetCmper1(measure);
    Reset(static_cast<int16_t>(inci));
    if (!Load()) break;
    if (Record().position < position) return true;
  }
  SetCmper1(measure);
  Reset(-1);
  return false;
}

bool KivBeatChartElement::ConvertOlderChart(int16_t measure) {
  constexpr const char* kContext = "KivBeatChartElement::ConvertOlderChart";
  KivBeatChartElement header(Region(), CopyCache(), measure, 0);
  header.SetRaw(1);
  if (!header.Load()) return false;
  const auto format = static_cast<uint16_t>(header.Record().endX);
  if (format <= kCurrentForm) return true;
  // Every record rewritten as one: a refused write, or a read refused on the way, takes back what went
  // before it (into the attached undo, when there is one).
  return WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
           const bool pending = KivException::IsPending();
           const auto failed = [pending] { return !pending && KivException::IsPending(); };
           header.SetWriteUndo(&undo);
           KivBeatChartElement element = header.Sibling(1, 1);
           int32_t running = 0;
           if (element.LoadOrRaiseIfStored(kContext)) {
             for (int32_t inci = 1; inci <= kLastInci; ++inci) {
               KivBeatChartElement next = header.Sibling(static_cast<int16_t>(inci + 1), 1);
               const bool more = next.LoadOrRaiseIfStored(kContext) != 0;
               if (failed()) return 0;
               MyEDTBeatChartElement& record = element.Record();
               const uint16_t nextValue = more ? next.Record().ownX : format;
               const int32_t width =
                   element.WidthOverride() != 0
                       ? element.WidthOverride()
                       : std::max<int32_t>(SpanWidth(record), static_cast<int16_t>(nextValue - record.ownX));
               if (inci == 1) {
                 record.startX = static_cast<int16_t>(record.ownX);
                 running = record.startX + width;
                 record.ownX = 0;
               } else {
                 record.startX = static_cast<int16_t>(running);
                 running += width;
                 record.ownX = 1;
               }
               record.endX = static_cast<int16_t>(running);
               if (!element.CommitRecord()) return 0;
               if (!more) break;
               element = next;
             }
           }
           if (failed()) return 0;
           header.Record().startX = static_cast<int16_t>(running);
           header.Record().endX = kCurrentForm;
           return header.CommitRecord() ? 1 : 0;
         }) != 0;
}

bool KivBeatChartElement::CommitRecord() {
  return KivBeatChartElementBase::Commit() != 0;
}

bool KivBeatChartElement::CreateChart() {
  KivMeas measure(static_cast<int16_t>(Cmper1()), false);
  if (!measure.Load()) {
    KivException::Raise(KivLoadEDataFailed(kCommit, measure.Tag()));
    return false;
  }
  KivBeatChartElement header = Sibling(0, 1);
  header.Record().position = static_cast<uint32_t>(std::max(GetMeasureDuration(Cmper1(), 0), 0));
  header.Record().startX = static_cast<int16_t>(measure.Record().width);
  header.Record().endX = kCurrentForm;
  if (!header.CommitRecord()) return false;
  KivBeatChartElement first = Sibling(1, 0);
  first.Record().position = 0;
  first.Record().startX = 0;
  first.Record().endX = static_cast<int16_t>(measure.Record().width);
  return first.Commit() != 0;
}

uint16_t KivBeatChartElement::Commit() {
  if (raw_ || IsHeader()) return CommitRecord() ? 1 : 0;
  // The chart around the element as one (kept in the attached undo, when there is one): a refused write, or
  // a read that failed on the way with its error pending, takes back the writes before it, and the object is
  // left as it was.
  const KivBeatChartElement before = *this;
  const bool pending = KivException::IsPending();
  const uint16_t done = WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    return CommitChart(undo) && (pending || !KivException::IsPending()) ? 1 : 0;
  });
  if (!done) *this = before;
  return done;
}

uint16_t KivBeatChartElement::CommitChart(KivRecordUndo& undo) {
  const bool pending = KivException::IsPending();
  const auto failed = [pending] { return !pending && KivException::IsPending(); };
  MyEDTBeatChartElement& record = Record();
  KivBeatChartElement header = Sibling(0, 1);
  if (!header.Load()) {
    if (!CreateChart()) return 0;
    record.olderForm = 0;
  } else if (static_cast<uint16_t>(header.Record().endX) > kCurrentForm) {
    if (!ConvertOlderChart(static_cast<int16_t>(Cmper1()))) return 0;
    record.olderForm = 0;
    record.nextValue = 1;
  }
  // The chart's width, as its header now holds it.
  header = Sibling(0, 1);
  if (!header.LoadOrRaiseIfStored(kCommit)) {
    if (!failed()) KivException::Raise(KivAppError(kCommit, "Unable to load the beat chart's header."));
    return 0;
  }
  const int16_t total = header.Record().startX;
  if (widthOverride_ != 0) {
    record.endX = static_cast<int16_t>(record.startX + widthOverride_);
    widthOverride_ = 0;
  }

  // The chart as it stands, each element with the position where its span ends: read whole, since what is
  // left beyond the chart written back goes.
  std::vector<MyEDTBeatChartElement> stored;
  for (int32_t inci = 1; inci <= kLastInci; ++inci) {
    KivBeatChartElement element = Sibling(static_cast<int16_t>(inci), 1);
    if (!element.LoadOrRaiseIfStored(kCommit)) break;
    if (!stored.empty()) stored.back().endPosition = element.Record().position;
    stored.push_back(element.Record());
  }
  if (failed()) return 0;
  if (!stored.empty())
    stored.back().endPosition = static_cast<uint32_t>(std::max(GetMeasureDuration(Cmper1(), 0), 0));

  // The elements that stay, by position: all but those that this element's span now covers.
  const int32_t position = PositionKey(record.position);
  std::map<int32_t, MyEDTBeatChartElement> chart;
  for (const MyEDTBeatChartElement& element : stored) {
    const int32_t at = PositionKey(element.position);
    if (at > position && int64_t{at} < int64_t{record.endPosition}) continue;
    chart.emplace(at, element);
  }
  // A new position cuts the span it falls into; this element's own span ends at the next element.
  auto found = chart.lower_bound(position);
  if (found == chart.end() || found->first != position) {
    if (found != chart.begin()) CutSpan(std::prev(found)->second, record.position);
    chart.emplace(position, record);
  }
  auto next = chart.upper_bound(position);
  if (next != chart.end()) CutSpan(record, next->second.position);
  MyEDTBeatChartElement& mine = chart[position];
  mine.endX = static_cast<int16_t>(mine.startX + SpanWidth(record));

  // The spans end to end, each keeping its width; the last ends at the chart's width.
  const MyEDTBeatChartElement* before = nullptr;
  for (auto& [at, element] : chart) {
    if (before != nullptr) {
      const int16_t width = SpanWidth(element);
      element.startX = before->endX;
      element.endX = static_cast<int16_t>(element.startX + width);
    }
    element.ownX = at != 0 ? 1 : 0;
    before = &element;
  }
  if (!chart.empty() && total >= 0) chart.rbegin()->second.endX = total;

  // Written back in order; what is left beyond goes.
  int16_t inci = 1;
  int16_t mineAt = 0;
  for (const auto& [at, element] : chart) {
    KivBeatChartElement target = Sibling(inci, 1);
    target.Load();
    std::vector<uint8_t> loaded = KivRecordUndo::BytesOf(target);
    std::memcpy(&target.Record(), &element, kBeatChartHostBytes);
    if (!undo.CommitLoaded(target, std::move(loaded), kCommit, false)) return 0;
    if (at == position) mineAt = inci;
    ++inci;
  }
  for (int32_t n = 0; n <= kLastInci; ++n) {
    KivBeatChartElement extra = Sibling(inci, 1);
    if (!extra.LoadOrRaiseIfStored(kCommit)) break;
    if (!undo.Delete(extra, kCommit)) return 0;
  }
  if (failed() || !UpdateMeasureFlags()) return 0;

  // This object on its record, at its new inci.
  const MyEDTBeatChartElement written = chart[position];
  Reset(mineAt);
  if (!Load()) {
    KivException::Raise(KivLoadEDataFailed(kCommit, Tag()));
    return 0;
  }
  if (Record().position != written.position) {
    KivException::Raise(KivAppError(kCommit, "The element is not where it was written."));
    return 0;
  }
  return 1;
}

uint16_t KivBeatChartElement::Delete() {
  if (raw_) return KivBeatChartElementBase::Delete();
  // The chart around the element as one (kept in the attached undo, when there is one): a refused write, or
  // a read that failed on the way with its error pending, takes back the writes before it, and the object is
  // left as it was.
  const KivBeatChartElement before = *this;
  const bool pending = KivException::IsPending();
  const uint16_t done = WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    return DeleteFromChart(undo) && (pending || !KivException::IsPending()) ? 1 : 0;
  });
  if (!done) *this = before;
  return done;
}

uint16_t KivBeatChartElement::DeleteFromChart(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivBeatChartElement::Delete";
  const auto measure = static_cast<int16_t>(Cmper1());
  MyEDTBeatChartElement& record = Record();
  if (IsHeader()) {
    for (int32_t n = 0; n <= kLastInci; ++n) {
      KivBeatChartElement first = Sibling(1, 1);
      if (!first.Load()) break;
      if (!undo.Delete(first, kContext)) return 0;
    }
    if (!undo.Delete(*this, kContext)) return 0;
    Reset(-1);
    record.endPosition = 0;
    record.olderForm = 0;
    record.nextValue = 0;
    return UpdateMeasureFlags() ? 1 : 0;
  }
  if (record.position == 0) {
    // The element at the measure's start is never removed; it only goes back to x 0.
    if (record.startX == 0) return 0;
    record.startX = 0;
    record.ownX = 0;
    return CommitRecord() ? 1 : 0;
  }
  const int16_t endX = record.endX;
  const int16_t inci = Inci();
  if (!undo.Delete(*this, kContext)) return 0;
  Reset(-1);
  SetCmper1(measure);
  if (inci > 1) {
    // The element before reaches over the span that went.
    KivBeatChartElement before = Sibling(static_cast<int16_t>(inci - 1), 1);
    if (before.Load()) {
      before.Record().endX = endX;
      if (!before.CommitRecord()) return 0;
    }
  }
  if (!Sibling(1, 1).Load()) {
    KivBeatChartElement header = Sibling(0, 1);
    if (header.Load() && !undo.Delete(header, kContext)) return 0;
    if (!UpdateMeasureFlags()) return 0;
  }
  return 1;
}

uint16_t KivBeatChartElement::CopyAttributes(const KivEnigmaData& other) {
  const auto* source = KivCastOrRaise<KivBeatChartElement>(
      other, "short __cdecl KivBeatChartElement::CopyAttributes(const class KivEnigmaData &)");
  if (source == nullptr) return 0;
  const MyEDTBeatChartElement& from = source->Record();
  std::memcpy(&Record(), &from, kBeatChartHostBytes);
  if (!IsLoaded()) {
    int16_t width = 0;
    uint16_t format = kCurrentForm;
    ReadChartHeader(width, format);
    Record().olderForm = format > kCurrentForm ? 1 : 0;
  }
  widthOverride_ = source->widthOverride_ != 0
                       ? source->widthOverride_
                       : std::max(SpanWidth(from), static_cast<int16_t>(from.nextValue - from.ownX));
  Record().endPosition = from.endPosition;
  return 1;
}

bool KivBeatChartElement::IsSameMeasOther(const KivMeasOther& other, int32_t) const {
  const auto* element = KivCastOrRaise<KivBeatChartElement>(
      other,
      "short __cdecl KivBeatChartElement::IsSameMeasOther(const class KivMeasOther &,const long) const");
  if (element == nullptr || IsHeader()) return false;
  return element->Record().position == Record().position;
}

bool KivBeatChartElement::MeasHasThisOther(const KivMeas& measure) const {
  const uint16_t bits = measure.Record().flags12 & kMeasureBeatChartBits;
  return bits == 2 || bits == 6;
}

bool KivBeatChartElement::UpdateMeasureFlags() {
  constexpr const char* kContext = "KivBeatChartElement::UpdateMeasureFlags";
  // Whether the measure has a chart, from the host (a header it holds but doesn't give is no answer).
  KivBeatChartElement header = Sibling(0, 1);
  const bool charted = header.KivEnigmaData::Load() != 0;
  if (!charted && header.IsStored()) {
    KivException::Raise(KivLoadEDataFailed(kContext, header.Tag()));
    return false;
  }
  KivMeas measure(static_cast<int16_t>(Cmper1()), false);
  const uint16_t loaded =
      ReadsThroughCache() ? measure.LoadFromCache(*CopyCache(), nullptr, nullptr) : measure.Load();
  if (!loaded) {
    KivException::Raise(KivLoadEDataFailed(kContext, measure.Tag()));
    return false;
  }
  uint16_t& flags = measure.Record().flags12;
  const uint16_t before = flags;
  const uint16_t bits = flags & kMeasureBeatChartBits;
  if (charted) {
    if (bits == 2 || bits == 6) return true;
    flags = static_cast<uint16_t>((flags & ~(kMeasureNoBeatChart | 0x0004)) | kMeasureHasBeatChart);
  } else {
    flags = static_cast<uint16_t>((flags & ~(kMeasureHasBeatChart | 0x0004)) | kMeasureNoBeatChart);
  }
  if (flags == before) return true;
  return CommitRecordOf(measure, kContext) != 0;
}

int32_t KivBeatChartElement::MeasPos() const {
  return PositionKey(Record().position);
}

bool KivBeatChartElement::KeepWhenClearing() {
  return IsHeader() || (Record().position == 0 && Record().startX == 0);
}
