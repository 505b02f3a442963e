// A plug-in whose commands walk the music of the selection (the whole document without one) through the
// library: the document walk over frames, entries and notes (Kiv::ProcessAllOpenDocuments in modes 1 to 3)
// and the walk over a region's entries (KivRegion::ForEachEntry). Every note it meets goes one step up, so
// that saved frames show in the document. Every command ends with an alert that reports what it saw:
//   "[doc 1: 1-2] 1.1/0:4 1.2/0:3 | answer 1 cancelled 0"
// one bracket per document (its id and the region's measures), then each visit: "measure.staff/layer:entries"
// for a frame, "entry@position" for an entry (its position on the score's time line), "entry.note" for a
// note. Its items:
//   0  Frames: mode 1
//   1  Entries: mode 2
//   2  Notes: mode 3
//   3  Each Entry: the region walk, in one undoable edit ("Kiv Test Walk")
//   4  Bounds: the rectangle of the region's entries ("found left top right bottom"); nothing changes
// Its configuration: WalkConfig (TestWalkPlugin.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "tests/testplugin/TestPlugInItems.h"
#include "tests/testplugin/TestWalkPlugin.h"
#include "tests/testplugin/kivtest_walk_ids.h"

namespace {

using namespace kivtest;

// Raises every note of a note entry one step.
void Raise(EXENTRY& entry) {
  if (!(entry.flags & kEntryNote)) return;
  for (int16_t n = 0; n < entry.noteCount && n < 12; ++n) ++entry.notes[n].displacement;
}

class WalkTest : public Kiv {
 public:
  WalkTest(HWND host, uint16_t index) : Kiv(host, KIVWALK_STR_NAME, index) {}

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override {
    name_.SetSize(0);
    name_.AppendResourceString(KIVWALK_STR_NAME);
    return name_.Text();
  }
  int16_t LastCommandIndex() override { return kWalkItems - 1; }
  void LoadConfig() override {
    if (!ReadStoredSettings(Name(), &config_, sizeof config_)) config_ = WalkConfig{};
  }

  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override {
    Document(region ? region->startMeas : 0, region ? region->endMeas : 0);
    return Kiv::ProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                                skipMultimeasureRests, continueFlag);
  }

  uint16_t ProcessFrame(EREGION*, EXTGF2005a* frame, uint16_t* modified, uint16_t) override {
    char text[48];
    std::snprintf(text, sizeof text, " %u.%u/%u:%d", frame->measure, frame->staff, frame->layer,
                  frame->entryCount);
    log_ += text;
    if (frame->entryCount > 0 && frame->entries[0].entryNumber == config_.stopEntry) return 0;
    for (int16_t i = 0; i < frame->entryCount; ++i) Raise(frame->entries[i]);
    Mark(modified, frame->measure);
    return 1;
  }

  uint16_t ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t* resume,
                        uint16_t) override {
    const KivEntryPtr pointer(entry, frame);
    LogEntry(pointer);
    if (entry->entryNumber == config_.stopEntry) return 0;
    Raise(*entry);
    Mark(modified, frame->measure);
    if (entry->entryNumber == config_.skipAfterEntry) *resume = static_cast<int16_t>(pointer.Index() + 1);
    return 1;
  }

  uint16_t ProcessNote(EXTGF2005a* frame, EXENTRY* entry, void* note, uint16_t* modified, uint16_t) override {
    auto* record = static_cast<EXNOTE*>(note);
    char text[32];
    std::snprintf(text, sizeof text, " %u.%u", entry->entryNumber, record->noteId);
    log_ += text;
    if (entry->entryNumber == config_.stopEntry) return 0;
    if (entry->flags & kEntryNote) ++record->displacement;
    Mark(modified, frame->measure);
    return 1;
  }

  uint16_t DoPlugIn(EREGION*, EREGION*) override {
    uint16_t answer = 0;
    switch (CommandIndex()) {
      case kFrames:
      case kEntries:
      case kNotes:
        answer = ProcessAllOpenDocuments(static_cast<uint32_t>(CommandIndex() + 1), 1);
        break;
      case kEachEntry:
        answer = EachEntry();
        break;
      case kBounds:
        answer = Bounds();
        break;
    }
    char text[48];
    std::snprintf(text, sizeof text, " | answer %u cancelled %u", answer, Cancelled());
    log_ += text;
    ShowAlertMessage("%s", log_.c_str());
    return answer;
  }

 private:
  void Document(uint16_t first, uint16_t last) {
    char text[48];
    std::snprintf(text, sizeof text, "%s[doc %u: %u-%u]", log_.empty() ? "" : " ",
                  FX_GetCurrentEnigmaDocument(), first, last);
    log_ += text;
  }

  void LogEntry(const KivEntryPtr& entry) {
    char text[32];
    std::snprintf(text, sizeof text, " %u@%d", entry.EntryNumber(), entry.GlobalElapsed());
    log_ += text;
  }

  void Mark(uint16_t* modified, uint16_t measure) {
    if (!config_.unmarked) *modified = 1;
    if (!config_.touchMeasure) return;
    KivMeas record(static_cast<int16_t>(measure));
    ++record.Record().width;
    record.Commit();
  }

  uint16_t EachEntry() {
    KivRegion region;
    region.Assign(&Region());
    Document(region.startMeas, region.endMeas);
    FX_StartFinaleEdit_UTF16(Name());
    const EXTGF2005a* last = nullptr;
    uint16_t going = 1;
    region.ForEachEntry([&](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
      if (entry.Frame() != last) {
        char text[32];
        std::snprintf(text, sizeof text, " %u.%u/%u:", entry.MeasureNumber(), entry.StaffId(),
                      entry.LayerIndex());
        log_ += text;
        last = entry.Frame();
      }
      LogEntry(entry);
      if (entry.EntryNumber() == config_.stopEntry) return going = 0;
      Raise(*entry.Entry());
      uint16_t marked = 0;
      Mark(&marked, entry.MeasureNumber());
      modified = static_cast<int16_t>(marked);
      return 1;
    });
    if (KivException::IsPending() || !going) {
      FX_CancelFinaleEdit();
      return 0;
    }
    FX_EndFinaleEdit();
    return 1;
  }

  uint16_t Bounds() {
    KivRegion region;
    region.Assign(&Region());
    Document(region.startMeas, region.endMeas);
    KivRegion::Bounds bounds;
    region.ForEachEntryWithBounds(bounds, [](const KivEntryPtr&) -> int16_t { return 0; });
    char text[96];
    std::snprintf(text, sizeof text, " found %u %d %d %d %d", bounds.found, bounds.left, bounds.top,
                  bounds.right, bounds.bottom);
    log_ += text;
    return bounds.found;
  }

  WalkConfig config_{};
  KivVarStringUtf16 name_;
  std::string log_;
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static KivPlainPlugIn<WalkTest, TestPlugInItems> plugIn(KIVWALK_STR_ITEM_FIRST, kWalkItems,
                                                         KIVWALK_STR_DESCRIPTION);
  return plugIn;
}
