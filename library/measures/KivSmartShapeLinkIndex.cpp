/*
 * Remembers for each measure which shape its links name, so that a lookup goes straight to an inci
 * and checks it by loading the link. A miss or a failed check reads the measure anew and replaces
 * its list, while creates and deletes adjust a list or drop it.
 */
#include "library/measures/KivSmartShapeLinkIndex.h"

#include <algorithm>

#include "library/measures/KivSmartShapeMeasSimple.h"

uint16_t KivSmartShapeLinkIndex::Find(KivSmartShapeMeasSimple& link, uint16_t shape) {
  const auto measure = static_cast<int16_t>(link.Cmper1());
  const auto listed = shapes_.find(measure);
  if (listed != shapes_.end()) {
    const std::vector<uint16_t>& shapes = listed->second;
    const auto at = std::find(shapes.begin(), shapes.end(), shape);
    if (at != shapes.end()) {
      // The list position is the inci: in {7, 9, 12} shape 9 is tried at inci 1, and the load then
      // has to confirm it.
      link.Reset(static_cast<int16_t>(at - shapes.begin()));
      if (link.Load() && link.Shape() == shape) return 1;
    }
  }
  return Read(link, shape);
}

uint16_t KivSmartShapeLinkIndex::Read(KivSmartShapeMeasSimple& link, uint16_t shape) {
  const int16_t found = List(link, shape);
  if (found == -1) return 0;
  link.Reset(found);
  return link.Load();
}

int16_t KivSmartShapeLinkIndex::List(KivSmartShapeMeasSimple& link, uint16_t shape) {
  const auto measure = static_cast<int16_t>(link.Cmper1());
  std::vector<uint16_t>& shapes = shapes_[measure];
  shapes.clear();
  int16_t found = -1;
  // Reading goes on after a match so that the list is complete; of two links naming the shape, the
  // first is answered.
  for (link.Reset(0); link.Load(); link.Reset(static_cast<int16_t>(link.Inci() + 1))) {
    if (found == -1 && link.Shape() == shape) found = link.Inci();
    shapes.push_back(link.Shape());
  }
  return found;
}

const std::vector<uint16_t>& KivSmartShapeLinkIndex::ShapesIn(int16_t measure) {
  const auto listed = shapes_.find(measure);
  if (listed != shapes_.end()) return listed->second;
  KivSmartShapeMeasSimple link(measure);
  List(link, 0);
  return shapes_[measure];
}

void KivSmartShapeLinkIndex::Removed(int16_t measure, int16_t inci) {
  const auto listed = shapes_.find(measure);
  if (listed == shapes_.end()) return;
  std::vector<uint16_t>& shapes = listed->second;
  // Deleting inci 1 from {7, 9, 12} leaves {7, 12}; an inci outside the list shows it is out of
  // step, so it is dropped.
  if (inci >= 0 && static_cast<std::size_t>(inci) < shapes.size())
    shapes.erase(shapes.begin() + inci);
  else
    shapes_.erase(listed);
}

void KivSmartShapeLinkIndex::Added(int16_t measure, int16_t inci, uint16_t shape) {
  const auto listed = shapes_.find(measure);
  if (listed == shapes_.end()) return;
  std::vector<uint16_t>& shapes = listed->second;
  if (inci >= 0 && static_cast<std::size_t>(inci) == shapes.size())
    shapes.push_back(shape);
  else
    shapes_.erase(listed);
}
