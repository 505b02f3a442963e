// Hiatus's rest engine: Create's grouping of the measure stacks into runs, one rest made or made again from
// the settings (its width, symbols and shape, its number drawn by the host or by text expressions on the
// staves), the separately placed numbers of centred measure-number ranges, and the removal of rests and their
// number expressions from a region.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivMusicSpacingPrefs.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/host/KivTag.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/layout/KivMeasureMetrics.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "library/measures/KivMultiMeasRestPrefs.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivShapeExpression.h"
#include "library/measures/KivTextExpression.h"
#include "plugins/hiatus/Hiatus.h"
#include "plugins/hiatus/HiatusStaffLines.h"

namespace {

constexpr char kCommitContext[] =
    "short __cdecl Hiatus::CommitMMRestFromConfig(class KivMultimeasureRest &,const short,const class KivRegion "
    "&,const short) const";
constexpr char kExpressionContext[] =
    "unsigned short __cdecl KivMeas::CreateNewExp(const short,const class KivMarkingCategory &,const unsigned "
    "short *const ,const unsigned short *const ,const long,const long,const short,const short,const struct "
    "EDTEnclosure25_4 *const ) const";
constexpr char16_t kSMuFLZero = 0xE080;
// What a refused measure-metrics call names in its load error.
constexpr uint32_t kMetricsTag = KivTag("MMet");
constexpr uint16_t kMeasureNoRestEnd = 0x4000;  // flags12: a measure that a rest at a system's end may pass
constexpr uint16_t kSeparateNumberSkipped = 0x0008;

int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Whether an error is pending that a user is told of (one with a message id).
bool MessagePending() {
  const KivException* pending = KivException::Pending();
  return pending != nullptr && pending->StringId() != 0;
}

// A read of a record that may be missing: the load error it left is forgotten, one pending before it stays
// (the command stops on that one).
void ForgetMissing(bool pendingBefore) {
  if (!pendingBefore) KivException::DiscardPending();
}

// Whether a record whose load answered none is missing. When the host holds it, the load was refused: false,
// with a load error pending (the command stops rather than read the record as missing).
bool Missing(const KivEnigmaData& record, const char* context) {
  if (!record.IsStored()) return true;
  if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(context, record.Tag()));
  return false;
}

// Whether the definition an expression assignment names is missing from the document (a damaged document);
// false, with a load error pending, when the host holds it but didn't give it.
bool DefinitionMissing(const KivScoreExpr& assignment) {
  const uint16_t number = assignment.DefinitionNumber();
  if (assignment.IsShape()) return Missing(KivShapeExpression(number), "KivScoreExpr::LoadCachedItems");
  return Missing(KivTextExpression(number), "KivScoreExpr::LoadCachedItems");
}

// The system's staff, or why there is none (the host's error, or the system's own load error).
uint16_t SystemOrRaise(const KivStaffSystem& system, const char* context) {
  if (system.IsLoaded()) return 1;
  if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(context, KivStaffSystem::kTag));
  return 0;
}

// The measure's region on every staff of a staff list (whole measures). The list is read as the run keeps
// it, its end too: a region made again for each measure asks the host nothing more. A slot the list holds
// but the host didn't give leaves its error pending (the region then ends before it).
KivRegion MeasuresRegion(uint16_t staffList, uint16_t first, uint16_t last) {
  KivRegion region;
  EREGION record{};
  record.startList = record.endList = staffList;
  record.startSlot = 1;
  record.startMeas = first;
  record.endMeas = last;
  record.endPos = KivRegion::kToMeasureEnd;
  region.Assign(&record);
  std::vector<uint16_t> staves;
  KivInstrumentUsed::ListStaves(staffList, staves);
  region.endSlot = static_cast<uint16_t>(staves.size());
  return region;
}

}  // namespace

uint16_t HiatusRegion::CommitMeasureItem(KivMeasOther& item) {
  auto* rest = dynamic_cast<KivMultimeasureRest*>(&item);
  if (rest == nullptr) return KivRegion::CommitMeasureItem(item);
  return owner_.CommitMMRestFromConfig(*rest, 0, *this, 0);
}

bool Hiatus::DrawnWithSymbols(const KivMultimeasureRest& rest) {
  return (rest.Record().flags & kMultimeasureRestSymbols) && rest.Count() < rest.Record().symbolThreshold;
}

int32_t Hiatus::SymbolCount(int32_t count) {
  return count / 4 + (count % 4) / 2 + (count % 4) % 2;
}

