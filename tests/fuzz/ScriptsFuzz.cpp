// kivhost's scripts (the steps of a run's --script file and of a day's script) and the selection texts that
// runs, days and documents hand the host, read directly. The first byte of an input picks what the rest is:
//   0  a selection text, read against a score of three staves (in the order 3, 1, 2) and four
//      measures: it is refused with a reason, or names a region of that document, its first point not
//      after its last, whose staves and measures are the very numbers the text gives
//   1  a run's script, 2  a day's script: the rest is the file. It is read whole, or refused with the line
//      it stopped at; a run's script read has none of a day's steps, and no step that acts in a dialog to
//      come holds another such step or one of a day's
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "standin/app/UserSteps.h"
#include "standin/host/Measures.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  kivfuzz::ScoreWorld(standin::Score().Staves(3).Measures(4));
  standin::SetStaffList(kivfuzz::WorldDocument(), 0, {3, 1, 2});
}

// The number a field of the text gives, as written (its sign and every digit), or none when it is none.
bool WrittenNumber(const std::string& field, long double* number) {
  std::size_t at = field.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string::npos) return false;
  bool negative = false;
  if (field[at] == '+' || field[at] == '-') negative = field[at++] == '-';
  if (at >= field.size() || field[at] < '0' || field[at] > '9') return false;
  long double value = 0;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at)
    value = value * 10 + (field[at] - '0');
  *number = negative ? -value : value;
  return true;
}

void CheckSelection(const std::string& text) {
  const standin::Document& document = kivfuzz::WorldDocument();
  std::string error;
  const std::optional<EREGION> region = standin::ParseSelection(document, text, &error);
  if (!region) {
    if (error.empty()) kivfuzz::Broken("a selection refused without a reason");
    return;
  }
  const std::size_t staves = standin::StaffList(document, 0).size();
  if (region->startSlot < 1 || region->startSlot > region->endSlot || region->endSlot > staves)
    kivfuzz::Broken("a selection of staves the document doesn't have, or reversed");
  if (region->startMeas < 1 || region->startMeas > region->endMeas ||
      region->endMeas > standin::MeasureCount(document))
    kivfuzz::Broken("a selection of measures the document doesn't have, or reversed");
  if (region->startPos < 0 || region->endPos < 0) kivfuzz::Broken("a selection at a negative position");
  // Each point's staff and measure are the numbers written: "staff:measure.position".
  const std::size_t dash = text.find('-');
  const std::string points[2] = {text.substr(0, dash), text.substr(dash + 1)};
  const uint16_t slots[2] = {region->startSlot, region->endSlot};
  const uint16_t measures[2] = {region->startMeas, region->endMeas};
  for (int end = 0; end < 2; ++end) {
    const std::string& point = points[end];
    const std::size_t colon = point.find(':');
    const std::size_t dot = point.find('.', colon);
    long double staff = 0, measure = 0;
    if (!WrittenNumber(point.substr(0, colon), &staff) ||
        !WrittenNumber(point.substr(colon + 1, dot - colon - 1), &measure))
      kivfuzz::Broken("a selection read from a point without numbers");
    if (staff != standin::SlotToInst(document, slots[end], 0) || measure != measures[end])
      kivfuzz::Broken("a selection of other staves or measures than the text gives");
  }
}

void CheckScript(const std::string& text, bool day) {
  // One file for the whole run, removed as the program ends.
  static char file[] = "/tmp/kiv-fuzz-script-XXXXXX";
  static const bool made = [] {
    const int handle = mkstemp(file);
    if (handle < 0) kivfuzz::Broken("no file for the script");
    close(handle);
    std::atexit([] { std::remove(file); });
    return true;
  }();
  (void)made;
  std::FILE* out = std::fopen(file, "wb");
  if (!out) kivfuzz::Broken("the script's file can't be written");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  std::vector<kivhost::Step> steps;
  std::string error;
  if (!kivhost::ReadScript(file, day, &steps, &error)) {
    if (error.find(std::string(file) + ", line ") != 0)
      kivfuzz::Broken("a script refused without the line it stopped at");
    return;
  }
  for (const kivhost::Step& step : steps) {
    if (step.OfADay() && !day) kivfuzz::Broken("a run's script read with a day's step");
    for (const kivhost::Step& action : step.actions)
      if (action.OfADay() || action.kind == kivhost::Step::kOn || !action.actions.empty())
        kivfuzz::Broken("a step in a dialog to come that isn't one of a dialog's");
    if ((step.kind == kivhost::Step::kSelect || step.kind == kivhost::Step::kReselect) && step.text.empty())
      kivfuzz::Broken("a selection step without its region");
  }
}

}  // namespace

// The usage that kivhost prints for a command line it can't read: nothing here.
int kivhost::Usage() {
  return kUnreadable;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte() % 3;
  std::size_t taken = 0;
  const uint8_t* rest = input.Take(input.Left(), &taken);
  const std::string text(reinterpret_cast<const char*>(rest), taken);
  if (how == 0)
    CheckSelection(text);
  else
    CheckScript(text, how == 2);
  kivfuzz::EndRun();
  return 0;
}
