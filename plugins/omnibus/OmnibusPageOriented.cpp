// Position Page-Oriented Expressions: text expressions of the category "Page-Oriented" (or whose description
// begins with "Page-Oriented") that are aligned to the right barline are placed at a fixed place of the page:
// left, centre or right (their justification) of the page margins or of a system's music, and for "Header",
// "Footer" and "Bottom System Footer" at the top or bottom margin. The command walks the measure stacks of
// the region; with Shift and no selection it does the score and every part.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/regions/KivRegion.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivMeasureMetrics.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivTextExpression.h"
#include "library/layout/KivMetricsCache.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusStrings.h"

namespace {

constexpr char kContext[] = "short __cdecl Omnibus::ProcessMeasStack(const short,const unsigned short)";
constexpr char16_t kPrefix[] = u"Page-Oriented";
constexpr std::size_t kPrefixLength = 13;
constexpr char kPrefixText[] = "Page-Oriented";
constexpr uint16_t kShapeAssignment = 0x2000;
constexpr uint16_t kHiddenAssignment = 0x4000;
constexpr int16_t kRightBarline = 6;
constexpr int16_t kStaffReferenceLine = 3;
constexpr uint16_t kCategoryMask = 0x3FFF;
constexpr uint16_t kPageHoldsPercent = 2;

// Where the region word puts an expression.
struct Placement {
  bool musicReference = false;  // against a system's music, not the page margins
  bool bottomSystem = false;    // that system is the last of the page
  int vertical = 0;             // 1 the top margin, -1 the bottom margin, 0 unchanged
  bool needsReferenceLine = false;
};

Placement PlacementOf(const std::u16string& word) {
  Placement placement;
  if (word == u"Header") {
    placement.vertical = 1;
    placement.needsReferenceLine = true;
  } else if (word == u"Footer") {
    placement.vertical = -1;
    placement.needsReferenceLine = true;
  } else if (word == u"Bottom System Footer") {
    placement.musicReference = placement.bottomSystem = true;
    placement.vertical = -1;
    placement.needsReferenceLine = true;
  } else if (word == u"System") {
    placement.musicReference = true;
  }
  return placement;
}

// Whether the definition qualifies, with its region word: the description after the prefix (blanks skipped),
// or a category member's whole description.
bool Qualifies(const KivTextExpression& definition, uint16_t category, std::u16string& word) {
  const std::u16string description = definition.Description();
  if (description.compare(0, kPrefixLength, kPrefix) == 0 && description.size() >= kPrefixLength) {
    std::size_t at = kPrefixLength;
    while (at < description.size() && description[at] == u' ') ++at;
    word = description.substr(at);
    return true;
  }
  if (category != 0 && (definition.Fixed().category & kCategoryMask) == category) {
    word = description;
    return true;
  }
  return false;
}

}  // namespace

uint16_t Omnibus::PositionPageOrientedExpressions() {
  pageOrientedCategory_ = 0;
  alignmentWarned_ = 0;
  verticalWarned_ = 0;
  KivMarkingCategory category;
  if (category.LoadByName(kPrefix)) {
    pageOrientedCategory_ = static_cast<uint16_t>(category.Cmper1());
  } else {
    ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kMessage, IDS_OMNIBUS_PAGE_ORIENTED_CATEGORY,
                           kPrefixText, kPrefixText);
  }
  KivDriverArguments stacks;
  stacks.mode = 4;
  stacks.staffProgress = 0;
  stacks.measureProgress = 0;
  stacks.layerProgress = 0;
  if (!(quickRun_ && NoSelection()) || FX_GetNextPartID(0) <= 0) return Succeeded(WalkInCommandEdit(stacks));
  if (ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kYesNo, IDS_OMNIBUS_PAGE_ORIENTED_ALL_PARTS) !=
      IDYES)
    return 0;

  // The score, then every part, in the document current at the start.
  const KivRememberedView remembered;
  KivPartView view(remembered.DocumentId(), -1);
  while (view.MoveToNextPart() && view.IsLoaded()) {
    view.MakeCurrent();
    if (!Succeeded(WalkInCommandEdit(stacks))) return 0;
  }
  return 1;
}

