// KivSameContentFrames: the frames a walk that compares measures one after another keeps between its
// comparisons (KivMeas::HasSameContent), so that a measure compared with the one before it and then with the
// next is loaded once. A staff keeps the frames of the two measures its last comparison looked at; the
// others of that staff are freed as a comparison begins. For a walk that saves no frame while it holds
// them; frames of another document than the current one are dropped.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "library/notes/KivTGFPtr.h"

class KivSameContentFrames {
 public:
  // The frame of the staff's measure in the layer (0-based) of the current document: the one kept, or
  // loaded now and kept (empty when the host has none, as KivTGFPtr).
  const KivTGFPtr& Frame(uint16_t staff, int16_t measure, int16_t layer);
  // A comparison of the staff between the two measures begins: the staff's other frames are freed.
  void Comparing(uint16_t staff, int16_t measure, int16_t other);
  // Every frame is freed.
  void Clear() { frames_.clear(); }
  std::size_t Kept() const { return frames_.size(); }

 private:
  uint16_t document_ = 0;
  std::map<std::tuple<uint16_t, int16_t, int16_t>, KivTGFPtr> frames_;  // by staff, measure and layer
};