int32_t Hiatus::ShapeAdjustSum(const KivMultimeasureRest& rest) {
  if (DrawnWithSymbols(rest)) return 0;
  return int32_t{rest.Record().shapeStartAdjust} + rest.Record().shapeEndAdjust;
}

uint16_t Hiatus::ProcessMeasStack(uint16_t measure, uint16_t staffSystem) {
  {
    const KivMeas record(static_cast<int16_t>(measure));
    if (!record.IsLoaded()) {
      KivException::DiscardPending();
      KivException::Raise(KivLoadEDataFailed("KivMeas::KivMeas", KivMeas::kTag));
    }
  }
  uint16_t flags = KivMeas::MultimeasureRestBreakFlags(measure, staffSystem, config_.ignoreHiddenExpressions);
  // What breaks the runs is read whole before a rest is written: a read the host refused stops the walk.
  if (MessagePending()) {
    KivException::ReportPending();
    return 0;
  }
  const uint16_t last = runRegion_.endMeas;
  if (measure == runRegion_.startMeas) flags &= static_cast<uint16_t>(~KivMeas::kRestMayNotContinue);
  if (measure == last) flags &= static_cast<uint16_t>(~KivMeas::kRestMustEnd);

  int32_t start = runRegion_.startMeas;
  uint16_t result = 1;
  const auto close = [&](int32_t a, int32_t b) {
    if (!result || a > b || b - a + 1 < config_.startNumberAt) return;
    KivRegion run;
    run.Assign(&runRegion_);
    run.startMeas = static_cast<uint16_t>(a);
    run.startPos = 0;
    run.endMeas = static_cast<uint16_t>(b);
    run.endPos = KivRegion::kToMeasureEnd;
    if (!CreateForRegion(run, 0)) result = 0;
  };
  if (flags & KivMeas::kRestMayNotContinue) {
    close(start, int32_t{measure} - 1);
    start = measure;
  }
  if (flags & KivMeas::kRestMustEnd) {
    if (!(flags & KivMeas::kRestExcluded)) close(start, measure);
    start = int32_t{measure} + 1;
  }
  if (measure == last) {
    if (!(flags & KivMeas::kRestExcluded)) close(start, last);
    start = int32_t{last} + 1;
  }
  runRegion_.startMeas = static_cast<uint16_t>(std::min<int32_t>(start, UINT16_MAX));
  if (measure == last) {
    if (config_.updateDocumentSettings && !CommitPrefsToDocument()) result = 0;
    FX_UpdateLayout(1, 0);
  }
  if (MessagePending()) {
    KivException::ReportPending();
    return 0;
  }
  return result;
}

uint16_t Hiatus::CreateForRegion(KivRegion& region, uint16_t force) {
  const bool pendingBefore = KivException::IsPending();
  ClearRegion(region, config_.deleteExisting);
  if (MessagePending()) return 0;
  const bool pending = KivException::IsPending();
  // A clear that walked the region's measures to their end deleted every number there; nothing until the
  // rest's commit below puts one back.
  const bool numbersCleared = !pendingBefore && !pending;
  KivMultimeasureRest rest(static_cast<int16_t>(region.startMeas));
  if (!rest.Load()) {
    if (!Missing(rest, "Hiatus::CreateForRegion")) return 0;
    ForgetMissing(pending);
    rest.Reset(0);
    rest.SetCmper1(static_cast<int16_t>(region.startMeas));
  }
  rest.SetEndMeasure(static_cast<uint16_t>(region.endMeas + 1));
  if (numbersCleared) {
    numbersClearedFirst_ = region.startMeas;
    numbersClearedLast_ = region.endMeas;
  }
  if (!CommitMMRestFromConfig(rest, force, region, 0)) {
    if (!MessagePending()) KivException::Raise(KivAppError("Hiatus::CreateForRegion", "Commit Failed"));
    return 0;
  }
  return 1;
}

