// What Omnibus's Copy System Layout leaves, as the commands at random see it (the rule of RunnerPasteCheck.h
// for staff systems): for each copy the host kept, each system of the chosen ones (All: every system of the
// source view; Single; a Range) that the source view held lands on the target system as far from the
// Starting at System as it is from the first chosen one, and with Replicate once more for each pass, a span
// of the chosen systems further on, as far as the target view's systems reach; there the target system holds
// what the source system held before the copy of the layout values every copy carries (the record's words at
// 18, 22, 24 and 26) and, with Include System Margins, of its margins (2, 4 and 20; its top and bottom are
// placed again by the layout update that ends the copy); within one view also the source's staff list (each
// slot's staff at its distance, and the size the source system gave a staff). The check reads what the window shows as Go is
// pressed (the documents and views its pop-ups choose). It stays silent in Copy System Baselines, with two
// such windows open, and where a field holds no number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "standin/host/Host.h"

namespace kivtest {

class RunnerPasteCheckOmnibus {
 public:
  // `actions`: what the user did in the windows, a line of kivhost's script each (the runner's record).
  RunnerPasteCheckOmnibus(standin::Host& host, const std::string& actions) : host_(host), actions_(actions) {}

  // An input starts.
  void Start();
  // An outermost edit starts; `scanned`: how much of the actions was read before it.
  void EditStarts(std::size_t scanned);
  // The edit of a copy met ended: judged when the host kept it.
  void Finish();
  // After a step: the faults found since, a line each.
  void Settle(const std::string& when, std::vector<std::string>& faults);

 private:
  // A system the copy must leave: its number in the target view and the words it must hold there.
  struct Landing {
    int32_t system;
    int32_t sourceSystem;
    std::vector<std::pair<std::size_t, uint16_t>> words;  // offset, value
    std::vector<std::array<int32_t, 3>> staves;            // within one view: staff, distance, size (0: none)
  };
  struct Copy {
    uint16_t document = 0;
    int16_t part = 0;
    uint16_t sourceDocument = 0;
    int16_t sourcePart = 0;
    std::size_t editAt = 0;
    std::vector<Landing> landings;
  };

  std::optional<Copy> Read();

  standin::Host& host_;
  const std::string& actions_;
  std::optional<Copy> pending_;
  std::vector<std::string> found_;
};

}  // namespace kivtest
