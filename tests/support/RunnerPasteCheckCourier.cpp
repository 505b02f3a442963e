/*
 * Predicts where a paste of page titles from Courier's window should put each title, and reports
 * titles that are absent once the paste is kept. When an edit starts right after the paste button
 * was pressed, the window's controls and both documents are read to build a list of landings (page
 * key and text) for each target view, held in `pending_`. Once no edit is open, the target's
 * titles are read back and compared with that list. Faults gather in `found_` until `Settle` hands
 * them over with the step's label. The reading has to happen before the paste writes, since source
 * and target can be the same document.
 */
#include "tests/support/RunnerPasteCheckCourier.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "library/host/KivLayoutRecords.h"
#include "standin/host/Document.h"
#include "standin/host/DialogUser.h"
#include "standin/host/HostDialogs.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordTags.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/RunnerPasteCheck.h"

namespace kivtest {
namespace {

// Courier's window and the controls the check reads.
constexpr uint16_t kCourierWindow = 21500;
constexpr int32_t kPaste = 1;  // IDOK
constexpr int32_t kFromDocument = 1005;
constexpr int32_t kFromPart = 1006;
constexpr int32_t kPageTitles = 1008;
constexpr int32_t kAll = 1009;
constexpr int32_t kSingle = 1010;
constexpr int32_t kRange = 1011;
constexpr int32_t kSinglePage = 1013;
constexpr int32_t kRangeFirst = 1014;
constexpr int32_t kRangeLast = 1016;
constexpr int32_t kIgnoreHidden = 1017;
constexpr int32_t kStartPage = 1021;
constexpr int32_t kReplicate = 1022;
constexpr int32_t kTimes = 1023;
constexpr int32_t kToDocument = 1018;
constexpr int32_t kToPart = 1019;
constexpr int32_t kPasteToAll = 1026;

const uint32_t kPageText = standin::Tag("Tp\2O");
const uint32_t kPage = standin::Tag("SPOS");
constexpr uint16_t kHidden = 0x80;

// A view's pages: page number to its first system (kPageNoSystem for a page without music).
std::map<int32_t, uint16_t> Pages(const standin::Document& document, int16_t part) {
  // The map is ordered by page number, so its last key is the view's highest page. Records too
  // short to hold `firstSystem` are skipped, and such a page then counts as missing.
  std::map<int32_t, uint16_t> pages;
  const standin::RecordStore& records = document.RecordsFor(kPage, part);
  for (const standin::RecordKey& key : records.Keys(kPage)) {
    const standin::Bytes* bytes = records.Find(kPage, key);
    if (!bytes || bytes->size() < offsetof(EDTPageSpec, firstSystem) + 2) continue;
    uint16_t first = 0;
    std::memcpy(&first, bytes->data() + offsetof(EDTPageSpec, firstSystem), 2);
    pages[key.cmper1] = first;
  }
  return pages;
}

// How a view numbers its pages: its page count, its leading pages without music (L) and the most any view
// of the document has (M). A stored page above L is the view's page less M - L.
struct Numbering {
  // Worked example: with leading 1 and most 3, stored page 4 is view page 2, and view page 2 goes
  // back to stored page 4. Pages up to `leading` have the same number both ways.
  int32_t pages = 0;
  int32_t leading = 0;
  int32_t most = 0;
  int32_t ToView(int32_t stored) const { return stored > leading ? stored - (most - leading) : stored; }
  int32_t ToStored(int32_t view) const { return view > leading ? view + (most - leading) : view; }
};

// Counts from page 1 and stops at the first page that has music or has no record, so a blank page
// later in the view doesn't count.
int32_t Leading(const std::map<int32_t, uint16_t>& pages) {
  int32_t count = 0;
  for (;;) {
    const auto page = pages.find(count + 1);
    if (page == pages.end() || page->second != kPageNoSystem) return count;
    ++count;
  }
}

// Every view has to be walked, not just `part`, because `most` is the maximum over the score (view
// 0) and all parts. A `part` that is not among them leaves `pages` and `leading` at 0.
Numbering NumberingOf(const standin::Document& document, int16_t part) {
  Numbering numbering;
  std::vector<int16_t> views = {0};
  for (const int16_t other : document.Parts()) views.push_back(other);
  for (const int16_t view : views) {
    const std::map<int32_t, uint16_t> pages = Pages(document, view);
    const int32_t leading = Leading(pages);
    numbering.most = std::max(numbering.most, leading);
    if (view == part) {
      numbering.pages = pages.empty() ? 0 : pages.rbegin()->first;
      numbering.leading = leading;
    }
  }
  return numbering;
}

// A view's page titles: key and the view's version of the record.
std::vector<std::pair<standin::RecordKey, EDTPageText>> Titles(const standin::Document& document, int16_t part) {
  std::vector<std::pair<standin::RecordKey, EDTPageText>> titles;
  // The keys come from the document as a whole, while the record is looked up for the view, so a
  // part gets its own version where it has one. A record shorter than the struct leaves the
  // remaining fields zero.
  for (const standin::RecordKey& key : document.Records().Keys(kPageText)) {
    const standin::Bytes* bytes = document.Records().Find(kPageText, key, part);
    if (!bytes) continue;
    EDTPageText title{};
    std::memcpy(&title, bytes->data(), std::min(bytes->size(), sizeof title));
    titles.emplace_back(key, title);
  }
  return titles;
}

// For fault messages only: units outside ASCII become '?'. The comparison itself uses the full
// UTF-16 text.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

}  // namespace

void RunnerPasteCheckCourier::Start() {
  pending_.reset();
  found_.clear();
}

// Returns nothing whenever the window's state leaves the outcome uncertain, and the paste then
// goes unjudged rather than risking a false fault.
std::optional<RunnerPasteCheckCourier::Paste> RunnerPasteCheckCourier::Read() {
  if (pasterule::OpenWindows(host_, kCourierWindow) != 1) return std::nullopt;
  standin::DialogUser window = host_.Dialogs().Open(kCourierWindow);
  const auto& documents = host_.Documents();
  if (window.IsTicked(kPasteToAll) && documents.size() >= 2) return std::nullopt;
  if (!window.IsTicked(kPageTitles)) return std::nullopt;
  // The documents and views chosen.
  const int fromDocument = window.Selected(kFromDocument);
  const int toDocument = window.Selected(kToDocument);
  // The selected index is used directly as an index into the host's documents, which holds only if
  // each list has one item per document.
  if (window.Items(kFromDocument).size() != documents.size() || window.Items(kToDocument).size() != documents.size() ||
      fromDocument < 0 || toDocument < 0)
    return std::nullopt;
  const standin::Document& source = *documents[static_cast<std::size_t>(fromDocument)];
  const standin::Document& target = *documents[static_cast<std::size_t>(toDocument)];
  const std::vector<int16_t> sourceViews = pasterule::ListedViews(source);
  const std::vector<int16_t> targetViews = pasterule::ListedViews(target);
  const std::vector<std::u16string> fromParts = window.Items(kFromPart);
  const std::vector<std::u16string> toParts = window.Items(kToPart);
  const int fromPart = window.Selected(kFromPart);
  const int toPart = window.Selected(kToPart);
  // The target list has three items beyond the views. With three views, items 0 to 2 are single
  // views, item 3 is not judged, item 4 is All Parts and item 5 is All Parts and Score.
  if (sourceViews.empty() || targetViews.empty() || fromParts.size() != sourceViews.size() || fromPart < 0 ||
      fromPart >= static_cast<int>(sourceViews.size()) || toPart < 0 || toParts.size() != targetViews.size() + 3)
    return std::nullopt;
  Paste paste;
  paste.document = target.Id();
  paste.sourceDocument = source.Id();
  paste.sourcePart = sourceViews[static_cast<std::size_t>(fromPart)];
  const auto listed = static_cast<std::size_t>(toPart);
  if (listed < targetViews.size()) {
    paste.parts.push_back(targetViews[listed]);
  } else if (listed == targetViews.size() + 1 || listed == targetViews.size() + 2) {
    // All Parts, All Parts and Score: the parts in the host's order (the score first for the second).
    if (listed == targetViews.size() + 2) paste.parts.push_back(0);
    for (const int16_t part : target.Parts()) paste.parts.push_back(part);
  } else {
    return std::nullopt;
  }
  // The chosen pages.
  const Numbering from = NumberingOf(source, paste.sourcePart);
  int32_t first = 1, last = from.pages;
  if (window.IsTicked(kSingle)) {
    const auto page = pasterule::TypedNumber(window.Text(kSinglePage));
    if (!page) return std::nullopt;
    first = last = *page;
  } else if (window.IsTicked(kRange)) {
    const auto a = pasterule::TypedNumber(window.Text(kRangeFirst));
    const auto b = pasterule::TypedNumber(window.Text(kRangeLast));
    if (!a || !b) return std::nullopt;
    first = *a;
    last = *b;
  } else if (!window.IsTicked(kAll)) {
    return std::nullopt;
  }
  const auto startField = pasterule::TypedNumber(window.Text(kStartPage));
  if (!startField || first > INT16_MAX || last > INT16_MAX) return std::nullopt;
  const int32_t start = std::max(*startField, 1);
  int32_t runs = 1;
  if (window.IsTicked(kReplicate)) {
    const auto times = pasterule::TypedNumber(window.Text(kTimes));
    if (!times) return std::nullopt;
    runs = *times;
  }
  // The distance between replicated runs. Pages 2 to 4 give 3, so runs starting at page 5 begin at
  // 5, 8 and 11. With Replicate ticked and a reversed range, the source's last page stands in for
  // `last`: first 3, last 1 and six pages give 4. The minimum of 1 keeps each run moving forward.
  const int32_t span = std::max((window.IsTicked(kReplicate) && last < first ? from.pages : last) - first + 1, 1);
  const bool ignoreHidden = window.IsTicked(kIgnoreHidden);
  // The source's single-page titles on the chosen pages, before the paste writes any.
  std::vector<std::pair<int32_t, std::u16string>> taken;  // view page, text
  for (const auto& [key, title] : Titles(source, paste.sourcePart)) {
    // The transfer's scan ends at a title whose text block the document lacks.
    if (title.textBlock != 0 &&
        !source.Records().Find(standin::tags::kTextBlock, standin::RecordKey{title.textBlock, -1, 0}))
      return std::nullopt;
    if (key.cmper1 == 0 || title.textBlock == 0 || (ignoreHidden && (title.flags & kHidden))) continue;
    const int32_t page = from.ToView(key.cmper1);
    // A reversed range (last below first) has no upper limit here but the view's last page.
    if (page < 1 || page > from.pages || page < first || (last >= first && page > last)) continue;
    taken.emplace_back(page, standin::ShownText(source, title.textBlock));
  }
  // Landings are worked out per target view, because each has its own page count and leading
  // pages.
  for (const int16_t part : paste.parts) {
    const Numbering to = NumberingOf(target, part);
    std::vector<Landing> landings;
    for (int32_t i = 0; i < runs; ++i) {
      const int32_t at = start + i * span;
      // Later runs start only further on, so the loop can end here; this also keeps `i * span`
      // small however large the typed number of times is.
      if (at > INT16_MAX) break;
      for (const auto& [page, text] : taken) {
        // A title keeps its offset within the range: source page 3 of a range starting at 2, in a
        // run starting at 5, lands on page 6. Landings beyond the target view's pages are not
        // expected.
        const int32_t lands = page - first + at;
        if (lands < 1 || lands > to.pages) continue;
        landings.push_back({to.ToStored(lands), text, page});
      }
    }
    paste.landings.emplace_back(part, std::move(landings));
  }
  return paste;
}

void RunnerPasteCheckCourier::EditStarts(std::size_t scanned) {
  // An earlier paste that has ended is judged first, since `pending_` holds only one and is
  // overwritten below.
  Finish();
  if (!pasterule::LastPressed(actions_, scanned, kCourierWindow, kPaste)) return;
  std::optional<Paste> paste = Read();
  if (!paste) return;
  paste->editAt = host_.Edits().size();
  pending_ = std::move(paste);
}

void RunnerPasteCheckCourier::Finish() {
  // Judging waits until no edit is open, because a paste still under way may not have written all
  // its titles.
  if (!pending_ || host_.OpenEdits() != 0) return;
  const Paste paste = std::move(*pending_);
  // Moving out of the optional leaves it engaged, so the reset is what keeps a paste from being
  // judged twice.
  pending_.reset();
  if (!pasterule::Kept(host_.Edits(), paste.editAt)) return;
  const standin::Document* target = host_.FindDocument(paste.document);
  if (!target) return;
  for (const auto& [part, landings] : paste.landings) {
    // A set of page key and text, so only missing titles count: extra titles in the target are
    // ignored, and two equal source titles landing on one page are met by a single one.
    std::set<std::pair<int32_t, std::u16string>> held;
    for (const auto& [key, title] : Titles(*target, part))
      held.insert({key.cmper1, standin::ShownText(*target, title.textBlock)});
    for (const Landing& landing : landings) {
      if (held.count({landing.page, landing.text})) continue;
      found_.push_back("Courier's paste left less than its source held: document " + std::to_string(paste.document) +
                       " view " + std::to_string(part) + " holds no title \"" + Utf8(landing.text) +
                       "\" at page key " + std::to_string(landing.page) + " (from document " +
                       std::to_string(paste.sourceDocument) + " view " + std::to_string(paste.sourcePart) +
                       " page " + std::to_string(landing.sourcePage) + ")");
      // One fault per view is enough; the outer loop still goes on to the remaining views.
      break;
    }
  }
}

void RunnerPasteCheckCourier::Settle(const std::string& when, std::vector<std::string>& faults) {
  // Judges a paste whose edit closed during this step, so its fault carries this step's label.
  Finish();
  for (const std::string& fault : found_) faults.push_back(when + ": " + fault);
  found_.clear();
}

}  // namespace kivtest