uint16_t Hiatus::InitMMRestFromConfig(KivMultimeasureRest& rest) const {
  KivMultiMeasRestPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivAppError(
        "short __cdecl Hiatus::InitMMRestFromConfig(class KivMultimeasureRest &) const",
        "Unable to get Multimeas Rest prefs"));
    return 0;
  }
  const EDTMultimeasureRestPrefs26_2& p = prefs.Record();
  EDTMultimeasureRest& r = rest.Record();
  const uint16_t mask = KivModule::HostVersion() >= kStretchVersion
                            ? uint16_t{kMultimeasureRestSymbols | kMultimeasureRestNotStretched}
                            : uint16_t{kMultimeasureRestSymbols};
  r.shape = p.shape;
  r.word20 = 0;
  r.flags = static_cast<uint16_t>((r.flags & ~mask) | (p.flags & mask));
  r.measureWidth = config_.measureWidth;
  r.numberVertical = config_.numberVertical;
  r.threshold = config_.startNumberAt;
  r.symbolThreshold = config_.symbolThreshold;
  r.symbolSpacing = config_.symbolSpacing;
  r.numberHorizontal = config_.numberHorizontal;
  r.shapeStartAdjust = config_.shapeStartAdjust;
  r.shapeEndAdjust = config_.shapeEndAdjust;
  r.flags = static_cast<uint16_t>((r.flags & ~mask) | (config_.flags & mask));
  return 1;
}

uint16_t Hiatus::CommitMMRestFromConfig(KivMultimeasureRest& rest, uint16_t force, const KivRegion& region,
                                        uint16_t keepWidth) {
  committed_ = 1;
  const int32_t count = rest.Count();
  const auto first = static_cast<uint16_t>(rest.FirstMeasure());
  const auto last = static_cast<uint16_t>(rest.EndMeasure() - 1);
  const bool cleared = first >= numbersClearedFirst_ && last <= numbersClearedLast_;
  numbersClearedFirst_ = 1;
  numbersClearedLast_ = 0;
  if (!cleared) DeleteNumberExpressions(MeasuresRegion(region.startList, first, last));
  if (MessagePending()) return 0;

  const bool singleBar = count <= 1 && config_.expressionForSingleBar;
  bool expression = singleBar;
  if (!singleBar && (config_.expressionForNonStandardStaves || config_.expressionForMultistaffSystems)) {
    // Everything that decides how the number is drawn is read before anything is written: a read the host
    // refused stops the command rather than drawing the number another way.
    const KivStaffSystem system(static_cast<int16_t>(first), 0, 1);
    std::vector<uint16_t> staves;
    if (!SystemOrRaise(system, kCommitContext) || !KivInstrumentUsed::ListStaves(system.Number(), staves)) return 0;
    uint16_t shown = 0;
    for (const uint16_t staff : staves) {
      const KivStaff at(staff, static_cast<int16_t>(first), 0, KivStaff::RecordOnly{});
      if (!at.IsLoaded()) return 0;
      if (config_.expressionForNonStandardStaves && !HiatusStaffLines(at).IsStandard()) expression = true;
      if (at.IsShownInCurrentView()) ++shown;
    }
    if (config_.expressionForMultistaffSystems && shown >= 2) expression = true;
  }

  const int16_t widthBefore = rest.Record().measureWidth;
  if (!InitMMRestFromConfig(rest)) return 0;
  EDTMultimeasureRest& r = rest.Record();
  if (count <= 1 && config_.minimumWidthForSingleRests) {
    KivMusicSpacingPrefs spacing;
    const bool pending = KivException::IsPending();
    if (spacing.Load())
      r.measureWidth = static_cast<int16_t>(spacing.MinimumWidth());
    else
      ForgetMissing(pending);
  }
  const bool clef = ClefChangeFollows(rest);
  if (MessagePending()) return 0;
  if (clef) {
    if (config_.neverSymbolsWithClef) r.flags &= static_cast<uint16_t>(~kMultimeasureRestSymbols);
    if (!DrawnWithSymbols(rest)) r.shapeEndAdjust = config_.clefEndAdjust;
  }
  if (!singleBar && config_.adjustCenteredRanges && !AdjCenteredRangesFor(rest)) return 0;
  if (DrawnWithSymbols(rest)) {
    const int32_t symbols = SymbolCount(count);
    int32_t width = r.measureWidth;
    if (symbols >= 3) r.symbolSpacing = config_.spacingThreeSymbols;
    if (symbols >= 4) width += (symbols - 3) * config_.extraWidthPerSymbol;
    if (clef && symbols > config_.clefWidthSymbolCount) width += config_.extraWidthForClef;
    r.measureWidth = Clamp16(width);
  }
  if (keepWidth) r.measureWidth = widthBefore;

  if (!force && r.threshold > count) {
    if (rest.IsLoaded() && !rest.Delete()) {
      if (!KivException::IsPending())
        KivException::Raise(KivDeleteEDataFailed(kCommitContext, KivMultimeasureRest::kTag));
      return 0;
    }
    return 1;
  }
  if (!expression && !config_.hideNumber) {
    if (rest.Commit()) return 1;
    if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kCommitContext, KivMultimeasureRest::kTag));
    return 0;
  }
  if (singleBar) {
    KivMeas measure(static_cast<int16_t>(first));
    if (measure.IsLoaded()) measure.Record().width = static_cast<uint16_t>(r.measureWidth);
    if (!measure.IsLoaded() || !measure.Commit()) {
      KivException::Raise(KivSaveEDataFailed(kCommitContext, KivMeas::kTag));
      return 0;
    }
    const bool pending = KivException::IsPending();
    KivMultimeasureRest existing(static_cast<int16_t>(first));
    if (existing.Load()) {
      if (!existing.Delete()) {
        if (!KivException::IsPending())
          KivException::Raise(KivDeleteEDataFailed(kCommitContext, KivMultimeasureRest::kTag));
        return 0;
      }
    } else {
      if (!Missing(existing, kCommitContext)) return 0;
      ForgetMissing(pending);
    }
  } else {
    r.threshold = Clamp16(count + 1);
    rest.SetThresholdExceeded(1);
    if (!rest.Commit()) {
      if (!KivException::IsPending())
        KivException::Raise(KivSaveEDataFailed(kCommitContext, KivMultimeasureRest::kTag));
      return 0;
    }
  }
  if (config_.hideNumber) return 1;
  if (!UseExpression(rest)) {
    if (!MessagePending()) KivException::Raise(KivAppError(kCommitContext, "UseExpression returned false"));
    return 0;
  }
  return 1;
}

