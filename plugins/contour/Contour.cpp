// Contour's object, its settings and the shapes of the selection.
#include "plugins/contour/Contour.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr char16_t kDialogName[] = u"Contour";

uint16_t Flag(uint16_t value) {
  return value ? 1 : 0;
}

// Whether the host's window shows page view.
bool PageView() {
  FXWindowInfo info{};
  FX_GetCurrentWindowInfo(&info);
  return info.pageView != 0;
}

// The system's staves as the region of the whole system: its first to its last slot and measure.
KivRegion SystemRegion(const KivStaffSystem& system) {
  KivRegion region;
  const uint16_t list = system.Number();
  uint16_t slots = 0;
  while (FX_SlotToInst(static_cast<uint16_t>(slots + 1), list) != 0) ++slots;
  region.startList = region.endList = list;
  region.startSlot = 1;
  region.endSlot = slots;
  region.startMeas = static_cast<uint16_t>(system.FirstMeasure());
  region.startPos = 0;
  region.endMeas = static_cast<uint16_t>(system.EndMeasure() - 1);
  region.endPos = KivRegion::kToMeasureEnd;
  return region;
}

// Whether a region holds every staff and the whole time of a system's region.
bool Covers(const KivRegion& region, const KivRegion& system) {
  if (region.DocumentId() != system.DocumentId() || system.endSlot < 1) return false;
  const bool startCovered =
      region.startMeas < system.startMeas || (region.startMeas == system.startMeas && region.startPos <= 0);
  const bool endCovered =
      region.endMeas > system.endMeas ||
      (region.endMeas == system.endMeas && region.endPos >= region.MeasureDuration(region.endMeas));
  if (!startCovered || !endCovered) return false;
  const uint16_t first = std::min(region.startSlot, region.endSlot);
  const uint16_t last = std::max(region.startSlot, region.endSlot);
  for (uint16_t slot = 1; slot <= system.endSlot; ++slot) {
    const uint16_t at = region.InstToSlot(FX_SlotToInst(slot, system.startList));
    if (at < first || at > last) return false;
  }
  return true;
}

}  // namespace

Contour::Contour(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_CONTOUR_NAME, kDialogName, KivPlugInMenu::kVersionText, 1),
      name_(IDS_CONTOUR_NAME) {}

Contour::~Contour() = default;

const char16_t* Contour::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Contour::LoadConfig() {
  if (ReadStoredSettings(Name(), &options_, sizeof options_) == 0) {
    options_ = ContourOptions{};
    return;
  }
  options_.size = sizeof options_;
  // A stored record may hold anything: each switch is on or off, each choice one of its items.
  for (uint16_t* flag : {&options_.keepAngle, &options_.applyBeat, &options_.matchVertical,
                         &options_.beatAttached, &options_.noteAttached})
    *flag = Flag(*flag);
  for (uint16_t* choice : {&options_.applyBeatTo, &options_.matchVerticalTo})
    if (*choice != 1 && *choice != 2) *choice = 1;
  if (options_.ends > 2) options_.ends = 0;
}

void Contour::SaveConfig() {
  WriteStoredSettings();
}

uint16_t Contour::DoPlugIn(EREGION*, EREGION*) {
  return ApplyChanges(1, IDS_CONTOUR_NAME);
}

void Contour::OnSelectionChanged(HWND window) {
  CollectRegionShapes();
  RefillShapeList(window, 1);
}

void Contour::OnSpecialHostCommand(HWND window, uint32_t) {
  OnSelectionChanged(window);
}

// What the walk over the selection reads once: each measure's links, each shape with what the walk asks of
// it, and the systems of the current view.
struct Contour::Walk {
  struct Link {
    uint16_t shape;
    uint16_t centre;
  };
  struct Shape {
    KivSmartShape shape;
    bool inRegion = false;
    int8_t spans = -1;  // unknown yet
  };

  explicit Walk(const KivRegion& selection) : region(selection) {}

  // The links of a measure, in inci order, read from the first until there is no more. A measure whose
  // bit says it holds none is read all the same (a link may stand there without its bit): the links
  // themselves tell, and the measure's record isn't needed.
  const std::vector<Link>& LinksOf(uint16_t measure) {
    auto [at, added] = links.try_emplace(measure);
    if (!added) return at->second;
    for (int16_t inci = 0;; ++inci) {
      KivSmartShapeMeasSimple link(static_cast<int16_t>(measure), inci);
      if (!link.Load()) break;
      at->second.push_back({link.Shape(), link.CenterShape()});
    }
    return at->second;
  }
  Shape& ShapeOf(uint16_t number) {
    auto [at, added] = shapes.try_emplace(number);
    if (added) {
      at->second.shape = KivSmartShape(static_cast<int16_t>(number));
      at->second.inRegion = at->second.shape.IsLoaded() && at->second.shape.IsInRegion(region);
    }
    return at->second;
  }
  bool Spans(Shape& shape) {
    if (shape.spans < 0) shape.spans = shape.shape.SpansStaffSystems() ? 1 : 0;
    return shape.spans == 1;
  }
  // The system of the current view whose measures hold the measure; none (0) when no system does.
  uint16_t SystemOf(int32_t measure) {
    if (systems.empty()) {
      for (uint16_t number = 1;; ++number) {
        KivStaffSystemBase system(static_cast<int16_t>(number), 0);
        if (!system.Load()) break;
        systems.push_back({system.Record().firstMeasure, system.Record().endMeasure});
      }
    }
    for (std::size_t k = 0; k < systems.size(); ++k)
      if (systems[k].first <= measure && measure < systems[k].second) return static_cast<uint16_t>(k + 1);
    return 0;
  }
  int32_t FirstOf(uint16_t system) const { return systems[system - 1].first; }
  int32_t LastOf(uint16_t system) const { return systems[system - 1].second - 1; }

