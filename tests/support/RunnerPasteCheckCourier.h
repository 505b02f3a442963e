// What Courier's paste leaves, as the commands at random see it (the rule of RunnerPasteCheck.h for page
// titles): for each paste the host kept, the TO view holds, on each page a title lands on as far as the
// view's pages reach, a title of the text the FROM view held there before the paste. A single-page title of
// the FROM view (hidden ones left out under Ignore Hidden) on a page of the chosen pages (All: every page;
// Single; a Range, without an end when its last page is below its first) lands on that page less the first
// plus the start page, and with Replicate once more for each time, a span of the chosen pages further on;
// pages are counted in each view's own numbering (its leading pages without music set apart). The check
// reads what the window shows as Paste is pressed (the documents and views its pop-ups choose, in the host's
// order and the parts' list order). It stays silent where it can't know the landing: two Courier windows,
// Paste to All Open Documents, titles that span pages, a FROM view whose titles name a text block the
// document lacks (the transfer's scan ends there), a field that holds no number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/Host.h"

namespace kivtest {

class RunnerPasteCheckCourier {
 public:
  // `actions`: what the user did in the windows, a line of kivhost's script each (the runner's record).
  RunnerPasteCheckCourier(standin::Host& host, const std::string& actions) : host_(host), actions_(actions) {}

  // An input starts.
  void Start();
  // An outermost edit starts; `scanned`: how much of the actions was read before it.
  void EditStarts(std::size_t scanned);
  // The edit of a paste met ended: judged when the host kept it.
  void Finish();
  // After a step: the faults found since, a line each.
  void Settle(const std::string& when, std::vector<std::string>& faults);

 private:
  // A title the paste must leave: its page key in the target view and its text.
  struct Landing {
    int32_t page;
    std::u16string text;
    int32_t sourcePage;
  };
  struct Paste {
    uint16_t document = 0;
    std::vector<int16_t> parts;  // the TO views
    uint16_t sourceDocument = 0;
    int16_t sourcePart = 0;
    std::size_t editAt = 0;
    std::vector<std::pair<int16_t, std::vector<Landing>>> landings;  // by TO view
  };

  std::optional<Paste> Read();

  standin::Host& host_;
  const std::string& actions_;
  std::optional<Paste> pending_;
  std::vector<std::string> found_;
};

}  // namespace kivtest