uint16_t Hiatus::UseExpression(const KivMultimeasureRest& rest) {
  if (!EnsureNumberCategory(1)) {
    KivException::Raise(KivLoadEDataFailed(
        "short __cdecl Hiatus::UseExpression(const class KivMultimeasureRest &) const", KivMarkingCategory::kTag));
    return 0;
  }
  const auto first = static_cast<int16_t>(rest.FirstMeasure());
  const KivMeas measure(first);
  std::u16string text;
  for (char digit : std::to_string(rest.Count()))
    text += numberFontIsSMuFL_ && digit >= '0' && digit <= '9' ? static_cast<char16_t>(kSMuFLZero + (digit - '0'))
                                                              : static_cast<char16_t>(digit);
  const KivStaffSystem system(first, 0, 1);
  std::vector<uint16_t> staves;
  if (!SystemOrRaise(system, kCommitContext) || !KivInstrumentUsed::ListStaves(system.Number(), staves)) return 0;
  std::vector<bool> shown;
  for (const uint16_t staff : staves) {
    const KivStaff at(staff, first, 0, KivStaff::RecordOnly{});
    if (!at.IsLoaded()) return 0;
    shown.push_back(at.IsShownInCurrentView());
  }
  const bool multistaff =
      config_.expressionForMultistaffSystems && std::count(shown.begin(), shown.end(), true) >= 2;
  const int32_t categoryOffset = numberCategory_.Record().positions[5];
  uint16_t definition = 0;
  for (std::size_t slot = 0; slot < staves.size(); ++slot) {
    const uint16_t staff = staves[slot];
    const HiatusStaffLines s(KivStaff(staff, first, 0, KivStaff::RecordOnly{}));
    const int32_t x = int32_t{rest.Record().numberHorizontal} + CalcExpressionOffset(rest, staff);
    int32_t y = 0;
    if (!multistaff) {
      y = 12 * s.Top() - rest.Record().numberVertical - categoryOffset;
      if (s.Top() == s.Reference()) y += 12;
    } else {
      uint16_t below = 0;
      for (std::size_t next = slot + 1; next < staves.size() && below == 0; ++next)
        if (shown[next]) below = staves[next];
      if (below == 0) break;
      const HiatusStaffLines t(KivStaff(below, first, 0, KivStaff::RecordOnly{}));
      y = StaffGapOffset(static_cast<uint16_t>(first), staff, below, system);
      if (MessagePending()) return 0;
      if (s.HasPattern() && s.HasLines()) y += 12 * s.Top();
      if (!s.HasLines()) y -= 6 * s.Reference();
      if (s.Bottom() == s.Reference()) y -= 6;
      if (!t.HasLines()) y += 6 * t.Reference();
      if (t.Top() == t.Reference()) y += 6;
    }
    if (definition == 0) {
      KivTextExpression expression;
      expression.InitForCategory(numberCategory_);
      const bool pending = KivException::IsPending();
      numberCategory_.SetExpressionText(expression, text.c_str());
      if (!pending && KivException::IsPending()) return 0;
      const uint16_t same = expression.FindIdenticalInCategory(0);
      if (same != KivTextExpression::kNone && same != 0xFFFF) {
        definition = same;
      } else {
        if (!expression.Commit()) {
          KivException::Raise(KivSaveEDataFailed(kExpressionContext, KivTextExpression::kTag));
          return 0;
        }
        definition = static_cast<uint16_t>(expression.Cmper1());
      }
    }
    if (!measure.CreateNewExp(definition, static_cast<int16_t>(staff), x, y)) return 0;
  }
  return 1;
}

