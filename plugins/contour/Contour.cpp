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
// The room of an entry's text in the list.
constexpr uint32_t kItemTextUnits = 1024;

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
      name_(IDS_CONTOUR_NAME) {
  // Nothing the window does inserts or deletes measures: a message reads each box and the document's last
  // measure once.
  keepsReadings_ = 1;
}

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
  // The staff's slot in the selection's staff list (0: none), asked once a staff.
  uint16_t SlotOf(int16_t staff) {
    auto [at, added] = slots.try_emplace(staff, uint16_t{0});
    if (added && staff > 0) at->second = region.InstToSlot(static_cast<uint16_t>(staff));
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
  std::map<int16_t, uint16_t> slots;
  std::vector<std::pair<int32_t, int32_t>> systems;
};

void Contour::CollectRegionShapes() {
  collected_.clear();
  collectedAt_.clear();
  if (!HasSelection()) return;
  Walk walk(SelectionRegion());
  KivRegion& region = walk.region;
  const bool pageView = PageView();
  const uint16_t firstSlot = std::min(region.startSlot, region.endSlot);
  const uint16_t lastSlot = std::max(region.startSlot, region.endSlot);
  // The walk goes slot by slot, measure by measure; a shape is listed only on the staff where it starts or
  // ends, so only the slots and measures where a link's shape starts or ends are walked (in that order),
  // each staff asked its slot once.
  std::map<std::pair<uint16_t, uint16_t>, int16_t> visits;  // (slot, measure): the slot's staff
  for (uint32_t measure = region.startMeas; measure <= region.endMeas; ++measure) {
    for (const Walk::Link& link : walk.LinksOf(static_cast<uint16_t>(measure))) {
      const KivSmartShape& shape = walk.ShapeOf(link.shape).shape;
      if (!shape.IsLoaded()) continue;
      for (const int16_t staff : {shape.Record().startStaff, shape.Record().endStaff}) {
        const uint16_t slot = walk.SlotOf(staff);
        if (slot >= firstSlot && slot <= lastSlot)
          visits.try_emplace({slot, static_cast<uint16_t>(measure)}, staff);
      }
    }
  }
  for (const auto& [at, staff] : visits) {
    if (collected_.size() >= kMostShapes) return;
    const auto [slot, measure] = at;
    region.SetCursor(slot, measure, 0);
    CollectMeasure(walk, measure, staff, pageView);
    collectedAt_.resize(collected_.size(), (uint32_t{slot} << 16) | measure);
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
  int32_t chosen = 1;
  if (HasSelection() && !collected_.empty()) {
    shapes_.Fill(collected_);
    if (shapes_.Count() >= 1) {
      chosen = std::clamp(wanted, 1, shapes_.Count());
      shapes_.SetValue(chosen);
    }
  } else {
    shapes_.ClearAll();
  }
  const KnownChoice known(*this, chosen);
  // Showing the entry brings the controls' states along.
  if (shapes_.Count() >= 1) {
    ShowSelectedShape(window);
    return 1;
  }
  return UpdateControlStates(window);
}

namespace {

// Whether the shape as written stands where the walk found it before: the same ends (staves, measures,
// positions or entries), the same attachment and piece; a lyric shape stays one (a flip never makes one).
bool KeepsItsPlace(const KivSmartShape& before, const KivSmartShape& after) {
  const EDTSmartShape& a = before.Record();
  const EDTSmartShape& b = after.Record();
  constexpr uint32_t kAttachment = kShapeEntryAttached | kShapeEntryAttachedOther;
  auto lyric = [](int16_t type) {
    return type == KivSmartShape::kLyricHyphen || type == KivSmartShape::kLyricExtension;
  };
  return before.Cmper1() == after.Cmper1() && a.startStaff == b.startStaff && a.endStaff == b.endStaff &&
         a.startMeasure == b.startMeasure && a.endMeasure == b.endMeasure && a.start == b.start &&
         a.end == b.end && (a.flags & kAttachment) == (b.flags & kAttachment) && lyric(a.type) == lyric(b.type) &&
         before.EndpointMode() == after.EndpointMode() && before.MiddleSystem() == after.MiddleSystem();
}

}  // namespace

bool Contour::TakeWrittenEntries(bool& retitled) {
  retitled = false;
  const auto count = static_cast<std::size_t>(shapes_.Count());
  if (!writtenKept_ || collected_.size() != count || collectedAt_.size() != count) return false;
  for (const int32_t entry : written_) {
    if (entry < 1 || static_cast<std::size_t>(entry) > count) return false;
    const auto at = static_cast<std::size_t>(entry - 1);
    const KivSmartShape& before = collected_[at];
    const KivSmartShape after = shapes_.ItemAt(entry);
    if (!KeepsItsPlace(before, after)) return false;
    for (std::size_t k = 0; k < count; ++k) {
      if (k == at) continue;
      // Another entry of the same shape (another of its pieces) holds the record as it was.
      if (collected_[k].Cmper1() == before.Cmper1()) return false;
      // A shape of another type had its links written again, each now the last of its measure: a shape
      // found at the same slot and measure may now come before it.
      if (after.Type() != before.Type() && collectedAt_[k] == collectedAt_[at]) return false;
    }
  }
  for (const int32_t entry : written_) {
    const auto at = static_cast<std::size_t>(entry - 1);
    const KivSmartShape after = shapes_.ItemAt(entry);
    const bool typeChanged = after.Type() != collected_[at].Type();
    collected_[at] = after;
    if (!typeChanged) continue;
    retitled = true;
    char16_t text[kItemTextUnits];
    shapes_.ReplaceItemText(shapes_.FormatItemText(after, text, kItemTextUnits), entry);
  }
  return true;
}

void Contour::ListAfterEdit(HWND window, int32_t wanted) {
  bool retitled = false;
  const bool kept = HasSelection() && !collected_.empty() && TakeWrittenEntries(retitled);
  written_.clear();
  writtenKept_ = false;
  if (!kept) {
    CollectRegionShapes();
    RefillShapeList(window, wanted);
    return;
  }
  // The list shows the same entries, the wanted one chosen (again where a text was replaced, which takes
  // the choice along).
  const int32_t chosen = std::clamp(wanted, 1, shapes_.Count());
  if (retitled || chosen != static_cast<int32_t>(shapes_.CurrentSelection())) shapes_.SetValue(chosen);
  const KnownChoice known(*this, chosen);
  ShowSelectedShape(window);
}

int32_t Contour::Chosen() {
  if (knownChosen_ >= 1) return knownChosen_;
  const int32_t chosen = shapes_.Value();
  return chosen >= 1 ? chosen : 1;
}
