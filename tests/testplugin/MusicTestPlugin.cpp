// A plug-in that works on the music of the current document through the host's frames, as a music command
// does, without the library's music classes. Its items:
//   0  "Regions": shows the selection and the whole-document region that the host handed over
//   1  "Raise": raises every note of the selected region (the whole document without one) by one step, in
//      one undoable edit "Raise" with a mass edit whose progress is asked once per frame; when the user
//      cancels the progress display the edit is cancelled, and when the host refuses to save a frame the
//      edit is cancelled and the user told
#include <cstdio>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivFrameRecords.h"
#include "tests/testplugin/MusicTestPlugin.h"
#include "tests/testplugin/TestPlugInItems.h"
#include "tests/testplugin/kivtest_music_ids.h"

namespace {

using namespace kivtest;

uint16_t ShowRegion(HWND window, const char* name, const EREGION* region) {
  if (!region) return ShowAlertMessageId(window, 0, KIVMUSIC_STR_NONE, name);
  return ShowAlertMessageId(window, 0, KIVMUSIC_STR_REGION, name, unsigned{region->startList},
                            unsigned{region->startSlot}, unsigned{region->endSlot},
                            unsigned{region->startMeas}, static_cast<int>(region->startPos),
                            unsigned{region->endMeas}, static_cast<int>(region->endPos));
}

// Raises the notes of every frame of the region; false when the user cancelled or the host refused a save
// (`refused` set). Without a mass edit (the host gave none) there is no progress to ask.
bool RaiseNotes(const EREGION& region, bool& refused) {
  EREGION area = region;
  const FXMassEditHandle edit = FX_StartMassEdit(&area, 0);
  refused = false;
  bool go = true;
  for (uint16_t measure = region.startMeas; go && measure <= region.endMeas; ++measure)
    for (uint16_t slot = region.startSlot; go && slot <= region.endSlot; ++slot)
      for (int16_t layer = 0; go && layer < FX_GetMaxLayers(); ++layer) {
        auto* frame = static_cast<EXTGF2005a*>(FX_LoadTGF(region.startList, slot, measure, layer, 1));
        if (!frame) continue;
        if (frame->entryCount <= 0) {  // a layer without music
          FX_FreeTGF(frame);
          continue;
        }
        for (int16_t i = 0; i < frame->entryCount; ++i) {
          EXENTRY& entry = frame->entries[i];
          const int32_t at = static_cast<int32_t>(entry.elapsed);
          if ((measure == region.startMeas && at < region.startPos) ||
              (measure == region.endMeas && at > region.endPos))
            continue;
          if (entry.flags & kEntryNote)
            for (int16_t n = 0; n < entry.noteCount && n < 12; ++n) ++entry.notes[n].displacement;
        }
        if (edit)
          go = FX_MassEditProgress(edit, 1, FX_SlotToInst(slot, region.startList), measure, layer) != 0;
        if (go && !FX_SaveTGF(frame)) go = !(refused = true);
        FX_FreeTGF(frame);
      }
  if (edit) FX_EndMassEdit(edit, go ? 0 : 1);
  return go;
}

class MusicPlugIn : public TestPlugInItems {
 public:
  MusicPlugIn() : TestPlugInItems(KIVMUSIC_STR_REGIONS, kMusicItems, KIVMUSIC_STR_DESCRIPTION) {}

 protected:
  uint16_t RunCommand(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) override {
    if (index == kRegions) {
      ShowRegion(hostWindow, "selection", selection);
      return ShowRegion(hostWindow, "whole", wholeDocument);
    }
    if (index != kRaise || !wholeDocument) return 0;
    FX_StartFinaleEdit_UTF16(u"Raise");
    bool refused = false;
    if (RaiseNotes(selection ? *selection : *wholeDocument, refused)) {
      FX_EndFinaleEdit();
      FX_RedrawMusic(wholeDocument);
      return 1;
    }
    FX_CancelFinaleEdit();
    if (refused) ShowAlertMessageId(hostWindow, 0, KIVMUSIC_STR_REFUSED);
    return 0;
  }
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static MusicPlugIn plugIn;
  return plugIn;
}