int32_t Hiatus::CalcExpressionOffset(const KivMultimeasureRest& rest, uint16_t /*staff*/) const {
  // The centring of an expression in the rest's first measure. (The host's end allowance of a rest that
  // reaches the document's end does not move it: the centring takes no argument.)
  const KivMeas measure(static_cast<int16_t>(rest.FirstMeasure()));
  const int32_t adjustment = measure.AdjustmentForCenteredExpressions();
  if (DrawnWithSymbols(rest)) return adjustment;
  const auto sum = static_cast<int16_t>(rest.Record().shapeStartAdjust + rest.Record().shapeEndAdjust);
  return static_cast<int16_t>(adjustment + sum / 2);
}

int32_t Hiatus::StaffGapOffset(uint16_t measure, uint16_t s, uint16_t t, const KivStaffSystem& system) {
  const int32_t firstMeasure = system.IsLoaded() ? system.FirstMeasure() : measure;
  for (int32_t m = measure; m >= firstMeasure && m >= 1; --m) {
    KivMeasureMetrics upper(s, static_cast<uint16_t>(m));
    KivMeasureMetrics lower(t, static_cast<uint16_t>(m));
    const bool pending = KivException::IsPending();
    if (!upper.Load(0) || !lower.Load(0)) {
      // The metrics of a measure of the system whose staves are shown are always there: the host refused.
      if (m == measure) {
        if (!pending && !KivException::IsPending())
          KivException::Raise(KivLoadEDataFailed("Hiatus::StaffGapOffset", kMetricsTag));
        return 0;
      }
      ForgetMissing(pending);
      continue;
    }
    return ::StaffGapOffset(upper.Record(), lower.Record());
  }
  return 0;
}

bool Hiatus::ClefChangeFollows(const KivMultimeasureRest& rest) const {
  const int32_t last = int32_t{rest.EndMeasure()} - 1;
  if (last >= GetWholeDocumentERegion().endMeas) return false;
  const auto first = static_cast<int16_t>(rest.FirstMeasure());
  const KivStaffSystem system(first, 0, 1);
  std::vector<uint16_t> staves;
  if (!SystemOrRaise(system, kCommitContext) || !KivInstrumentUsed::ListStaves(system.Number(), staves)) return false;
  if (last == system.EndMeasure() - 1) {
    const KivMeas measure(static_cast<int16_t>(last));
    if (measure.IsLoaded() && (measure.Record().flags12 & kMeasureNoRestEnd)) return false;
  }
  const auto next = static_cast<int16_t>(last + 1);
  for (const uint16_t staff : staves) {
    KivStaff atFirst(staff, first, 0, KivStaff::RecordOnly{});
    if (!atFirst.IsShownInCurrentView()) return false;
    KivStaff atNext(staff, next, 0, KivStaff::RecordOnly{});
    if (atNext.Record().flags22 & 0x0008) return false;
    uint16_t flags = 0;
    const int16_t clef = atNext.CurrClef(&flags);
    if (flags & 0x0012) return false;
    if (flags & 0x0008) return true;
    if (clef != atFirst.CurrClef()) return true;
  }
  return false;
}

