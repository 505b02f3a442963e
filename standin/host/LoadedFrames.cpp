/*
 * Owns the frames and attachment lists handed to a plug-in and keeps its own record of each
 * allocation. Pointers are looked up in two maps by address alone, so Free and Replace refuse an
 * unknown frame without reading it, and FreeLists does nothing for an unknown owner. Whatever is
 * still out at the end is freed by the destructor.
 */
#include "standin/host/LoadedFrames.h"

#include <algorithm>

namespace standin {

LoadedFrames::~LoadedFrames() {
  for (auto& [frame, entries] : frames_) {
    delete[] entries;
    delete frame;
  }
  for (const auto& [owner, lists] : lists_)
    for (EMetricsAttachment* list : lists) delete[] list;
}

EMetricsAttachment* LoadedFrames::HandList(const void* owner, const std::vector<EMetricsAttachment>& points) {
  if (points.empty()) return nullptr;
  auto* list = new EMetricsAttachment[points.size()];
  std::copy(points.begin(), points.end(), list);
  // One owner may collect several lists; FreeLists takes them back together.
  lists_[owner].push_back(list);
  return list;
}

void LoadedFrames::FreeLists(const void* owner) {
  auto it = lists_.find(owner);
  if (it == lists_.end()) return;
  for (EMetricsAttachment* list : it->second) delete[] list;
  lists_.erase(it);
}

std::size_t LoadedFrames::ListCount() const {
  std::size_t count = 0;
  for (const auto& [owner, lists] : lists_) count += lists.size();
  return count;
}

EXTGF2005a* LoadedFrames::Hand(const EXTGF2005a& header, const std::vector<EXENTRY>& entries) {
  auto* frame = new EXTGF2005a(header);
  EXENTRY* array = nullptr;
  if (!entries.empty()) {
    array = new EXENTRY[entries.size()];
    std::copy(entries.begin(), entries.end(), array);
  }
  frame->entries = array;
  frame->entryCount = static_cast<int16_t>(entries.size());
  frames_[frame] = array;
  return frame;
}

bool LoadedFrames::Replace(EXTGF2005a* frame, const std::vector<EXENTRY>& entries) {
  auto it = frames_.find(frame);
  if (it == frames_.end()) return false;
  EXENTRY* array = nullptr;
  if (!entries.empty()) {
    array = new EXENTRY[entries.size()];
    std::copy(entries.begin(), entries.end(), array);
  }
  // Frees the array named in the map, not `frame->entries`, which the plug-in may have changed.
  // The new array is filled first, so a failed allocation leaves the frame with its old one.
  delete[] it->second;
  it->second = array;
  frame->entries = array;
  frame->entryCount = static_cast<int16_t>(entries.size());
  return true;
}

bool LoadedFrames::Free(EXTGF2005a* frame) {
  auto it = frames_.find(frame);
  if (it == frames_.end()) return false;
  delete[] it->second;
  delete it->first;
  frames_.erase(it);
  return true;
}

}  // namespace standin
