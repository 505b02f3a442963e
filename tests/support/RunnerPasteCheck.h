// What a paste leaves, as the commands at random see it: a paste that carries too little leaves a sound
// document, which the integrity check can't tell from a right one. The check follows Ferry's window through
// the steps (the source it holds: the selection when the window opened or Set Source was pressed) and, for
// each paste the host kept, holds the target to what the source held for the kinds the window had ticked.
// Each source entry whose elapsed time from the source's start lands, as far as the target reaches, on a
// target entry (in its voice, else the entry the paste falls back to at that time) leaves there every
// articulation it carries (Articulations, onto an entry of its kind), every tuplet it starts (Tuplets) and
// its note value (Rhythmic Values, onto an entry of its kind). It reports only where it knows the landing
// exactly: where source and target staff have one voice in the layer, the paste walks the target's time
// forward and an entry it lands on keeps its time from then on; with two voices the target's entries must
// keep their times (no tuplet under Tuplets, no note value that a source entry landing there would have
// changed) and only articulations are held. It stays silent elsewhere: a source it can't be sure of (two
// Ferry windows, the item chosen again while one is open, a layer hidden), Paste Attributes Only, a part's
// view or another staff list, another document (its definitions are others), a source and target that share
// a staff's measures, staves in their own time. The same rule holds Courier's paste of page titles
// (RunnerPasteCheckCourier.h) and Omnibus's Copy System Layout (RunnerPasteCheckOmnibus.h); each meets a paste as its edit starts and judge it once the host kept it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivHostRecords.h"
#include "standin/host/Document.h"
#include "standin/host/Frames.h"
#include "standin/host/Host.h"
#include "tests/support/RunnerPasteCheckCourier.h"
#include "tests/support/RunnerPasteCheckOmnibus.h"

namespace kivtest {

// What the paste checks share: how a paste is met and when it is judged.
namespace pasterule {
// Whether the user's last action, read from `scanned` on, was a press of the control in that dialog.
bool LastPressed(const std::string& actions, std::size_t scanned, uint16_t dialog, int32_t control);
// Whether the outermost edit that started at that index of the host's edit events ended kept (not
// cancelled); false while it is open.
bool Kept(const std::vector<standin::EditEvent>& edits, std::size_t at);
// How many windows of that dialog are open (a press in one of two can't be told from one in the other).
int OpenWindows(standin::Host& host, uint16_t dialog);
// A number field as a window reads it: digits alone (anything else: none, and the check doesn't judge).
std::optional<int32_t> TypedNumber(const std::u16string& text);
// The views of a document as the library's part pop-ups list them (score and parts): by their place in the
// lists of parts, of two at one place the later walked. Empty when a part's record is missing.
std::vector<int16_t> ListedViews(const standin::Document& document);
}  // namespace pasterule

class RunnerPasteCheck {
 public:
  // `actions`: what the user did in the windows, a line of kivhost's script each (the runner's record).
  RunnerPasteCheck(standin::Host& host, const std::string& actions);
  ~RunnerPasteCheck();
  RunnerPasteCheck(const RunnerPasteCheck&) = delete;
  RunnerPasteCheck& operator=(const RunnerPasteCheck&) = delete;

  // An input starts: nothing of the last one is known.
  void Start();
  // A plug-in's menu item is about to be chosen.
  void Invoked(const std::string& plugIn, bool shift);
  // After a step: the pastes that ended since are held to their rule; a fault is a line of `faults`.
  void Settle(const std::string& when, std::vector<std::string>& faults);
  // The source of the Ferry window open alone, when the check knows it and it lies in the score's view:
  // its document and region (a paste elsewhere in that document is one the check can judge).
  std::optional<std::pair<uint16_t, EREGION>> KnownSource() const;

 private:
  struct Region {
    uint16_t document = 0;
    int16_t part = 0;
    EREGION region{};
  };
  struct Paste {
    Region source;
    Region target;
    bool articulations = false;
    bool attributesOnly = false;
    bool tuplets = false;
    bool rhythm = false;
    bool allLayers = false;
    std::size_t editAt = 0;      // the index of its start among the host's edit events
    standin::FrameStore before;  // the target document's frames as the paste began
  };

  void EditStarts();
  void Observe();
  std::optional<Region> CurrentSelection();
  bool AllLayersShown();
  void Finish();
  void Hold(const Paste& paste);

  standin::Host& host_;
  const std::string& actions_;
  std::size_t scanned_ = 0;  // how much of the actions was read
  HWND window_ = nullptr;    // Ferry's window, while one alone is open
  bool known_ = false;       // whether its source is known
  std::set<HWND> stale_;     // windows seen beside another: their sources aren't known
  std::optional<Region> source_;
  std::optional<Paste> pending_;
  std::vector<std::string> found_;
  RunnerPasteCheckCourier courier_{host_, actions_};  // Courier's pastes of page titles
  RunnerPasteCheckOmnibus omnibus_{host_, actions_};  // Omnibus's copies of system layouts
};

}  // namespace kivtest