uint16_t Hiatus::AdjCenteredRangesFor(const KivMultimeasureRest& rest) const {
  const int16_t first = rest.FirstMeasure();
  const bool inPart = FX_GetCurrentPartID() > 0;
  for (int16_t number = 1; number > 0; ++number) {
    KivMeasNumberRegion region(number);
    const bool pending = KivException::IsPending();
    if (!region.Load()) {
      if (!Missing(region, kCommitContext)) return 0;
      ForgetMissing(pending);
      break;
    }
    if (first < region.FirstMeasure() || first > region.EndMeasure() - 1) continue;
    const EDTMeasNumberRegion25_4& record = region.Record();
    const EDTMeasNumberBlock& block = inPart && !(record.flags & 0x0002) ? record.parts : record.score;
    const uint16_t a = block.flagsA;
    const uint16_t b = block.flagsB;
    if ((a & 0x0600) != 0x0600 || !(b & 0x0080)) continue;
    const KivStaffSystem system(first, 0, 1);
    std::vector<uint16_t> staves;
    if (!SystemOrRaise(system, kCommitContext) || !KivInstrumentUsed::ListStaves(system.Number(), staves)) return 0;
    const auto lastSlot = static_cast<uint16_t>(staves.size());
    for (uint16_t slot = 1; slot <= lastSlot; ++slot) {
      const uint16_t staff = staves[slot - 1];
      const KivStaff record16(staff, first, 0, KivStaff::RecordOnly{});
      if (!record16.IsLoaded()) return 0;
      if (!record16.IsShownInCurrentView()) continue;
      bool chosen = ((a & 0x2000) && slot == 1) || ((a & 0x4000) && slot == lastSlot);
      if (!chosen) chosen = !(record16.Record().flags22 & 0x0400) && !(a & 0x8000);
      if (!chosen) continue;
      const HiatusStaffLines lines(record16);
      const int32_t dx = ShapeAdjustSum(rest);
      int32_t dy = 12 * (lines.Bottom() + 8);
      if (lines.Bottom() == -4) dy -= 24;
      if (!lines.HasLines()) dy = 96;
      KivMeasNumberSeparate number16(static_cast<int16_t>(staff), first, 0);
      bool found = false;
      // The first inci no number holds: a new number goes there (another region's number may hold inci 0).
      int32_t freeInci = -1;
      const bool pending = KivException::IsPending();
      for (int32_t inci = 0; inci <= KivMeasOther::kLastInci; ++inci) {
        KivMeasNumberSeparate candidate(static_cast<int16_t>(staff), first, static_cast<int16_t>(inci));
        if (!candidate.Load()) {
          if (!Missing(candidate, kCommitContext)) return 0;
          freeInci = inci;
          break;
        }
        if (candidate.RegionId() == region.RegionId() && !(candidate.Record().flags & kSeparateNumberSkipped)) {
          number16 = candidate;
          found = true;
          break;
        }
      }
      ForgetMissing(pending);
      if (!found) {
        if (dx == 0 && dy == 0) continue;
        if (freeInci < 0) {
          KivException::Raise(KivAppError(kCommitContext, "No room for another separately placed number."));
          return 0;
        }
        number16 = KivMeasNumberSeparate(static_cast<int16_t>(staff), first, static_cast<int16_t>(freeInci));
        number16.Reset(static_cast<int16_t>(freeInci));
        number16.SetCmper1(static_cast<int16_t>(staff));
      }
      number16.Record().regionId = region.RegionId();
      number16.Record().x = Clamp16(dx + block.multimeasureRest[0]);
      if (!lines.IsStandard()) number16.Record().y = Clamp16(dy);
      if (!number16.Commit()) {
        // A refused write is reported as the write it is.
        KivException::Raise(KivSaveEDataFailed(
            "short __cdecl Hiatus::AdjCenteredRangesFor(const class KivMultimeasureRest &) const",
            KivMeasNumberSeparate::kTag));
        return 0;
      }
    }
  }
  return 1;
}

uint16_t Hiatus::RefreshRegion(const KivRegion& region) {
  static constexpr char kRefreshContext[] = "short __cdecl Hiatus::RefreshRegion(const class KivRegion &)";
  for (int32_t m = region.startMeas; m <= region.endMeas; ++m) {
    const bool pending = KivException::IsPending();
    KivMultimeasureRest rest(static_cast<int16_t>(m));
    if (rest.Load()) {
      const int32_t last = int32_t{rest.EndMeasure()} - 1;
      if (last <= region.endMeas && !CommitMMRestFromConfig(rest, 1, region, 1)) return 0;
      m = std::max<int32_t>(m, last);
      continue;
    }
    if (!Missing(rest, kRefreshContext)) return 0;
    ForgetMissing(pending);
    // A single-bar rest is known by its number expression "1".
    bool found = false;
    if (numberCategory_.IsLoaded()) {
      for (int32_t inci = 0; inci <= KivMeasOther::kLastInci && !found; ++inci) {
        KivScoreExpr assignment(static_cast<int16_t>(m), static_cast<int16_t>(inci));
        if (!assignment.KivMeasOther::Load()) {
          if (!Missing(assignment, kRefreshContext)) return 0;
          break;
        }
        if (!assignment.IsVisibleInCurrentView() || assignment.IsShape()) continue;
        KivTextExpression definition(assignment.DefinitionNumber());
        if (!definition.Load()) {
          // Not there (a damaged document): this measure's walk ends. Held but not given: the command stops.
          if (!Missing(definition, kRefreshContext)) return 0;
          ForgetMissing(pending);
          break;
        }
        if (definition.CategoryNumber() != numberCategory_.Cmper1()) continue;
        const KivVarStringUtf16 plain = definition.Text().GetPlainTextString();
        const std::u16string text = plain.Text() ? plain.Text() : u"";
        found = text == u"1" || (numberFontIsSMuFL_ && text == std::u16string(1, char16_t{kSMuFLZero + 1}));
      }
      ForgetMissing(pending);
    }
    const KivMeas measure(static_cast<int16_t>(m));
    KivMultimeasureRest single(static_cast<int16_t>(m));
    single.Reset(0);
    single.SetCmper1(static_cast<int16_t>(m));
    single.SetEndMeasure(static_cast<uint16_t>(m + 1));
    single.Record().measureWidth = static_cast<int16_t>(measure.Record().width);
    const KivRegion one = MeasuresRegion(region.startList, static_cast<uint16_t>(m), static_cast<uint16_t>(m));
    DeleteNumberExpressions(one);
    if (MessagePending()) return 0;
    if (found && !CommitMMRestFromConfig(single, 1, one, 1)) return 0;
  }
  return 1;
}

