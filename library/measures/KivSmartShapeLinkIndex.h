// KivSmartShapeLinkIndex: where the smart-shape links of some measures stand, for an operation that loads
// and commits many shapes crossing the same measures. A shape finds its link in a measure by reading the
// measure's links from the first on (KivSmartShapeMeasSimple::LoadForShape), at each load and again at each
// commit: with k shapes in one measure that is some k * k / 2 reads. The index reads a measure's links once
// and then answers where a shape's link stands; the shapes that use it (KivSmartShape) keep it in step with
// the links they delete and create.
//
// It is a hint only: a link found through it is read and must name the shape, else the measure's links are
// read again from the first; a shape it doesn't list is looked for from the first link as without it. So a
// stale index costs reads, never a wrong answer. One index serves one document's score (where the links are)
// for the operation that owns it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class KivSmartShapeMeasSimple;

class KivSmartShapeLinkIndex {
 public:
  // As link.LoadForShape(shape) for the link's measure: 1 with the shape's link loaded into `link`; 0 when
  // the measure has none (the object then not loaded).
  uint16_t Find(KivSmartShapeMeasSimple& link, uint16_t shape);
  // A link of the measure was deleted at the inci: the links after it stand one inci lower.
  void Removed(int16_t measure, int16_t inci);
  // A link of the shape was created in the measure at the inci.
  void Added(int16_t measure, int16_t inci, uint16_t shape);
  // The shapes that the measure's links name, by inci: as listed (the links read once, kept in step since),
  // else read now from the measure of the current document.
  const std::vector<uint16_t>& ShapesIn(int16_t measure);

 private:
  // Reads the measure's links from the first, lists them and leaves `link` on the shape's (1) or not
  // loaded (0).
  uint16_t Read(KivSmartShapeMeasSimple& link, uint16_t shape);
  // Reads the measure's links from the first into its list and answers the inci of the shape's (-1: none);
  // `link` is left past the last.
  int16_t List(KivSmartShapeMeasSimple& link, uint16_t shape);

  std::map<int16_t, std::vector<uint16_t>> shapes_;  // by measure: the shape of each link, by inci
};
