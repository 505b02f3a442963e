// The frames the host has handed out (FX_LoadTGF) and not yet taken back (FX_FreeTGF). Each is a fresh copy
// that the plug-in may change; the host frees what it allocated, whatever the plug-in did to the frame.
// Beside them the lists of attachment points that come with entry metrics (FX_GetEntryMetrics2014), taken
// back with those metrics (FX_FreeEntryMetrics).
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "library/host/KivFrameRecords.h"

namespace standin {

class LoadedFrames {
 public:
  LoadedFrames() = default;
  ~LoadedFrames();
  LoadedFrames(const LoadedFrames&) = delete;
  LoadedFrames& operator=(const LoadedFrames&) = delete;

  // A new frame holding a copy of the entries.
  EXTGF2005a* Hand(const EXTGF2005a& header, const std::vector<EXENTRY>& entries);
  bool Holds(const EXTGF2005a* frame) const { return frames_.count(const_cast<EXTGF2005a*>(frame)) != 0; }
  // False for a frame the host didn't hand out (or took back already).
  bool Free(EXTGF2005a* frame);
  // Gives a frame the host handed out a new entry array holding the entries (the old one is freed, the
  // count follows); false for a frame the host didn't hand out.
  bool Replace(EXTGF2005a* frame, const std::vector<EXENTRY>& entries);
  std::size_t Count() const { return frames_.size(); }

  // A new list holding a copy of the points (none for no points), handed out with the metrics record at
  // `owner`.
  EMetricsAttachment* HandList(const void* owner, const std::vector<EMetricsAttachment>& points);
  // Takes back every list handed out with the record at `owner` (the host reads nothing of the record).
  void FreeLists(const void* owner);
  std::size_t ListCount() const;

 private:
  std::map<EXTGF2005a*, EXENTRY*> frames_;  // each frame and the entry array allocated with it
  std::map<const void*, std::vector<EMetricsAttachment*>> lists_;  // by the record they came with
};

}  // namespace standin
