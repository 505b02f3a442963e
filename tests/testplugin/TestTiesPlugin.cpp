// A plug-in whose commands read and move the ties of the selection (the whole document without one) through
// the library, entry by entry in the document walk (one undoable edit per document). Every command ends
// with an alert that reports what it met:
//   "[doc 1: 2-5] 2.1/0: t7=3:2 b7-9:2 ~10.1:1:0/0 @38,-28 ^12.1 | answer 1 cancelled 0"
// one bracket per document (its id and the region's measures), then for each frame "measure.staff/layer:"
// and what its entries hold: "t" a tuplet (entry=number:reference number), "b" a beam group of more than one
// entry (first-last entry:stem direction, "*" when it has an alteration record), "~" a tie that starts on a
// note (entry.note id:direction:placement types of its start/end, "|" when it crosses a system) with the
// position of its start ("@x,y"), "^" a note a tie ends on (with "*" when it has an alteration record). Its
// items:
//   0  Read: only reads
//   1  Nudge: moves both ends of every tie that starts in the selection, and the end of every tie that ends
//      there, up by kTieNudge, and commits their alteration records
//   2  Reset: puts the ends of the ties' alteration records back on the preferences' defaults
#include <cstdio>
#include <cstring>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/notes/KivBeam.h"
#include "library/notes/KivTie.h"
#include "library/notes/KivTuplet.h"
#include "tests/testplugin/TestPlugInItems.h"
#include "tests/testplugin/TestTiesPlugin.h"
#include "tests/testplugin/kivtest_ties_ids.h"

namespace {

using namespace kivtest;

// The document walk per entry.
constexpr uint32_t kEachEntry = 2;
// The ties are placed as the page view shows them.
constexpr uint16_t kPageView = 1;

class TiesTest : public Kiv {
 public:
  TiesTest(HWND host, uint16_t index) : Kiv(host, KIVTIES_STR_NAME, index) {}

  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override {
    name_.SetSize(0);
    name_.AppendResourceString(KIVTIES_STR_NAME);
    return name_.Text();
  }
  int16_t LastCommandIndex() override { return kTieItems - 1; }

  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override {
    Log("%s[doc %u: %u-%u]", log_.empty() ? "" : " ", FX_GetCurrentEnigmaDocument(),
        region ? region->startMeas : 0, region ? region->endMeas : 0);
    lastFrame_ = 0;
    return Kiv::ProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                                skipMultimeasureRests, continueFlag);
  }

  uint16_t ProcessEntry(EXTGF2005a* frame, EXENTRY* record, uint16_t* modified, int16_t*, uint16_t) override {
    // Told apart by staff, measure and layer: a frame may come at the address of one freed before it.
    const uint32_t key =
        static_cast<uint32_t>(frame->measure) << 16 | static_cast<uint32_t>(frame->staff) << 4 | frame->layer;
    if (key != lastFrame_) {
      Log(" %u.%u/%u:", frame->measure, frame->staff, frame->layer);
      lastFrame_ = key;
    }
    KivEntryPtr entry(record, frame);
    uint16_t changed = 0;
    const uint16_t going = CommandIndex() == kReadTies ? Read(entry) : Change(entry, changed);
    if (changed) *modified = 1;
    if (!going || KivException::IsPending()) {
      SetCancelled(1);
      return 0;
    }
    return 1;
  }

  uint16_t DoPlugIn(EREGION*, EREGION*) override {
    const uint16_t answer = ProcessAllOpenDocuments(kEachEntry, 1);
    if (CommandIndex() != kReadTies)
      Log(" | %s %d", CommandIndex() == kNudgeTies ? "nudged" : "reset", changed_);
    Log(" | answer %u cancelled %u", answer, Cancelled());
    ShowAlertMessage("%s", log_.c_str());
    return answer;
  }

 private:
  template <typename... Args>
  void Log(const char* format, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    log_ += text;
  }

