/*
 * Checks a document for violations and gathers them as lines of text. CheckIntegrity makes one
 * Check, passes it through each family of rules in turn and takes the collected findings at the
 * end, so the order of the calls is the order of the list. Check also supplies what the rules
 * share: the wording of places and lookups of entries, staves and measures. The rules for records
 * themselves stand here, in CheckRecords.
 */
#include "standin/host/IntegrityCheck.h"

#include <algorithm>

#include "standin/host/Expressions.h"
#include "standin/host/IntegrityRules.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PartSpacing.h"

namespace standin {
namespace integrity {

// Indexes every entry by number once, so that later lookups needn't search the frames. The places
// are positions in the frames' arrays, so they describe the document as it was at this moment.
Check::Check(const Document& document) : document_(document), measures_(MeasureCount(document)) {
  for (const auto& [key, frame] : document.Frames().All())
    for (std::size_t i = 0; i < frame.entries.size(); ++i)
      entries_.emplace(uint32_t{frame.entries[i].entryNumber}, EntryPlace{key, i});
}

std::string Check::Record(uint32_t tag, const RecordKey& key, int16_t part) {
  // A document file names a smart shape by its number, and a centre shape within its smart shape.
  std::string where;
  // Key (1, 2) with inci 0 under the centre shape tag reads "centre shape 2 of smart shape 1".
  // With another inci the general wording below is used, which shows the key.
  if (tag == tags::kSmartShape && key.inci == 0)
    where = "smart shape " + std::to_string(key.cmper1);
  else if (tag == tags::kCentreShape && key.inci == 0)
    where = "centre shape " + std::to_string(key.cmper2) + " of smart shape " + std::to_string(key.cmper1);
  else
    where = RecordKindText(tag) + " " + KeyText(tag, key);
  // Part 0 is the score and gets no suffix.
  if (part > 0) where += " in part " + std::to_string(part);
  return where;
}

std::string Check::Frame(const FrameKey& frame) {
  // Layers are kept from 0 but named from 1.
  return "staff " + std::to_string(frame.staff) + ", measure " + std::to_string(frame.measure) + ", layer " +
         std::to_string(frame.layer + 1);
}

std::string Check::Entry(const FrameKey& frame, uint32_t entryNumber) {
  return Frame(frame) + ", entry " + std::to_string(entryNumber);
}

const EXENTRY* Check::FindEntry(uint32_t number, EntryPlace* place) const {
  auto it = entries_.find(number);
  if (it == entries_.end()) return nullptr;
  const standin::Frame* frame = document_.Frames().Find(it->second.frame);
  // The stored place is tested again before use, so an index beyond the frame's entries gives null
  // instead of a read past the end.
  if (!frame || it->second.index >= frame->entries.size()) return nullptr;
  if (place) *place = it->second;
  return &frame->entries[it->second.index];
}

bool Check::HasNote(const EXENTRY& entry, uint16_t noteId) {
  // The count comes from the document under check and may itself be wrong; the clamp keeps the
  // loop within an entry's 12 notes.
  const int count = std::clamp<int>(entry.noteCount, 0, 12);
  for (int k = 0; k < count; ++k)
    if (entry.notes[k].noteId == noteId) return true;
  return false;
}

bool Check::StaffExists(int32_t staff) const {
  // Numbers of 0 and below are refused before the lookup, so a record stored under such a number
  // doesn't count as a staff.
  return staff > 0 && document_.Records().Find(tags::kStaff, RecordKey{staff, -1, 0}) != nullptr;
}

bool Check::MeasureExists(int32_t measure) const {
  return measure > 0 && document_.Records().Find(tags::kMeasure, RecordKey{measure, -1, 0}) != nullptr;
}

std::vector<EXENTRY> Check::Timed(const FrameKey& frame) const {
  const standin::Frame* found = document_.Frames().Find(frame);
  // Works on a copy, so Retime doesn't touch the document. A frame that isn't there gives an empty
  // list.
  std::vector<EXENTRY> entries = found ? found->entries : std::vector<EXENTRY>{};
  Retime(document_.Records(), entries);
  return entries;
}

namespace {

// The shape of a key and the size of a record, as the host makes them for the tag.
void CheckRecord(Check& check, uint32_t tag, const RecordKey& key, const Bytes& bytes, int16_t part) {
  const std::string where = Check::Record(tag, key, part);
  const RecordTag* known = FindRecordTag(tag);
  if (!known) {
    check.Add(where, "a tag the host doesn't keep");
    return;
  }
  if (StoredTag(tag) != tag || tag == tags::kCategory || known->family == KeyFamily::kStaffPosition) {
    check.Add(where, "a record the host never stores under this tag");
    // Without a tag that may be stored there is no shape or size to hold the record to, so one
    // finding is enough.
    return;
  }
  switch (known->family) {
    case KeyFamily::kOther:
    case KeyFamily::kEntry:
      // Records of these families are numbered by cmper1 and inci alone, with cmper2 fixed at -1.
      // Preferences also fix inci at 0, while details use cmper2 and only need an inci that isn't
      // negative.
      if (key.cmper2 != -1 || key.inci < 0) check.Add(where, "a key of the wrong shape for its tag");
      break;
    case KeyFamily::kPref:
      if (key.cmper2 != -1 || key.inci != 0) check.Add(where, "a key of the wrong shape for its tag");
      break;
    case KeyFamily::kDetail:
    case KeyFamily::kStaffPosition:
      if (key.inci < 0) check.Add(where, "a key of the wrong shape for its tag");
      break;
  }
  // A size of 0 means that the tag has no fixed size; the branches below then ask only what can be
  // said of such records.
  const uint32_t size = known->StoredSize();
  if (size != 0 && bytes.size() != size) {
    // The size branches exclude each other, so a record gets at most one finding for its size,
    // besides one for its key.
    check.Add(where, std::to_string(bytes.size()) + " bytes where the host keeps " + std::to_string(size));
  } else if (size == 0 && known->family == KeyFamily::kPref && tag != Tag("LOfp") && bytes.size() % 2 != 0) {
    check.Add(where, "a text of " + std::to_string(bytes.size()) + " bytes, not whole UTF-16 units");
  } else if (tag == tags::kTextExpression && (bytes.size() < sizeof(EDTTextExpression2012) || bytes.size() % 2)) {
    check.Add(where, "a text expression definition of " + std::to_string(bytes.size()) + " bytes");
  }
}

}  // namespace

// Goes through three sets: the score's records, the parts' own versions of them, and each part's
// layout records.
void CheckRecords(Check& check) {
  const Document& document = check.Doc();
  for (const auto& [tagKey, bytes] : document.Records().Score())
    CheckRecord(check, tagKey.first, tagKey.second, bytes, 0);
  for (const auto& [part, records] : document.Records().Parts())
    for (const auto& [tagKey, bytes] : records) {
      CheckRecord(check, tagKey.first, tagKey.second, bytes, part);
      const RecordTag* known = FindRecordTag(tagKey.first);
      // A record that parts may not vary is reported as such, without also asking for its score
      // record.
      if (known && known->parts != PartBehaviour::kLinked)
        check.Add(Check::Record(tagKey.first, tagKey.second, part), "a part's own version of a shared record");
      else if (!document.Records().Score().count(tagKey))
        check.Add(Check::Record(tagKey.first, tagKey.second, part), "a part's own version of no score record");
    }
  for (int16_t part : document.Parts()) {
    // Part 0 is the score, whose records were checked above.
    if (part == 0) continue;
    for (const auto& [tagKey, bytes] : document.ViewRecords(part).Score()) {
      CheckRecord(check, tagKey.first, tagKey.second, bytes, part);
      // A part keeps its own layout, and its own spacing: measure widths and beat charts.
      if (!IsPerViewTag(tagKey.first) && !IsPartSpacingTag(tagKey.first))
        check.Add(Check::Record(tagKey.first, tagKey.second, part), "a part's layout holds a record of the score's");
    }
  }
  // Measures are numbered from 1 without a gap.
  int32_t expected = 1;
  for (const RecordKey& key : document.Records().Keys(tags::kMeasure)) {
    if (key.cmper1 != expected)
      check.Add(Check::Record(tags::kMeasure, key), "a measure after measure " + std::to_string(expected - 1));
    // Counting resumes from the measure found, so one gap gives one finding: with measures 1, 2,
    // 4, 5 only 4 is reported, as "a measure after measure 2".
    expected = key.cmper1 + 1;
  }
}

}  // namespace integrity

std::vector<std::string> CheckIntegrity(const Document& document) {
  integrity::Check check(document);
  integrity::CheckMusic(check);
  integrity::CheckDetails(check);
  integrity::CheckSmartShapes(check);
  integrity::CheckExpressions(check);
  integrity::CheckRegions(check);
  integrity::CheckRecords(check);
  return check.Take();
}

}  // namespace standin
