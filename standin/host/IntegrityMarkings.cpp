// The integrity check's rules of expressions and texts, and of what names ranges of measures, staves, pages
// and systems (multimeasure rests, measure-number regions, staff styles, page texts, the layout of each view).
#include <map>
#include <set>

#include "library/host/KivLayoutRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/IntegrityRules.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Selection.h"

namespace standin::integrity {
namespace {

// Checks that expressions, texts, regions and layouts name records, staves and measures that
// exist, and adds a finding to the Check for each that doesn't. CheckExpressions follows
// assignments to definitions, and definitions to categories, shapes and texts. CheckRegions takes
// rests and number regions, then runs CheckView on the score and on each part, and ends with the
// selection and the parts in use. CheckView reads the layout from the view but looks up styles and
// text blocks in the document's own records. Has finds a record keyed by one number alone; many
// callers first skip 0, which names nothing.
bool Has(const RecordStore& records, uint32_t tag, int32_t cmper1) {
  return records.Find(tag, RecordKey{cmper1, -1, 0}) != nullptr;
}

// The raw text a text block names ("lbxt" unless its tag says otherwise).
uint32_t RawTextTag(const EDTTextBlock25_4& block) {
  // Contents::TextBlock builds the same tag when it compares definitions; the two must stay in
  // step.
  return block.rawTextTag == 0 ? tags::kTextBlockRawText : 0x74780000u | block.rawTextTag;
}

// `part` serves only to name the record in a finding. What the assignment names is looked up in
// the document's records for the score and the parts alike.
void CheckAssignment(Check& check, const RecordKey& key, const Bytes& bytes, int16_t part) {
  const RecordStore& records = check.Doc().Records();
  const std::string where = Check::Record(Tag("YDOS"), key, part);
  const auto assignment = FromBytes<EDTScoreExpression2009>(bytes);
  // This comes before the test for an empty record, so an empty one in a missing measure is still
  // reported.
  if (!check.MeasureExists(key.cmper1))
    check.Add(where, "in measure " + std::to_string(key.cmper1) + ", which the document doesn't have");
  if (assignment.definition == 0) return;  // an empty record
  // The flag decides which kind the number belongs to: definition 7 is shape expression 7 with it
  // and text expression 7 without it.
  const bool shape = assignment.flags & kAssignShape;
  if (!Has(records, shape ? tags::kShapeExpression : tags::kTextExpression, assignment.definition))
    check.Add(where, std::string("names ") + (shape ? "shape" : "text") + " expression " +
                         std::to_string(assignment.definition) + ", which the document doesn't have");
  if (assignment.staffList != 0 && !Has(records, tags::kStaffListScore, assignment.staffList))
    check.Add(where, "names staff list " + std::to_string(assignment.staffList) + ", which the document doesn't have");
  // Staff -1 and -2 pass without a lookup only beside a staff list. Without a list, or with
  // another staff number, the staff itself must exist.
  const bool topOrBottom = assignment.staffList != 0 && (assignment.staff == -1 || assignment.staff == -2);
  if (!topOrBottom && !check.StaffExists(assignment.staff))
    check.Add(where, "on staff " + std::to_string(assignment.staff) + ", which the document doesn't have");
}

// The word also holds flags, so the number has to be masked out before it is tested or looked up.
void CheckCategoryOf(Check& check, const std::string& where, uint16_t categoryWord) {
  const uint16_t category = categoryWord & kExpressionCategoryNumber;
  if (category != 0 && !Has(check.Doc().Records(), tags::kCategoryRaw, category))
    check.Add(where, "names category " + std::to_string(category) + ", which the document doesn't have");
}

}  // namespace

void CheckExpressions(Check& check) {
  const Document& document = check.Doc();
  const RecordStore& records = document.Records();
  // The score's assignments and each part's own versions are kept apart, so both are gone through;
  // a version may name something other than the score's does.
  for (const auto& [tagKey, bytes] : records.Score())
    if (tagKey.first == Tag("YDOS")) CheckAssignment(check, tagKey.second, bytes, 0);
  for (const auto& [part, versions] : records.Parts())
    for (const auto& [tagKey, bytes] : versions)
      if (tagKey.first == Tag("YDOS")) CheckAssignment(check, tagKey.second, bytes, part);
  for (const RecordKey& key : records.Keys(tags::kTextExpression)) {
    const std::string where = Check::Record(tags::kTextExpression, key);
    // The result is dereferenced without a test because the key has just come from the same store.
    const auto definition = *ReadRecord<EDTTextExpression2012>(records, tags::kTextExpression, key);
    if (definition.textBlock != 0 && !Has(records, tags::kTextBlock, definition.textBlock))
      check.Add(where, "names text block " + std::to_string(definition.textBlock) + ", which the document doesn't have");
    CheckCategoryOf(check, where, definition.category);
  }
  for (const RecordKey& key : records.Keys(tags::kShapeExpression)) {
    const std::string where = Check::Record(tags::kShapeExpression, key);
    const auto definition = *ReadRecord<EDTShapeExpression2004>(records, tags::kShapeExpression, key);
    if (definition.shape != 0 && !Has(records, tags::kShape, definition.shape))
      check.Add(where, "names shape " + std::to_string(definition.shape) + ", which the document doesn't have");
    CheckCategoryOf(check, where, definition.category);
  }
  for (const RecordKey& key : records.Keys(tags::kCategoryRaw)) {
    const auto category = *ReadRecord<EDTMarkingCategoryRaw>(records, tags::kCategoryRaw, key);
    // The staff list counts only when the category's flag says it is used; a number without the
    // flag is passed over.
    if ((category.flags & kCategoryUsesStaffList) && category.staffList != 0 &&
        !Has(records, tags::kStaffListScore, category.staffList))
      check.Add(Check::Record(tags::kCategoryRaw, key),
                "names staff list " + std::to_string(category.staffList) + ", which the document doesn't have");
  }
  // Text blocks and their raw texts, both ways.
  std::set<int32_t> namedRaw;
  for (const RecordKey& key : records.Keys(tags::kTextBlock)) {
    const auto block = *ReadRecord<EDTTextBlock25_4>(records, tags::kTextBlock, key);
    if (block.rawText == 0) continue;
    const uint32_t tag = RawTextTag(block);
    // Only the usual kind is noted, since the loop after this one looks at that kind alone. A
    // block naming text 12 under another tag doesn't count as naming the usual raw text 12.
    if (tag == tags::kTextBlockRawText) namedRaw.insert(block.rawText);
    if (!records.Find(tag, RecordKey{block.rawText, -1, 0}))
      check.Add(Check::Record(tags::kTextBlock, key), "names raw text " + RecordKindText(tag) + " (" +
                                                          std::to_string(block.rawText) + "), which the document doesn't have");
  }
  // This needs the set complete, so it must follow the whole pass over the text blocks.
  for (const RecordKey& key : records.Keys(tags::kTextBlockRawText))
    if (!namedRaw.count(key.cmper1))
      check.Add(Check::Record(tags::kTextBlockRawText, key), "a raw text of text blocks that no text block names");
  // A measure's "holds items" bits and its items. The working day's document broke this (measure 5's
  // smart-shape bit written into flag word 14): a fixture at fault, mended.
  const std::string disagreements = MeasureItemFlagDisagreements(document);
  // Takes the text apart line by line. For "a: b\nc: d" the first newline is at 4, so the first
  // line is "a: b" and the next starts at 5; no newline follows, so it runs to the end at 9.
  for (std::size_t at = 0; at < disagreements.size();) {
    std::size_t end = disagreements.find('\n', at);
    if (end == std::string::npos) end = disagreements.size();
    const std::string line = disagreements.substr(at, end - at);
    // The first ": " parts the place from the finding, so a later one stays within the finding. A
    // line without it adds nothing.
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) check.Add(line.substr(0, colon), line.substr(colon + 2));
    at = end + 1;
  }
}