  uint16_t Read(const KivEntryPtr& entry) {
    const EXENTRY& record = *entry.Entry();
    if (record.flags & kEntryTupletStart) {
      KivTuplet tuplet(entry);
      tuplet.SetInci(0);
      if (tuplet.Load()) Log(" t%u=%d:%d", record.entryNumber, tuplet.Number(), tuplet.ReferenceNumber());
    }
    if (record.flags & kEntryNote) {
      int16_t first = 0, last = 0;
      entry.FindBeamGroup(&first, &last);
      if (first == entry.Index() && last > first) {
        const KivBeam beam(entry, entry.EntryAt(last));
        Log(" b%u-%u:%d%s", record.entryNumber, entry.EntryAt(last).EntryNumber(), beam.StemDirection(),
            beam.LoadedTag() ? "*" : "");
      }
    }
    for (int16_t k = 0; k < record.noteCount && k < 12; ++k) {
      const KivNotePtr note(entry, k);
      if (record.notes[k].flags & kNoteTieStart) {
        KivTie tie(note);
        int32_t start = 0, end = 0, x = 0, y = 0;
        tie.PlacementTypes(&start, &end, kPageView);
        Log(" ~%u.%u:%d:%d/%d%s", record.entryNumber, note.NoteId(), tie.Direction(), start, end,
            tie.CrossesSystem(kPageView) ? "|" : "");
        if (!tie.EndpointPosition(&x, &y, KivTie::kUndetermined, kPageView)) return 0;
        Log(" @%d,%d", x, y);
      }
      if (record.notes[k].flags & kNoteTieEnd)
        Log(" ^%u.%u%s", record.entryNumber, note.NoteId(), KivTie(note, 1).IsLoaded() ? "*" : "");
    }
    return 1;
  }

  uint16_t Change(const KivEntryPtr& entry, uint16_t& changed) {
    const EXENTRY& record = *entry.Entry();
    for (int16_t k = 0; k < record.noteCount && k < 12; ++k) {
      for (uint16_t tieEnd : {0, 1}) {
        if (!(record.notes[k].flags & (tieEnd ? kNoteTieEnd : kNoteTieStart))) continue;
        KivNotePtr note(entry, k);
        KivTie tie(note, tieEnd);
        if (CommandIndex() == kResetTies && !tie.IsLoaded()) continue;
        const EDTTieMods before = tie.Record();
        int32_t start = 0, end = 0;
        tie.PlacementTypes(&start, &end, kPageView);
        // A tie-start record moves both ends, a tie-end record its own end.
        for (uint16_t which : {0, 1}) {
          if (tieEnd && !which) continue;
          const int32_t type = which ? end : start;
          if (CommandIndex() == kNudgeTies) {
            tie.StoreEndOffset(type, 0, kTieNudge, which, kPageView);
            continue;
          }
          // Back on the default: an own offset by the distance to the default, an added one by itself.
          const EDTTieMods& now = tie.Record();
          int16_t x = which ? now.endX : now.startX, y = which ? now.endY : now.startY;
          if ((which ? now.endOffsetFlags : now.startOffsetFlags) & kTieOffsetAbsolute) {
            int16_t defaultX = 0, defaultY = 0;
            if (!tie.PrefsOffset(&defaultX, &defaultY, type, which, kPageView)) continue;
            x = static_cast<int16_t>(x - defaultX);
            y = static_cast<int16_t>(y - defaultY);
          }
          tie.StoreEndOffset(type, static_cast<int16_t>(-x), static_cast<int16_t>(-y), which, kPageView);
        }
        if (std::memcmp(&before, &tie.Record(), sizeof before) == 0) continue;
        if (!tie.CommitForNote(note)) return 0;
        changed = 1;
        ++changed_;
      }
    }
    return 1;
  }

  KivVarStringUtf16 name_;
  std::string log_;
  uint32_t lastFrame_ = 0;  // measure, staff and layer of the frame last logged
  int changed_ = 0;
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static KivPlainPlugIn<TiesTest, TestPlugInItems> plugIn(KIVTIES_STR_ITEM_FIRST, kTieItems,
                                                          KIVTIES_STR_DESCRIPTION);
  return plugIn;
}
