// KivSelectedPartsList: a chosen set of parts of a document (part ids in ascending order, the score 0 among
// them or not), how it is described to the user and how it is classified for an "Apply To" choice:
//   1 the part in view (or nothing)  "Current Part or Score"
//   2 an explicit choice             "Selected Parts/Score"
//   3 every part, not the score      "All Parts"
//   4 every part and the score       "All Parts and Score"
#pragma once

#include <cstdint>
#include <set>

#include "library/base/KivVarStringUtf16.h"

class KivSelectedPartsList {
 public:
  static constexpr int16_t kCurrent = 1;
  static constexpr int16_t kSelected = 2;
  static constexpr int16_t kAllParts = 3;
  static constexpr int16_t kAllPartsAndScore = 4;

  const std::set<int16_t>& Parts() const { return parts_; }
  void Insert(int16_t part) { parts_.insert(part); }
  void Clear() { parts_.clear(); }
  bool Contains(int16_t part) const { return parts_.count(part) != 0; }

  // Rebuilds the set for a choice of the current document: 1 the part in view; 3 every linked part; 4 every
  // linked part and the score. Any other choice leaves the set alone.
  void FromChoice(int16_t choice);
  // 1 to 4 as above. Only a host that counts its parts (FX_CountParts) gives 3 or 4: a set larger than the
  // count is 4, one of exactly the count without the score 3. Else the empty set and the set of the part in
  // view alone are 1, and any other set 2.
  int16_t Classify() const;
  // "All Parts" or "All Parts and Score" for those classes; else the names of the members in ascending id
  // order joined by ", " (the score's name too); empty for the empty set.
  KivVarStringUtf16 Description() const;

 private:
  std::set<int16_t> parts_;
};
