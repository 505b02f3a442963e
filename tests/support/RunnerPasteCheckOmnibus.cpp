/*
 * Foretells from the copy window and the records of both views what the copy must leave, then
 * compares once the edit is over. EditStarts has Read turn the window into a Copy with one Landing
 * for each system that must arrive, and the Copy waits in pending_ until no edit is open. Finish
 * then reads the target view again and puts at most one fault for the copy in found_, which Settle
 * hands out under the step's name. The reading has to come before the edit changes anything,
 * because source and target may be the same view.
 */
#include "tests/support/RunnerPasteCheckOmnibus.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "standin/host/DialogUser.h"
#include "standin/host/Document.h"
#include "standin/host/HostDialogs.h"
#include "standin/host/RecordTags.h"
#include "tests/support/RunnerPasteCheck.h"

namespace kivtest {
namespace {

// The window of Copy System Layout (and of Copy System Baselines) and the controls the check reads.
constexpr uint16_t kCopySystemsWindow = 21402;
constexpr int32_t kGo = 1;  // IDOK
constexpr int32_t kSourceDocument = 1015;
constexpr int32_t kSourcePart = 1035;
constexpr int32_t kAll = 1016;
constexpr int32_t kSingle = 1017;
constexpr int32_t kRange = 1018;
constexpr int32_t kSingleSystem = 1038;
constexpr int32_t kRangeFirst = 1019;
constexpr int32_t kRangeLast = 1020;
constexpr int32_t kTargetDocument = 1021;
constexpr int32_t kTargetPart = 1036;
constexpr int32_t kStartingAt = 1023;
constexpr int32_t kReplicate = 1083;
constexpr int32_t kTimes = 1084;
constexpr int32_t kMargins = 1086;  // shown in layout mode only

const uint32_t kSystem = standin::Tag("SSOS");
constexpr std::size_t kSystemBytes = 28;
// Byte offsets of two-byte words in a system's record. The last one ends at 26 + 2 = 28, which is
// kSystemBytes, so a record of that size holds them all.
constexpr std::size_t kAlwaysCopied[] = {18, 22, 24, 26};
constexpr std::size_t kMarginWords[] = {2, 4, 20};  // the margins (the top and bottom at 0 and 6 placed anew)

// A view's systems: number to record.
std::map<int32_t, standin::Bytes> Systems(const standin::Document& document, int16_t part) {
  // Ordered by system number, because Read takes the last key as the number of systems. With
  // systems 1, 2 and 4 that gives 4, and the gap at 3 is met later as a missing record.
  std::map<int32_t, standin::Bytes> systems;
  const standin::RecordStore& records = document.RecordsFor(kSystem, part);
  for (const standin::RecordKey& key : records.Keys(kSystem))
    if (const standin::Bytes* bytes = records.Find(kSystem, key); bytes && key.inci == 0)
      systems[key.cmper1] = *bytes;
  return systems;
}

// A system's staff list: each slot's staff, its distance and its size (0: the system has no size of its own
// for it).
std::vector<std::array<int32_t, 3>> StaffList(const standin::Document& document, int16_t part, int32_t system) {
  const uint32_t kStaffList = standin::Tag("uIOS");
  const uint32_t kEnduction = standin::Tag("PLtd");
  std::vector<std::array<int32_t, 3>> staves;
  // The slots keep the order the store gives them, and Finish compares two such lists place by
  // place, so the same staves in another order count as a difference.
  for (const auto& [key, bytes] : document.RecordsFor(kStaffList, part).Under(kStaffList, system)) {
    // The distance takes the four bytes from 8 on, so a shorter record can't be read and its slot
    // is left out.
    if (!bytes || bytes->size() < 12) continue;
    const int32_t staff = (*bytes)[0] | (*bytes)[1] << 8;
    int32_t distance = 0;
    std::memcpy(&distance, bytes->data() + 8, 4);
    // The size is looked up by system and staff, not by slot.
    const standin::Bytes* size = document.RecordsFor(kEnduction, part)
                                     .Find(kEnduction, standin::RecordKey{system, static_cast<int16_t>(staff), 0});
    // A missing or too short size record counts as 0, and a 0 on the source's side makes Finish
    // accept whatever size the target has.
    staves.push_back({staff, distance, size && size->size() >= 2 ? ((*size)[0] | (*size)[1] << 8) : 0});
  }
  return staves;
}

// Reads the low byte first: 34 12 in hexadecimal gives 0x1234. Past the end of the record it gives
// 0, which can't be told from a stored 0, so Read checks the source record's size beforehand.
uint16_t Word(const standin::Bytes& bytes, std::size_t at) {
  return at + 2 <= bytes.size() ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

}  // namespace

// A copy still pending from the input before is dropped without being judged.
void RunnerPasteCheckOmnibus::Start() {
  pending_.reset();
  found_.clear();
}

// Gives nothing when the landing can't be known. A Copy without landings means the request was
// understood but no system has to arrive; neither leads to a fault.
std::optional<RunnerPasteCheckOmnibus::Copy> RunnerPasteCheckOmnibus::Read() {
  if (pasterule::OpenWindows(host_, kCopySystemsWindow) != 1) return std::nullopt;
  standin::DialogUser window = host_.Dialogs().Open(kCopySystemsWindow);
  if (!window.IsVisible(kMargins)) return std::nullopt;  // Copy System Baselines
  const auto& documents = host_.Documents();
  const int sourceDocument = window.Selected(kSourceDocument);
  const int targetDocument = window.Selected(kTargetDocument);
  // The pop-up's position serves as an index into the host's documents, which holds only while
  // both lists are equally long and something is selected.
  if (window.Items(kSourceDocument).size() != documents.size() ||
      window.Items(kTargetDocument).size() != documents.size() || sourceDocument < 0 || targetDocument < 0)
    return std::nullopt;
  const standin::Document& source = *documents[static_cast<std::size_t>(sourceDocument)];
  const standin::Document& target = *documents[static_cast<std::size_t>(targetDocument)];
  const std::vector<int16_t> sourceViews = pasterule::ListedViews(source);
  const std::vector<int16_t> targetViews = pasterule::ListedViews(target);
  const int sourcePart = window.Selected(kSourcePart);
  const int targetPart = window.Selected(kTargetPart);
  // The same condition for the views: the position in the pop-up must be a place in the list of
  // ListedViews.
  if (sourceViews.empty() || targetViews.empty() || window.Items(kSourcePart).size() != sourceViews.size() ||
      window.Items(kTargetPart).size() != targetViews.size() || sourcePart < 0 || targetPart < 0)
    return std::nullopt;
  Copy copy;
  copy.document = target.Id();
  copy.part = targetViews[static_cast<std::size_t>(targetPart)];
  copy.sourceDocument = source.Id();
  copy.sourcePart = sourceViews[static_cast<std::size_t>(sourcePart)];
  const std::map<int32_t, standin::Bytes> from = Systems(source, copy.sourcePart);
  const std::map<int32_t, standin::Bytes> onto = Systems(target, copy.part);
  const int32_t sourceCount = from.empty() ? 0 : from.rbegin()->first;
  const int32_t targetCount = onto.empty() ? 0 : onto.rbegin()->first;
  // The chosen systems.
  int32_t first = 1, last = sourceCount;
  if (window.IsTicked(kSingle)) {
    const auto system = pasterule::TypedNumber(window.Text(kSingleSystem));
    if (!system) return std::nullopt;
    first = last = *system;
  } else if (window.IsTicked(kRange)) {
    const auto a = pasterule::TypedNumber(window.Text(kRangeFirst));
    const auto b = pasterule::TypedNumber(window.Text(kRangeLast));
    if (!a || !b) return std::nullopt;
    first = *a;
    last = *b;
  } else if (!window.IsTicked(kAll)) {
    return std::nullopt;
  }
  const auto startingAt = pasterule::TypedNumber(window.Text(kStartingAt));
  // A number above 32767 leaves the copy unjudged. The limits also keep the sums of the loops
  // below within 32 bits.
  if (!startingAt || first > INT16_MAX || last > INT16_MAX || *startingAt > INT16_MAX) return std::nullopt;
  int32_t passes = 1;
  if (window.IsTicked(kReplicate)) {
    const auto times = pasterule::TypedNumber(window.Text(kTimes));
    if (!times) return std::nullopt;
    // A count of zero or less still leaves one pass.
    passes = std::max(*times, 1);
  }
  const bool margins = window.IsTicked(kMargins);
  if (first < 1) return copy;  // refused with its message
  // Systems 2 to 3 starting at 5 with three passes, onto a view of 9 systems: the passes start at
  // 5, 7 and 9, so 2 lands on 5, 7 and 9, and 3 on 6 and 8; its third landing would be 10, which
  // ends that pass. A range whose last is below its first must not get in, since its step would be
  // zero or negative.
  for (int32_t pass = 0, at = *startingAt; pass < passes && at <= targetCount && last >= first;
       ++pass, at += last - first + 1) {
    for (int32_t system = first; system <= last; ++system) {
      const int32_t lands = at + (system - first);
      const auto was = from.find(system);
      // This ends the pass at the first system that is missing on either side, not the whole copy:
      // the next pass still starts a span further on.
      if (system > sourceCount || lands > targetCount || was == from.end() || !onto.count(lands)) break;
      if (was->second.size() < kSystemBytes) return std::nullopt;
      Landing landing{lands, system, {}, {}};
      // This at is an offset in the record and hides the loop's at, which is a system number.
      for (const std::size_t at : kAlwaysCopied) landing.words.emplace_back(at, Word(was->second, at));
      if (margins)
        for (const std::size_t at : kMarginWords) landing.words.emplace_back(at, Word(was->second, at));
      // Within one view the staves match themselves: the staff list goes along, each staff at its distance
      // and with the size the source gave it.
      if (copy.document == copy.sourceDocument && copy.part == copy.sourcePart)
        landing.staves = StaffList(source, copy.sourcePart, system);
      copy.landings.push_back(std::move(landing));
    }
  }
  return copy;
}

// A copy still pending is offered to Finish first, because this edit may put another in its place.
void RunnerPasteCheckOmnibus::EditStarts(std::size_t scanned) {
  Finish();
  if (!pasterule::LastPressed(actions_, scanned, kCopySystemsWindow, kGo)) return;
  std::optional<Copy> copy = Read();
  if (!copy) return;
  // The number of edits so far, by which Finish later asks Kept about this edit.
  copy->editAt = host_.Edits().size();
  pending_ = std::move(copy);
}

void RunnerPasteCheckOmnibus::Finish() {
  // Can be called at any time: without a pending copy it does nothing, and while an edit is open
  // the copy stays pending.
  if (!pending_ || host_.OpenEdits() != 0) return;
  // Taken out before the judging, so that no way out of this method leaves the copy to be judged
  // twice.
  const Copy copy = std::move(*pending_);
  pending_.reset();
  if (!pasterule::Kept(host_.Edits(), copy.editAt)) return;
  // Looked up again by its number, as the document may be gone by now; then there is nothing to
  // judge.
  const standin::Document* target = host_.FindDocument(copy.document);
  if (!target) return;
  const std::map<int32_t, standin::Bytes> systems = Systems(*target, copy.part);
  const auto report = [&](const Landing& landing, const std::string& what) {
    found_.push_back("Omnibus's Copy System Layout left less than its source held: document " +
                     std::to_string(copy.document) + " view " + std::to_string(copy.part) + " system " +
                     std::to_string(landing.system) + " " + what + " (from document " +
                     std::to_string(copy.sourceDocument) + " view " + std::to_string(copy.sourcePart) +
                     " system " + std::to_string(landing.sourceSystem) + ")");
  };
  for (const Landing& landing : copy.landings) {
    // Empty when the copy went to another view or the source had no staff list; then the words
    // alone are compared.
    if (!landing.staves.empty()) {
      const auto now = StaffList(*target, copy.part, landing.system);
      bool same = now.size() == landing.staves.size();
      // Stops at the first slot that differs. The lengths are compared before, so the index is
      // valid in both lists.
      for (std::size_t i = 0; same && i < now.size(); ++i)
        same = now[i][0] == landing.staves[i][0] && now[i][1] == landing.staves[i][1] &&
               (landing.staves[i][2] == 0 || now[i][2] == landing.staves[i][2]);
      if (!same) {
        std::string shown;
        for (const auto& [staff, distance, size] : now)
          shown += " " + std::to_string(staff) + "@" + std::to_string(distance) + "/" + std::to_string(size);
        std::string was;
        for (const auto& [staff, distance, size] : landing.staves)
          was += " " + std::to_string(staff) + "@" + std::to_string(distance) + "/" + std::to_string(size);
        report(landing, "has the staves" + shown + ", the source's" + was);
        return;
      }
    }
    const auto now = systems.find(landing.system);
    for (const auto& [at, value] : landing.words) {
      // For a system that is gone this 0 is a filler and isn't shown: the report says that the
      // system is gone.
      const uint16_t held = now == systems.end() ? 0 : Word(now->second, at);
      if (now != systems.end() && held == value) continue;
      report(landing, (now == systems.end() ? std::string("is gone")
                                            : "holds " + std::to_string(held) + " at " + std::to_string(at)) +
                          ", the source's " + std::to_string(value));
      return;
    }
  }
}

void RunnerPasteCheckOmnibus::Settle(const std::string& when, std::vector<std::string>& faults) {
  // Judges a copy whose edit ended within the step and which no later edit has settled yet.
  Finish();
  for (const std::string& fault : found_) faults.push_back(when + ": " + fault);
  found_.clear();
}

}  // namespace kivtest
