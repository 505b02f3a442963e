/*
 * Writes a document as a file's text, reads it into a fresh one and tells what differs. Check
 * decides for each open document how much of this is due, by comparing its change stamps with
 * those kept in seen_ under its number. New or changed stamps lead to the full round trip; equal
 * stamps with another selection or part lead to a check of those values alone. The entry in seen_
 * is renewed after either, so a fault isn't told again while the document stays as it is.
 */
#include "tests/support/RunnerRoundTrip.h"

#include <exception>
#include <set>
#include <utility>

#include "standin/host/JsonDocument.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/Selection.h"

namespace kivtest {
namespace {

// Two absent regions are the same. Past the first test both are present or both absent, so looking
// at a alone is enough before b is read.
bool SameRegion(const std::optional<EREGION>& a, const std::optional<EREGION>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->startList == b->startList && a->startSlot == b->startSlot && a->startMeas == b->startMeas &&
                a->startPos == b->startPos && a->endList == b->endList && a->endSlot == b->endSlot &&
                a->endMeas == b->endMeas && a->endPos == b->endPos);
}

std::string SelectionShown(const standin::Document& document, const std::optional<EREGION>& region) {
  return region ? standin::SelectionText(document, *region) : std::string("none");
}

// The first frame that differs between two documents, as the frames' keys and entries.
std::string FirstFrameDifference(const standin::FrameStore& was, const standin::FrameStore& back) {
  const auto shown = [](const standin::FrameStore& store, const standin::FrameKey& key) {
    const standin::Frame* frame = store.Find(key);
    return frame ? "frame " + std::to_string(frame->number) + " \"" + standin::FormatMusic(frame->entries) + "\""
                 : std::string("none");
  };
  // The keys of both stores, so that a frame only one of them has is met too; the set's order
  // makes the frame reported the one with the lowest key.
  std::set<standin::FrameKey> keys;
  for (const auto& [key, frame] : was.All()) keys.insert(key);
  for (const auto& [key, frame] : back.All()) keys.insert(key);
  for (const standin::FrameKey& key : keys) {
    const standin::Frame* a = was.Find(key);
    const standin::Frame* b = back.Find(key);
    if (a && b && *a == *b) continue;
    // Layers count from 0 in the keys and from 1 in the message: layer 0 is shown as layer 1.
    return "staff " + std::to_string(key.staff) + ", measure " + std::to_string(key.measure) + ", layer " +
           std::to_string(key.layer + 1) + ": was " + shown(was, key) + ", read back " + shown(back, key);
  }
  return "";
}

}  // namespace

// A document that can't be written or read back gives that one fault, since there is nothing to
// compare. Otherwise each comparison is made, and several faults can come from one document.
std::vector<std::string> RoundTripFaults(const standin::Document& document) {
  std::string text;
  try {
    text = standin::DocumentText(document);
  } catch (const std::exception& e) {
    return {std::string("can't be written to a file: ") + e.what()};
  }
  standin::Document back(0, document.Path());
  std::string error;
  if (!standin::ReadDocumentText(text, back, &error)) return {"can't be read back from its file: " + error};
  std::vector<std::string> faults;
  if (!(back.Records() == document.Records()))
    faults.push_back("read back from its file with other records\n  " +
                     standin::DiffStores(document.Records(), back.Records()));
  // The parts of both documents, so that one lost or added on the way is compared as well.
  std::set<int16_t> parts;
  for (const int16_t part : document.Parts()) parts.insert(part);
  for (const int16_t part : back.Parts()) parts.insert(part);
  for (const int16_t part : parts)
    if (part != 0 && !(back.ViewRecords(part) == document.ViewRecords(part)))
      faults.push_back("read back from its file with another layout of part " + std::to_string(part) + "\n  " +
                       standin::DiffStores(document.ViewRecords(part), back.ViewRecords(part)));
  if (!(back.Frames() == document.Frames()))
    faults.push_back("read back from its file with other music: " +
                     FirstFrameDifference(document.Frames(), back.Frames()));
  // The selection read back is the one written, in the score's own staff list: compared as the staves,
  // measures and positions it names.
  const std::string selected = SelectionShown(document, document.Selection());
  const std::string selectedBack = SelectionShown(back, back.Selection());
  if (selected != selectedBack)
    faults.push_back("read back from its file with another selection: " + selected + ", read back " +
                     selectedBack);
  return faults;
}

void RunnerRoundTrip::Check(standin::Host& host, const std::string& when, std::vector<std::string>& faults) {
  for (const auto& open : host.Documents()) {
    const standin::Document& document = *open;
    const std::string which = when + ": document " + std::to_string(document.Id()) + " ";
    Seen now{document.ChangeStamps(), document.Selection(), document.PartInView(), document.CurrentPart()};
    const auto was = seen_.find(document.Id());
    // A document whose number isn't in seen_ counts as changed. In this branch the selection is
    // covered by the round trip's own comparison.
    if (was == seen_.end() || was->second.stamps != now.stamps) {
      for (const std::string& fault : RoundTripFaults(document)) faults.push_back(which + fault);
    } else if (!SameRegion(was->second.selection, now.selection) ||
               was->second.partInView != now.partInView || was->second.currentPart != now.currentPart) {
      std::string why;
      // No selection is valid, so only a present one is checked.
      if (now.selection && !standin::SelectionFits(document, *now.selection, &why))
        faults.push_back(which + "selects what it doesn't have: " + why);
      // The two are checked separately, so a document can give a fault for each.
      const std::pair<const char*, int16_t> parts[] = {{"in view", now.partInView}, {"current", now.currentPart}};
      for (const auto& [name, part] : parts)
        if (!document.HasPart(part))
          faults.push_back(which + "has part " + std::to_string(part) + " " + name + ", which it doesn't have");
    }
    // Stored even after a fault; otherwise the same state would be written, read and reported
    // again at each step.
    seen_[document.Id()] = std::move(now);
  }
}

}  // namespace kivtest
