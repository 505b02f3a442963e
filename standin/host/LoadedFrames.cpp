#include "standin/host/LoadedFrames.h"

#include <algorithm>

namespace standin {

LoadedFrames::~LoadedFrames() {
  for (auto& [frame, entries] : frames_) {
    delete[] entries;
    delete frame;
  }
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

bool LoadedFrames::Free(EXTGF2005a* frame) {
  auto it = frames_.find(frame);
  if (it == frames_.end()) return false;
  delete[] it->second;
  delete it->first;
  frames_.erase(it);
  return true;
}

}  // namespace standin
