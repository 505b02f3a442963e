// The frames kept between comparisons of measures (see the header).
#include "library/notes/KivSameContentFrames.h"

#include "library/base/KivFx.h"

const KivTGFPtr& KivSameContentFrames::Frame(uint16_t staff, int16_t measure, int16_t layer) {
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  if (document != document_) {
    frames_.clear();
    document_ = document;
  }
  const auto key = std::make_tuple(staff, measure, layer);
  auto found = frames_.find(key);
  if (found == frames_.end())
    found = frames_.emplace(key, KivTGFPtr()).first;
  // A frame the host didn't give is asked for again (a refused read isn't kept).
  if (found->second.Frame() == nullptr)
    found->second = KivTGFPtr(staff, static_cast<uint16_t>(measure), static_cast<uint16_t>(layer));
  return found->second;
}

void KivSameContentFrames::Comparing(uint16_t staff, int16_t measure, int16_t other) {
  auto at = frames_.lower_bound(std::make_tuple(staff, INT16_MIN, INT16_MIN));
  while (at != frames_.end() && std::get<0>(at->first) == staff) {
    const int16_t of = std::get<1>(at->first);
    at = of == measure || of == other ? std::next(at) : frames_.erase(at);
  }
}
