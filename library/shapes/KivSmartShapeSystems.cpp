// A smart shape across staff systems: whether it crosses a system break, its middle pieces, and whether its
// ends may stand at different heights; and the fields of a new shape of a type.
#include <cstdio>

#include "library/base/KivErrors.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/shapes/KivCustomLineDefinition.h"
#include "library/shapes/KivSmartShape.h"

namespace {

constexpr const char* kMiddleContext =
    "void __cdecl KivSmartShape::SetMiddlePart(const class KivStaffSystem &)";
// Flag bit 10: the shape's two ends stay level.
constexpr uint32_t kShapeLevelEnds = 0x400;
// Bit 0 of a custom line definition's flags: the line stays level.
constexpr uint16_t kCustomLineLevel = 0x1;

void RaiseMiddle(const char* format, int value) {
  char text[KivAppError::kTextBytes];
  std::snprintf(text, sizeof text, format, value);
  KivException::Raise(KivAppError(kMiddleContext, text));
}

}  // namespace

uint16_t KivSmartShape::SpansStaffSystems() const {
  const KivStaffSystem first(Record().startMeasure, 0, 1);
  if (!first.IsLoaded()) return 0;
  const KivStaffSystem last(Record().endMeasure, 0, first.Number());
  return last.IsLoaded() && last.Number() != first.Number() ? 1 : 0;
}

void KivSmartShape::SetMiddlePart(const KivStaffSystem& system) {
  const int16_t firstMeasure = system.FirstMeasure();
  const int lastMeasure = system.EndMeasure() - 1;
  if (firstMeasure <= Record().startMeasure || lastMeasure >= Record().endMeasure) {
    RaiseMiddle("No center shape in system %d", system.Number());
    return;
  }
  const auto number = static_cast<uint16_t>(Cmper1());
  KivSmartShapeMeasSimple link(firstMeasure);
  if (!link.LoadForShape(number) || link.CenterShape() == 0) {
    RaiseMiddle("No center shape record for measure %d", firstMeasure);
    return;
  }
  KivCenterShape center(static_cast<int16_t>(number), static_cast<int16_t>(link.CenterShape()));
  if (!center.Load()) {
    KivException::Raise(KivLoadEDataFailed(kMiddleContext, center.Tag()));
    return;
  }
  center_ = center;
  middleSystem_ = system.Number();
  endpointMode_ = kMiddlePiece;
}

uint16_t KivSmartShape::CanSlant() const {
  const int16_t type = Type();
  if (IsEntryAttached()) return 1;
  switch (type) {
    case 0:
    case 1:
    case 8:
    case 9:
    case 15:
    case 16:
    case 40:
    case 41:
    case 42:
      return 1;
    case 4:
    case 5:
    case 14:
    case 17:
    case 20:
    case 21:
      return 0;
    default:
      break;
  }
  if (type == kCustomLineType) {
    KivCustomLineDefinition line(static_cast<int16_t>(Record().customLine));
    if (line.Load() && (line.Flags() & kCustomLineLevel)) return 0;
  }
  return (Record().flags & kShapeLevelEnds) ? 0 : 1;
}

void KivSmartShape::InitializeForType(int16_t type) {
  SetType(type);
  if (type != 0 && type != 1) return;
  Record().flags = 0x20008201;
  Record().startAdjust.flags = kShapeAdjustInUse;
  Record().endAdjust.flags = kShapeAdjustInUse;
}
