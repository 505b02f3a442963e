// Number Repeated Measures: runs of measures that repeat their first measure, counted with text expressions
// of the category "Meas Nums". Each measure is compared with its run's first measure only.
#include <algorithm>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivMassEdit.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "plugins/tally/Tally.h"

namespace {

constexpr char kRepeatContext[] = "Tally::NumberRepeatedMeasures";

}  // namespace

uint16_t Tally::StaffOfSlot(uint16_t slot) const {
  const int32_t index = int32_t{slot} - Region().startSlot;
  if (index < 0 || index >= static_cast<int32_t>(staves_.size())) return 0;
  return staves_[static_cast<std::size_t>(index)];
}

uint16_t Tally::ProcessMeasStack(uint16_t measure, uint16_t) {
  return ProcessRepeatedMeasure(static_cast<int16_t>(measure), 0);
}

uint16_t Tally::NumberRepeatedMeasures() {
  // The frames kept for the comparisons go with the pass, however it ends.
  struct FreeFrames {
    KivSameContentFrames& frames;
    ~FreeFrames() { frames.Clear(); }
  } freeFrames{sameFrames_};
  runStart_ = 0;
  runSlot_ = -1;
  selection_.Assign(&Region());
  staves_.clear();
  for (uint32_t slot = Region().startSlot; slot <= Region().endSlot; ++slot)
    staves_.push_back(selection_.SlotToInst(static_cast<uint16_t>(slot)));
  // Looked up in every pass: the window stays open while the user changes documents.
  KivVarStringUtf16 name;
  name.AppendResourceString(IDS_TALLY_CATEGORY);
  const char16_t* text = name.Text() ? name.Text() : u"";
  category_ = KivMarkingCategory(-1);
  if (!category_.LoadByName(text)) {
    // The counts' category is made on the model of "Expressive Text": a document without it is told what it
    // lacks, and nothing is numbered.
    KivMarkingCategoryRaw model(KivMarkingCategory::kModelCategory);
    if (!model.LoadOrRaiseIfStored(kRepeatContext)) {
      if (KivException::IsPending()) return 0;
      std::string narrow(std::char_traits<char16_t>::length(text) * 3 + 1, '\0');
      KivUniStringUtil::UniChar_Utf8encode(narrow.data(), text, narrow.size());
      ShowAlertMessageId(window_ ? window_ : hostWindow_, 0, IDS_TALLY_NO_MODEL_CATEGORY, narrow.c_str());
      cancelled_ = 1;
      return 0;
    }
    if (!category_.CreateWithName(text)) {
      // Counts outside their category could never be removed again: the pass stops.
      if (!KivException::IsPending())
        KivException::Raise(KivCreateEDataFailed(kRepeatContext, category_.Tag()));
      return 0;
    }
  }
  const auto category = static_cast<uint16_t>(category_.Cmper1());
  const bool pending = KivException::IsPending();
  if (!selection_.DeleteExpressionsOfCategory(category) && !pending && KivException::IsPending()) return 0;
  if (!config_.separateStaves) return ProcessAllOpenDocuments(4, 1, SelectionFirst());
  EREGION region = Region();
  KivMassEdit edit(&region);
  const int16_t layers = FX_GetMaxLayers();
  for (int32_t slot = Region().startSlot; slot <= Region().endSlot; ++slot) {
    for (int32_t m = SelectionFirst(); m <= SelectionLast(); ++m) {
      const uint16_t done = ProcessRepeatedMeasure(static_cast<int16_t>(m), static_cast<int16_t>(slot));
      if (!done || !edit.Progress(static_cast<uint16_t>(std::max<int16_t>(layers, 1)),
                                  StaffOfSlot(static_cast<uint16_t>(slot)), static_cast<uint16_t>(m),
                                  -1)) {
        if (done) cancelled_ = 1;
        edit.End(1);
        return 0;
      }
    }
  }
  edit.End(0);
  return 1;
}

uint16_t Tally::ProcessRepeatedMeasure(int16_t m, int16_t slot) {
  const uint16_t done = CompareRepeatedMeasure(m, slot);
  if (!done || m == SelectionLast()) sameFrames_.Clear();
  return done;
}

uint16_t Tally::CompareRepeatedMeasure(int16_t m, int16_t slot) {
  const auto firstSlot = static_cast<uint16_t>(slot > 0 ? slot : Region().startSlot);
  const auto lastSlot = static_cast<uint16_t>(slot > 0 ? slot : Region().endSlot);
  const KivMeas measure(m);
  if (!measure.IsLoaded()) return 0;
  // A measure that every staff leaves empty (as the staves' notation shows it) belongs to no run.
  bool excluded = true;
  for (uint16_t s = firstSlot; s <= lastSlot; ++s) {
    const uint16_t staff = StaffOfSlot(s);
    if (staff == 0) break;
    if (!KivStaff::CheckNotationStyleAt(measure, staff)) {
      excluded = false;
      break;
    }
  }
  if (slot == runSlot_ && runStart_ != 0) {
    int32_t last = m - 1;
    if (!excluded) {
      const KivMeas first(runStart_);
      if (!first.IsLoaded()) return 0;
      bool same = true;
      for (uint16_t s = firstSlot; s <= lastSlot && same; ++s) {
        const uint16_t staff = StaffOfSlot(s);
        if (staff == 0) break;
        same = first.HasSameContent(measure, staff, &sameFrames_) != 0;
      }
      if (same) {
        if (m != SelectionLast()) return 1;
        last = m;
      }
    }
    if (last - runStart_ + 1 > config_.numberWhenMoreThan &&
        !NumberRun(runStart_, static_cast<int16_t>(last), firstSlot, lastSlot))
      return 0;
  }
  runStart_ = excluded ? int16_t{0} : m;
  runSlot_ = slot;
  return 1;
}

uint16_t Tally::NumberRun(int16_t first, int16_t last, uint16_t firstSlot, uint16_t lastSlot) {
  // A region never stored: its numbers are the counts.
  KivMeasNumberRegion counts(-1);
  ApplyConfigToRegion(counts, 0, 0);
  counts.Record().firstMeasure = std::max<int16_t>(first, 1);
  counts.Record().endMeasure = last < 0 ? int16_t{1} : static_cast<int16_t>(last + 1);
  const auto category = static_cast<uint16_t>(category_.Cmper1());
  for (int32_t i = first; i <= last; ++i) {
    for (uint16_t s = firstSlot; s <= lastSlot; ++s) {
      if (config_.topStaff && s != firstSlot) continue;
      if (config_.bottomStaff && s != lastSlot) continue;
      const uint16_t staff = StaffOfSlot(s);
      if (staff == 0) continue;
      if (!counts.CreateNumberExpression(static_cast<int16_t>(staff), static_cast<int16_t>(i), category))
        return 0;
    }
  }
  return 1;
}