uint16_t Hiatus::ClearRegion(const KivRegion& region, uint16_t deleteAll) {
  HiatusRegion bound(*this, region);
  const uint16_t numbers = DeleteNumberExpressions(bound);
  // A refused delete stops here: its error stays pending for the command to report.
  if (MessagePending()) return 0;
  const uint16_t rests = RemoveRests(bound, deleteAll);
  if (MessagePending()) return 0;
  return numbers || rests ? 1 : 0;
}

uint16_t Hiatus::DeleteNumberExpressions(const KivRegion& region) {
  static constexpr char kDeleteNumbersContext[] =
      "short __cdecl Hiatus::DeleteNumberExpressions(const class KivRegion &) const";
  if (!numberCategory_.IsLoaded()) return 0;
  uint16_t deleted = 0;
  const auto category = static_cast<uint16_t>(numberCategory_.Cmper1());
  // The measure says it holds expressions only while one is left there (a number only hidden in this view
  // stays). Read first, so that a refused read can't clear the bit of expressions that stay.
  const auto updateFlags = [&](int32_t m) {
    const bool pending = KivException::IsPending();
    KivScoreExpr left(static_cast<int16_t>(m), 0);
    if (!left.KivMeasOther::Load()) {
      if (!Missing(left, kDeleteNumbersContext)) return false;
      ForgetMissing(pending);
    }
    return left.UpdateMeasureFlags() != 0;
  };
  // The region's assignments are walked in the host's order (measure, then inci) from the last inci before
  // the region's first measure: a measure without any costs no read. The key the walk goes on from is the
  // one before the next assignment to look at.
  int32_t m = region.startMeas - 1;
  int32_t inci = KivMeasOther::kLastInci;
  int32_t deletedIn = 0;  // the measure a number was deleted in whose flag isn't updated yet (0: none)
  for (;;) {
    KivScoreExpr assignment(static_cast<int16_t>(m), static_cast<int16_t>(inci));
    if (!assignment.KivMeasOther::LoadNext()) {
      // None, or refused: asked once more from the same key; a record found now was refused the first time.
      KivScoreExpr again(static_cast<int16_t>(m), static_cast<int16_t>(inci));
      if (again.KivMeasOther::LoadNext()) {
        if (!KivException::IsPending())
          KivException::Raise(KivLoadEDataFailed(kDeleteNumbersContext, KivScoreExpr::kTag));
        return 0;
      }
      break;
    }
    if (assignment.Cmper1() > region.endMeas || assignment.Cmper1() < region.startMeas) break;
    if (deletedIn != 0 && assignment.Cmper1() != deletedIn) {
      if (!updateFlags(deletedIn)) return 0;
      deletedIn = 0;
    }
    m = assignment.Cmper1();
    inci = assignment.Inci();
    const bool pending = KivException::IsPending();
    // The definition of an assignment: one the host holds but doesn't give stops the command; one that is
    // not there (a damaged document) ends this measure's walk, and the walk goes on with the next measure.
    if (!assignment.LoadCachedItems()) {
      if (!DefinitionMissing(assignment)) return 0;
      ForgetMissing(pending);
      inci = KivMeasOther::kLastInci;
      continue;
    }
    if (!assignment.IsVisibleInCurrentView() || assignment.IsShape()) continue;
    KivTextExpression definition(assignment.DefinitionNumber());
    if (!definition.LoadRecordOnly()) {
      if (!KivException::IsPending())
        KivException::Raise(KivLoadEDataFailed(kDeleteNumbersContext, KivTextExpression::kTag));
      return 0;
    }
    if (definition.CategoryNumber() != category) continue;
    if (!assignment.DeleteOrKeepUnlinked()) {
      if (!KivException::IsPending())
        KivException::Raise(KivDeleteEDataFailed(kDeleteNumbersContext, KivScoreExpr::kTag));
      return deleted;
    }
    deleted = 1;
    deletedIn = m;
    // The next assignment has taken this inci: the walk goes on from the key before it.
    if (inci > 0) {
      --inci;
    } else {
      --m;
      inci = KivMeasOther::kLastInci;
    }
  }
  if (deletedIn != 0 && !updateFlags(deletedIn)) return 0;
  return deleted;
}