namespace {

// The layout of one view: its systems cover each measure once, its pages, page texts, staff lists, style
// assignments, enductions and baselines name what exists.
void CheckView(Check& check, const RecordStore& view, int16_t part) {
  // The view gives the layout records themselves; the shared definitions they name are looked up
  // here.
  const RecordStore& records = check.Doc().Records();
  const uint16_t measures = check.Measures();
  std::set<int32_t> systems;
  // A system's end is the measure after its last. Systems 1 to 5 and 5 to 9 move `next` to 5 and
  // then 9, which is right for a document of 8 measures.
  int32_t next = 1;
  // A view without systems is not held to cover the measures, nor are its system-keyed records
  // checked against the empty set.
  bool any = false;
  for (const RecordKey& key : view.Keys(tags::kSystem)) {
    const std::string where = Check::Record(tags::kSystem, key, part);
    const auto system = *ReadRecord<EDTStaffSystemSpec2005>(view, tags::kSystem, key);
    systems.insert(key.cmper1);
    any = true;
    // Each system must start where those before it end, so the keys have to come in the order of
    // the music. A gap and an overlap both show up here.
    if (system.firstMeasure != next)
      check.Add(where, "starts at measure " + std::to_string(system.firstMeasure) + " where measure " +
                           std::to_string(next) + " is next");
    // An end equal to the start is reported too, as such a system holds no measure.
    if (system.endMeasure <= system.firstMeasure)
      check.Add(where, "ends at measure " + std::to_string(system.endMeasure) + ", before it starts");
    // The maximum keeps a system that ends too early from pulling the count back: at 5, a system
    // ending at 3 leaves it at 5.
    next = std::max<int32_t>(next, system.endMeasure);
  }
  if (any && next != measures + 1)
    check.Add(std::string("the systems") + (part > 0 ? " of part " + std::to_string(part) : std::string()),
              "cover the measures to " + std::to_string(next - 1) + " of " + std::to_string(measures));
  for (const RecordKey& key : view.Keys(tags::kPage)) {
    const auto page = *ReadRecord<EDTPageSpec>(view, tags::kPage, key);
    // The systems must have been collected by now. A page marked kPageNoSystem is let through
    // without a lookup.
    if (page.firstSystem != kPageNoSystem && !systems.count(page.firstSystem))
      check.Add(Check::Record(tags::kPage, key, part),
                "starts with system " + std::to_string(page.firstSystem) + ", which the view doesn't have");
  }
  for (const RecordKey& key : view.Keys(tags::kStaffList)) {
    const auto used = *ReadRecord<EDTInstrumentUsed>(view, tags::kStaffList, key);
    if (!check.StaffExists(used.staff))
      check.Add(Check::Record(tags::kStaffList, key, part),
                "lists staff " + std::to_string(used.staff) + ", which the document doesn't have");
  }
  for (const RecordKey& key : view.Keys(tags::kStyleAssign)) {
    const std::string where = Check::Record(tags::kStyleAssign, key, part);
    const auto assign = *ReadRecord<EDTStaffStyleAssign>(view, tags::kStyleAssign, key);
    // The assignment's key carries the staff; the record holds the style and the measures.
    if (!check.StaffExists(key.cmper1)) check.Add(where, "on a staff the document doesn't have");
    if (!Has(records, tags::kStaffStyle, assign.style))
      check.Add(where, "names staff style " + std::to_string(assign.style) + ", which the document doesn't have");
    // The end here is the last measure itself and must exist, unlike a system's end, which lies
    // one past. An equal start and end is a range of one measure.
    if (!check.MeasureExists(assign.startMeasure) || !check.MeasureExists(assign.endMeasure) ||
        assign.startMeasure > assign.endMeasure)
      check.Add(where, "measures " + std::to_string(assign.startMeasure) + " to " + std::to_string(assign.endMeasure) +
                           ", not a range of the document's");
  }
  // Records of these tags are keyed by system in cmper1 and by staff in cmper2.
  const uint32_t namedBySystem[] = {Tag("PLtd"), Tag("vbtd"), Tag("cbtd"), Tag("SBtd"),
                                    Tag("aXtd"), Tag("bXtd"), Tag("lCtd"), Tag("lGtd")};
  for (uint32_t tag : namedBySystem)
    for (const RecordKey& key : view.Keys(tag)) {
      if (any && !systems.count(key.cmper1))
        check.Add(Check::Record(tag, key, part), "names system " + std::to_string(key.cmper1) +
                                                     ", which the view doesn't have");
      // A second key of 0 names no staff and isn't looked up.
      if (key.cmper2 != 0 && !check.StaffExists(key.cmper2))
        check.Add(Check::Record(tag, key, part), "names staff " + std::to_string(key.cmper2) +
                                                     ", which the document doesn't have");
    }
  // Page texts: the score's records in the score, each part's own versions in the part. Their pages aren't
  // checked: the host keeps a title on a page the view lacks (a paste past the last page, pages taken away),
  // and shows it again when the view has that page.
  const auto pageText = [&](const RecordKey& key, const Bytes& bytes) {
    const auto text = FromBytes<EDTPageText>(bytes);
    const std::string where = Check::Record(Tag("Tp\2O"), key, part);
    if (text.textBlock != 0 && !Has(records, tags::kTextBlock, text.textBlock))
      check.Add(where, "names text block " + std::to_string(text.textBlock) + ", which the document doesn't have");
  };
  // The score's texts are read only on the score's pass and a part's versions only on its own, so
  // a score text isn't reported again for each part.
  if (part == 0) {
    for (const auto& [tagKey, bytes] : records.Score())
      if (tagKey.first == Tag("Tp\2O")) pageText(tagKey.second, bytes);
  } else if (records.Parts().count(part)) {
    // at() throws for a part without versions of its own, hence the count before it.
    for (const auto& [tagKey, bytes] : records.Parts().at(part))
      if (tagKey.first == Tag("Tp\2O")) pageText(tagKey.second, bytes);
  }
}

}  // namespace