uint16_t Omnibus::ProcessMeasStackForPageOriented(uint16_t measure, uint16_t staffSystem) {
  // The page, the system and its staves are read for the first expression that qualifies: most measures
  // hold none.
  std::optional<KivPage> found;
  bool placed = false;
  std::optional<KivRegion> systemRegion;
  std::optional<KivRegion> selected;
  const auto readPlace = [&]() -> bool {
    if (placed) return true;
    const uint16_t pageNumber = KivPage::FindPageOfSystem(staffSystem);
    found.emplace(pageNumber);
    if (pageNumber == KivPage::kNone || !found->IsLoaded()) {
      KivException::Raise(KivLoadEDataFailed(kContext, found->Tag()));
      return false;
    }
    const KivStaffSystem system(staffSystem);
    if (!system.IsLoaded()) {
      KivException::Raise(KivLoadEDataFailed(kContext, system.Tag()));
      return false;
    }
    systemRegion.emplace();
    systemRegion->Assign(&region_);
    systemRegion->UseStaffList(staffSystem);
    selected.emplace();
    selected->Assign(&region_);
    placed = true;
    return true;
  };

  for (int16_t inci = 0;; ++inci) {
    KivScoreExpr assignment(static_cast<int16_t>(measure), inci);
    if (!assignment.Load()) return 1;
    if (!assignment.LoadCachedItems()) return 0;
    EDTScoreExpression2009& record = assignment.Assignment();
    if (record.flags & (kShapeAssignment | kHiddenAssignment)) continue;
    KivTextExpression definition(record.definition);
    if (!definition.Load()) {
      KivException::Raise(KivLoadEDataFailed(kContext, KivTextExpression::kTag));
      return 0;
    }
    std::u16string word;
    if (!Qualifies(definition, pageOrientedCategory_, word)) continue;
    const EDTTextExpression2012& fixed = definition.Fixed();
    if (fixed.placement != kRightBarline) {
      if (!alignmentWarned_)
        ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kMessage, IDS_OMNIBUS_PAGE_ORIENTED_ALIGNMENT);
      alignmentWarned_ = 1;
      continue;
    }
    const Placement placement = PlacementOf(word);
    if (placement.needsReferenceLine && fixed.position24 != kStaffReferenceLine) {
      if (!verticalWarned_)
        ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kMessage, IDS_OMNIBUS_PAGE_ORIENTED_VERTICAL,
                               "Header", "Footer");
      verticalWarned_ = 1;
      continue;
    }
    if (!readPlace()) return 0;
    const KivPage& page = *found;
    const EDTPageSpec& pageRecord = page.Record();
    const double s = pageRecord.percent == 100 || (pageRecord.flags & kPageHoldsPercent)
                         ? 1.0
                         : pageRecord.percent / 100.0;
    const double p = pageRecord.percent / 100.0;

    uint16_t staff = static_cast<uint16_t>(record.staff);
    if (record.staffList != 0 && record.staff == -2)
      staff = systemRegion->SlotToInst(systemRegion->LastSlot());
    if (record.staffList != 0 && record.staff == -1) staff = systemRegion->SlotToInst(1);
    const uint16_t slot = selected->InstToSlot(staff);
    if (slot < selected->startSlot || slot > selected->endSlot) continue;

    // A staff the system doesn't show (nothing drawn) is passed over; the metrics of a staff it shows that
    // the host can't give stop the command, as the expression can't be placed.
    if (systemRegion->InstToSlot(staff) == 0) continue;
    KivMeasureMetrics metrics(staff, measure);
    if (!metrics.Load(1)) {
      KivException::Raise(KivAppError(kContext, "Unable to get the measure's metrics."));
      return 0;
    }
    // Metrics without scales (nothing to divide by): the expression is passed over.
    if (metrics.Record().systemScale == 0 || metrics.Record().staffScale == 0) continue;

    // The music of the expression's own system, or of the page's last system.
    int16_t reference = static_cast<int16_t>(staffSystem);
    if (placement.bottomSystem)
      reference =
          static_cast<int16_t>(page.HasSystem() ? page.NextPageFirstSystem() - 1 : page.FirstSystem());
    // A justification of no side ends the measure: its later expressions stay as they are.
    if (fixed.justification > 2) return 1;
    double target = 0;
    if (placement.musicReference) {
      target = fixed.justification == 0   ? page.MusicLeftX(reference)
               : fixed.justification == 1 ? page.MusicCenterX(reference)
                                          : page.MusicRightX(reference);
    } else {
      target =
          fixed.justification == 0 ? KivRoundHalfAway(pageRecord.leftMargin * s)
          : fixed.justification == 1
              ? KivRoundHalfAway(((pageRecord.width + pageRecord.rightMargin - pageRecord.leftMargin) / 2 +
                                  pageRecord.leftMargin) *
                                 s)
              : KivRoundHalfAway((pageRecord.width + pageRecord.rightMargin) * s);
    }

    const double a = metrics.Record().systemScale / 10000.0;
    const double b = metrics.Record().staffScale / 10000.0;
    const int32_t x1 = KivRoundHalfAway(target / a);
    const int32_t justified = definition.MeasureTextWidth(metrics.Record());
    int32_t itemX = 0;
    int32_t itemY = 0;
    const EMetricsAttachment* items = metrics.Record().drawnItems;
    for (uint16_t i = 0; items != nullptr && i < metrics.Record().drawnItemCount; ++i) {
      if (items[i].tag != assignment.Tag() || items[i].number != static_cast<uint32_t>(inci)) continue;
      itemX = KivRoundHalfAway(items[i].x * (b / a));
      itemY = static_cast<int16_t>(items[i].y);
      break;
    }
    const int32_t dh = KivRoundHalfAway(KivRoundHalfAway(fixed.position16 / a) * p);
    record.horizontalOffset = static_cast<int16_t>((x1 - justified) - (itemX - record.horizontalOffset) + dh);
    if (placement.vertical != 0) {
      const double vertical = placement.vertical > 0
                                  ? KivRoundHalfAway((pageRecord.height + pageRecord.topMargin) * s)
                                  : KivRoundHalfAway(pageRecord.bottomMargin * s);
      const int32_t y1 = KivRoundHalfAway(vertical / b);
      const int32_t dv = KivRoundHalfAway(KivRoundHalfAway(fixed.position30 / b) * p);
      record.verticalOffset = static_cast<int16_t>(y1 - itemY + record.verticalOffset + dv);
    }
    if (!assignment.Commit()) {
      KivException::Raise(KivSaveEDataFailed(kContext, assignment.Tag()));
      return 0;
    }
  }
}