namespace {

constexpr char kRemoveContext[] = "short __cdecl Hiatus::RemoveRests(class KivRegion &,const short) const";

// A write of the rests' removal that the host refused: its error stays pending (the first one wins).
uint16_t Refused(const KivException& error) {
  if (!KivException::IsPending()) KivException::Raise(error);
  return 0;
}

}  // namespace

uint16_t Hiatus::RemoveRests(KivRegion& region, uint16_t deleteAll) {
  const int32_t a = region.startMeas;
  const int32_t b = region.endMeas;
  uint16_t changed = 0;
  bool tail = false;
  const bool pending = KivException::IsPending();
  // A step of a walk that answers none is asked once more: the host answers none at the walk's end and when
  // it can't give the record, and a record found the second time was refused the first.
  KivMultimeasureRest before;
  bool found = before.LoadLastCmper1(static_cast<uint16_t>(a)) != 0;
  if (!found && KivMultimeasureRest().LoadLastCmper1(static_cast<uint16_t>(a)))
    return Refused(KivLoadEDataFailed(kRemoveContext, KivMultimeasureRest::kTag));
  if (found && before.FirstMeasure() < a && int32_t{before.EndMeasure()} - 1 >= a) {
    before.Load();
    if (int32_t{before.EndMeasure()} - 1 > b) {
      KivMultimeasureRest after(static_cast<int16_t>(b + 1));
      after.CopyAttributes(before);
      after.SetEndMeasure(before.EndMeasure());
      if (!region.CommitMeasureItem(after)) return Refused(KivSaveEDataFailed(kRemoveContext, KivMultimeasureRest::kTag));
      tail = true;
    }
    before.SetEndMeasure(static_cast<uint16_t>(a));
    if (!region.CommitMeasureItem(before)) return Refused(KivSaveEDataFailed(kRemoveContext, KivMultimeasureRest::kTag));
    changed = 1;
  }
  ForgetMissing(pending);
  KivMultimeasureRest scan(static_cast<int16_t>(a - 1));
  scan.Reset(0);
  for (int32_t n = 0; n <= b - a; ++n) {
    const KivMultimeasureRest step = scan;
    if (!scan.LoadNext()) {
      if (KivMultimeasureRest(step).LoadNext())
        return Refused(KivLoadEDataFailed(kRemoveContext, KivMultimeasureRest::kTag));
      break;
    }
    if (scan.FirstMeasure() > b) break;
    if (int32_t{scan.EndMeasure()} - 1 < a) continue;
    const int32_t start = scan.FirstMeasure();
    if (int32_t{scan.EndMeasure()} - 1 > b && !tail) {
      const KivMultimeasureRest moved = scan;
      KivMultimeasureRest later(static_cast<int16_t>(b + 1));
      later.CopyAttributes(moved);
      later.SetEndMeasure(moved.EndMeasure());
      if (!region.CommitMeasureItem(later)) return Refused(KivSaveEDataFailed(kRemoveContext, KivMultimeasureRest::kTag));
      if (!scan.Delete()) return Refused(KivDeleteEDataFailed(kRemoveContext, KivMultimeasureRest::kTag));
      scan.SetCmper1(static_cast<int16_t>(start));
      changed = 1;
    } else if (deleteAll || start > a) {
      if (!scan.Delete()) return Refused(KivDeleteEDataFailed(kRemoveContext, KivMultimeasureRest::kTag));
      scan.SetCmper1(static_cast<int16_t>(start));
      changed = 1;
    }
  }
  ForgetMissing(pending);
  return changed;
}
