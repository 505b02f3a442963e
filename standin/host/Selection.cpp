#include "standin/host/Selection.h"

#include <cstdio>
#include <cstdlib>

#include "standin/host/Measures.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

constexpr int32_t kToTheEnd = 0x7FFFFFFF;

// "staff:measure.position" (position a number or "end").
bool ParsePoint(const std::string& text, unsigned* staff, unsigned* measure, int32_t* position) {
  const std::size_t colon = text.find(':');
  const std::size_t dot = text.find('.', colon == std::string::npos ? 0 : colon);
  if (colon == std::string::npos || dot == std::string::npos) return false;
  char* end = nullptr;
  *staff = static_cast<unsigned>(std::strtoul(text.c_str(), &end, 10));
  if (end != text.c_str() + colon) return false;
  *measure = static_cast<unsigned>(std::strtoul(text.c_str() + colon + 1, &end, 10));
  if (end != text.c_str() + dot) return false;
  const std::string rest = text.substr(dot + 1);
  if (rest == "end") {
    *position = kToTheEnd;
    return true;
  }
  const long value = std::strtol(rest.c_str(), &end, 10);
  if (rest.empty() || *end != 0 || value < 0 || value > kToTheEnd) return false;
  *position = static_cast<int32_t>(value);
  return true;
}

}  // namespace

EREGION WholeDocumentRegion(const Document& document) {
  EREGION region{};
  region.startSlot = 1;
  region.startMeas = 1;
  region.startPos = 0;
  region.endSlot = static_cast<uint16_t>(StaffList(document, 0, document.CurrentPart()).size());
  region.endMeas = MeasureCount(document);
  region.endPos = kToTheEnd;
  return region;
}

std::optional<EREGION> ParseSelection(const Document& document, const std::string& text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  unsigned staves[2], measures[2];
  int32_t positions[2];
  if (!ParsePoint(text.substr(0, dash), &staves[0], &measures[0], &positions[0]) ||
      !ParsePoint(text.substr(dash + 1), &staves[1], &measures[1], &positions[1]))
    return std::nullopt;
  EREGION region{};
  region.startSlot = InstToSlot(document, static_cast<uint16_t>(staves[0]), 0);
  region.endSlot = InstToSlot(document, static_cast<uint16_t>(staves[1]), 0);
  if (region.startSlot == 0 || region.endSlot == 0) return std::nullopt;
  region.startMeas = static_cast<uint16_t>(measures[0]);
  region.startPos = positions[0];
  region.endMeas = static_cast<uint16_t>(measures[1]);
  region.endPos = positions[1];
  return region;
}

}  // namespace standin