  KivRegion region;
  std::map<uint16_t, std::vector<Link>> links;
  std::map<uint16_t, Shape> shapes;
  std::vector<std::pair<int32_t, int32_t>> systems;
};

void Contour::CollectRegionShapes() {
  collected_.clear();
  if (!HasSelection()) return;
  Walk walk(SelectionRegion());
  KivRegion& region = walk.region;
  const bool pageView = PageView();
  const uint16_t firstSlot = std::min(region.startSlot, region.endSlot);
  const uint16_t lastSlot = std::max(region.startSlot, region.endSlot);
  for (uint16_t slot = firstSlot; slot <= lastSlot; ++slot) {
    // The slot's staff, asked once for all its measures.
    const auto staff = static_cast<int16_t>(region.SlotToInst(slot));
    for (uint32_t measure = region.startMeas; measure <= region.endMeas; ++measure) {
      if (collected_.size() >= kMostShapes) return;
      region.SetCursor(slot, static_cast<uint16_t>(measure), 0);
      CollectMeasure(walk, static_cast<uint16_t>(measure), staff, pageView);
    }
  }
}

void Contour::CollectMeasure(Walk& walk, uint16_t measure, int16_t cursorStaff, bool pageView) {
  const KivRegion& region = walk.region;
  for (const Walk::Link& link : walk.LinksOf(measure)) {
    Walk::Shape& found = walk.ShapeOf(link.shape);
    const KivSmartShape& shape = found.shape;
    if (!shape.IsLoaded() || (shape.Flags() & kShapeEntryAttachedOther) ||
        shape.Type() == KivSmartShape::kLyricHyphen || shape.Type() == KivSmartShape::kLyricExtension)
      continue;
    const bool noteAttached = (shape.Flags() & kShapeEntryAttached) != 0;
    if (!(noteAttached ? options_.noteAttached : options_.beatAttached)) continue;
    const EDTSmartShape& ends = shape.Record();
    const bool startsHere =
        ends.startStaff == cursorStaff && ends.startMeasure == static_cast<int16_t>(measure);
    if (found.inRegion && startsHere && link.centre == 0) {
      collected_.push_back(shape);
      continue;
    }
    if (!pageView || !walk.Spans(found)) continue;
    // The piece on the shape's first system: when the selection reaches the end of that system.
    uint32_t piece = KivSmartShape::kWholeShape;
    if (startsHere) {
      const uint16_t first = walk.SystemOf(ends.startMeasure);
      if (first != 0) {
        const int32_t last = walk.LastOf(first);
        if (last < region.endMeas ||
            (last == region.endMeas && region.endPos >= region.MeasureDuration(region.endMeas)))
          piece = KivSmartShape::kFirstPiece;
      }
    }
    // The piece on its last system: when the selection reaches back to the start of that system.
    const bool endsHere = ends.endStaff == cursorStaff && ends.endMeasure == static_cast<int16_t>(measure);
    if (piece == KivSmartShape::kWholeShape && !found.inRegion && endsHere) {
      const uint16_t last = walk.SystemOf(ends.endMeasure);
      if (last != 0 && (walk.FirstOf(last) > region.startMeas ||
                        (walk.FirstOf(last) == region.startMeas && region.startPos <= 0)))
        piece = KivSmartShape::kLastPiece;
    }
    if (piece != KivSmartShape::kWholeShape) {
      KivSmartShape copy = shape;
      copy.SetEndpointMode(piece);
      collected_.push_back(copy);
      continue;
    }
    // A middle piece: on the system this measure begins, strictly inside the shape's span, when the
    // selection covers the whole system; listed once, on the staff where the shape starts.
    if (found.inRegion || ends.startStaff != cursorStaff) continue;
    const uint16_t number = walk.SystemOf(measure);
    if (number == 0 || walk.FirstOf(number) != measure || walk.FirstOf(number) <= ends.startMeasure ||
        walk.LastOf(number) >= ends.endMeasure)
      continue;
    const KivStaffSystem system(number);
    if (!system.IsLoaded() || !Covers(region, SystemRegion(system))) continue;
    KivSmartShape copy = shape;
    copy.SetMiddlePart(system);
    if (copy.EndpointMode() == KivSmartShape::kMiddlePiece) collected_.push_back(copy);
  }
}

uint16_t Contour::RefillShapeList(HWND window, int32_t wanted) {
  if (HasSelection() && !collected_.empty()) {
    shapes_.Fill(collected_);
    if (shapes_.Count() >= 1) shapes_.SetValue(std::clamp(wanted, 1, shapes_.Count()));
  } else {
    shapes_.ClearAll();
  }
  if (shapes_.Count() >= 1) ShowSelectedShape(window);
  return UpdateControlStates(window);
}

int32_t Contour::Chosen() {
  const int32_t chosen = shapes_.Value();
  return chosen >= 1 ? chosen : 1;
}
