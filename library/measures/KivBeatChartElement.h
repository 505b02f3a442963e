// KivBeatChartElement: one record of a measure's beat chart ("CBto", cmper1 the measure): inci 0 is the
// chart's header (its total width and its format), 1, 2, ... the elements in position order, each mapping a
// position in the measure (EDU) to a span of x (EVPU). It is a measure-attached item, and it keeps the chart
// whole when one element is committed or deleted: a missing chart is made first, a chart of the older form
// (each element carrying its own x) is converted, a new element splits the span it falls into in
// proportion, the spans stay end to end and the chart is written back in position order.
//
// A raw element loads, commits and deletes its own record only. Loading an element (not raw, read in the
// current view) derives where its span ends: at the next element's position, or at the measure's end.
// The low three bits of the measure's flag word 12 say whether it has a chart (2, or 6) or not (1).
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivBeatChartElement : public KivBeatChartElementBase {
 public:
  KivBeatChartElement(KivRegion* region, KivEnigmaCache* copyCache, int16_t measure, int16_t inci)
      : KivBeatChartElementBase(measure, inci, region, copyCache) {}

  bool IsHeader() const { return Inci() == 0; }
  uint16_t Raw() const { return raw_; }
  void SetRaw(uint16_t raw) { raw_ = raw; }
  // A width (EVPU) that the next Commit gives the element's span, then forgets; 0: none.
  int16_t WidthOverride() const { return widthOverride_; }
  void SetWidthOverride(int16_t width) { widthOverride_ = width; }

  // The chart header of the element's measure: its total width and its format; without a header the
  // measure's width and format 1.
  void ReadChartHeader(int16_t& width, uint16_t& format);
  // Loads the element with the highest inci whose position lies below the given one; false for a position
  // below 1 or when there is none.
  bool LoadLastBefore(uint32_t position);
  // Rewrites the measure's chart from the older form to the current one; true when there was nothing to
  // do, false when the chart has no header, or a record can't be read or written (the error pending, every
  // record as before: kept in the attached undo, when there is one).
  bool ConvertOlderChart(int16_t measure);

  uint16_t Load() override;
  // The element committed with the chart kept whole around it, as one: a refused write, or a read that fails
  // on the way with its error pending, takes back the writes before it (into the attached undo, when there
  // is one) and leaves the object as it was (0, the error pending).
  uint16_t Commit() override;
  // The element taken out of the chart (the header: the whole chart), the same way as one.
  uint16_t Delete() override;
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  uint16_t IsEmpty() const override { return 0; }

  void SetMeasNum(uint16_t measure) override { SetCmper1(static_cast<int16_t>(measure)); }
  // Elements at the same position are alike; the header is like none.
  bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const override;
  // The source element's span placed at its target region's start (defined with the regions,
  // regions/KivBeatChartElementRegion.cpp).
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  bool MeasHasThisOther(const KivMeas& measure) const override;
  bool IsOnRegionStaff() const override { return !IsHeader() && KivBeatChartElementBase::IsOnRegionStaff(); }
  bool UpdateMeasureFlags() override;
  int32_t MeasPos() const override;
  bool SkipAsSource() override { return IsHeader(); }
  bool KeepWhenClearing() override;

 private:
  // The element at inci of this element's measure, of the same region, cache and write undo.
  KivBeatChartElement Sibling(int16_t inci, uint16_t raw) const;
  // The element's span cut at a position within it, x in proportion.
  void CutAt(uint32_t position);
  // Commits the element's record as any record: created or saved, then the measure's flag.
  bool CommitRecord();
  // Makes the measure's chart: a header and one element over the whole measure.
  bool CreateChart();
  // Commit's writes, each kept in the undo.
  uint16_t CommitChart(KivRecordUndo& undo);
  // Delete's writes, each kept in the undo.
  uint16_t DeleteFromChart(KivRecordUndo& undo);

  uint16_t raw_ = 0;
  int16_t widthOverride_ = 0;
};