// The region ids are gathered before the separate numbers are checked against them, and that order
// must stay.
void CheckRegions(Check& check) {
  const Document& document = check.Doc();
  const RecordStore& records = document.Records();
  const int32_t measures = check.Measures();
  int32_t restEnd = 0;
  // A rest is keyed by its first measure, and its end is the measure after its last. Key 3 with
  // end 7 covers 3 to 6, so a following rest at 6 overlaps it and one at 7 doesn't.
  for (const RecordKey& key : records.Keys(tags::kMultimeasureRest)) {
    const std::string where = Check::Record(tags::kMultimeasureRest, key);
    const auto rest = *ReadRecord<EDTMultimeasureRest>(records, tags::kMultimeasureRest, key);
    // An end of one past the last measure is allowed, as the end itself isn't covered.
    if (key.cmper1 < 1 || rest.endMeasure <= key.cmper1 || rest.endMeasure > measures + 1)
      check.Add(where, "measures " + std::to_string(key.cmper1) + " to " + std::to_string(rest.endMeasure - 1) +
                           ", not a range of the document's " + std::to_string(measures));
    else if (key.cmper1 < restEnd)
      check.Add(where, "overlaps the multimeasure rest before it, to measure " + std::to_string(restEnd - 1));
    // The furthest end counts, not the latest one: after rests 1 to 20 and 3 to 5, a rest at 10 is
    // still found to overlap.
    restEnd = std::max<int32_t>(restEnd, rest.endMeasure);
  }
  std::set<uint16_t> regionIds;
  std::vector<std::pair<int32_t, int32_t>> ranges;  // first, end of each region
  for (const RecordKey& key : records.Keys(tags::kNumberRegion)) {
    const std::string where = Check::Record(tags::kNumberRegion, key);
    const auto region = *ReadRecord<EDTMeasNumberRegion25_4>(records, tags::kNumberRegion, key);
    // insert fails when the id is already in the set, so the later region of the two is the one
    // reported.
    if (!regionIds.insert(region.regionId).second)
      check.Add(where, "region id " + std::to_string(region.regionId) + ", which another region has");
    // The range must start at 1 or later and hold at least one measure; its end isn't compared
    // with the document's last.
    if (region.firstMeasure < 1 || region.endMeasure <= region.firstMeasure)
      check.Add(where, "measures " + std::to_string(region.firstMeasure) + " to " +
                           std::to_string(region.endMeasure - 1) + ", not a range");
    // Ends lie one past, so regions 1 to 9 and 9 to 17 only touch: 9 < 9 is false. A region is
    // reported for the first overlap found, and a pair only at its later region.
    for (const auto& [first, end] : ranges)
      if (region.firstMeasure < end && first < region.endMeasure) {
        check.Add(where, "overlaps the region of measures " + std::to_string(first) + " to " + std::to_string(end - 1));
        break;
      }
    // Added after the comparison, or the region would overlap itself.
    ranges.emplace_back(region.firstMeasure, region.endMeasure);
  }
  // A separate number is keyed by staff, then measure, and names its region by id rather than by
  // the region's record key.
  const auto separate = [&](const RecordKey& key, const Bytes& bytes, int16_t part) {
    const std::string where = Check::Record(tags::kSeparateNumber, key, part);
    const auto number = FromBytes<EDTMeasNumberSeparate25_4>(bytes);
    if (!regionIds.count(number.regionId))
      check.Add(where, "names region id " + std::to_string(number.regionId) + ", which no region has");
    if (!check.StaffExists(key.cmper1) || !check.MeasureExists(key.cmper2))
      check.Add(where, "on a staff or measure the document doesn't have");
  };
  for (const auto& [tagKey, bytes] : records.Score())
    if (tagKey.first == tags::kSeparateNumber) separate(tagKey.second, bytes, 0);
  for (const auto& [part, versions] : records.Parts())
    for (const auto& [tagKey, bytes] : versions)
      if (tagKey.first == tags::kSeparateNumber) separate(tagKey.second, bytes, part);
  // Part 0 stands for the score, whose layout lies directly in the document's records.
  CheckView(check, records, 0);
  // The score has been checked just above, so an id of 0 in the list is passed over.
  for (int16_t part : document.Parts())
    if (part > 0) CheckView(check, document.ViewRecords(part), part);
  std::string why;
  // Without a selection there is nothing to test; otherwise SelectionFits supplies the wording of
  // the finding.
  if (document.Selection() && !SelectionFits(document, *document.Selection(), &why))
    check.Add("the selection", why);
  // The part the document's window shows and the one current in it are the score or a part it has.
  const auto inDocument = [&](const char* which, int16_t id) {
    if (!document.HasPart(id))
      check.Add(which, "part " + std::to_string(id) + ", which the document doesn't have");
  };
  inDocument("the part in view", document.PartInView());
  inDocument("the current part", document.CurrentPart());
}

}  // namespace standin::integrity
