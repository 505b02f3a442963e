// Rafter: beams together the notes of the selected region, group by group, never over a barline; with Shift
// held (or from a saved setting that runs quickly) it gives every note of the selection a beam of its own.
//
// The whole effect is one bit of each entry's flags, kEntryBeamBreak (0x800): an entry that carries it
// begins a beam group, an entry without it continues the group of the entries before it in its frame. The
// run walks the selection's entries frame by frame (the library's document walk, per entry) and, for each
// voice of a frame, gives the first entry shorter than a quarter note the flag and takes it from the ones
// after it; a quarter note or longer is left alone. The first such entry after the selection in its
// measure gets the flag, so that the selection's last group doesn't run on into it. The flags carry over
// from one measure to the next of the same staff and layer; a frame of another staff or layer starts again.
// One undoable edit is named after the selected measures ("Rafter 12-15"). Without a selection the command
// does nothing.
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/regions/KivRegion.h"

class KivEntryPtr;

class Rafter : public Kiv {
 public:
  Rafter(HWND hostWindow, uint16_t menuIndex);
  ~Rafter() override;

  // No configuration record.
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  // String 21100 ("" when it is empty).
  const char16_t* Name() override;

  // Starts each document with both voices' groups to begin, and keeps the document's region.
  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override;
  // Sets or clears the entry's beam flag, and sets the flag of the entry after it outside the region.
  uint16_t ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t* resumeIndex,
                        uint16_t staffSystem) override;
  // The walk over every entry of the selection (0 without a selection).
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

 private:
  // Entries of this duration (a quarter note) or longer are not beamed.
  static constexpr int16_t kShortestUnbeamed = 1024;

  // Whether the entry lies outside the region of the document being processed.
  bool IsOutsideRegion(const KivEntryPtr& entry) const;
  // An entry pointer on an entry of the frame in hand.
  KivEntryPtr EntryOf(const EXENTRY* entry, EXTGF2005a* frame);

  KivRegion documentRegion_;
  uint16_t lastStaff_ = 0;
  uint16_t lastLayer_ = 0xFFFF;
  // The next entry shorter than a quarter of the first voice (without entry flag bit 28) begins a group;
  // the same for the second voice.
  uint16_t groupStart_ = 0;
  uint16_t secondVoiceGroupStart_ = 0;
  KivVarStringUtf16 name_;
  // The frame in hand as a frame object (shared, not owned), and which frame it is.
  struct FrameKey {
    uint16_t staff, measure, layer;
    bool operator==(const FrameKey&) const = default;
  };
  KivTGFPtr frame_;
  FrameKey frameKey_{};
};
