/*
 * Computes a staff's attributes at a point in the music by laying the staff styles in force over
 * its stored record, and builds the styles and assignments this reads. Staff records and style
 * definitions come from the document's main records, but assignments from the records of the
 * requested view. StaffAtPosition works on a copy, so the stored staff does not change, and in the
 * same pass it narrows the range over which its answer holds.
 */
#include "standin/host/StaffStyles.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

std::vector<EDTStaffStyleAssign> Assignments(const Document& document, uint16_t staff, int16_t part) {
  std::vector<EDTStaffStyleAssign> found;
  for (const auto& [key, bytes] : document.ViewRecords(part).Under(tags::kStyleAssign, staff))
    found.push_back(FromBytes<EDTStaffStyleAssign>(*bytes));
  return found;
}

void Apply(EDTStaffSpec2014& staff, const EDTStaffStyle2014& style) {
  if (style.mask74 & kStyleOverridesNotation) {
    staff.notation = style.notation;
    constexpr uint16_t kNotationFlags = kStaffStyleFret | kStaffStyleDrum;
    // Only the two instrument flags are taken from the style; the staff keeps its other bits, such
    // as the one that says it has assignments.
    staff.flags10 =
        static_cast<uint16_t>((staff.flags10 & ~kNotationFlags) | (style.flags10 & kNotationFlags));
    staff.fretInstrument = style.fretInstrument;
  }
  if (style.mask74 & kStyleOverridesDisplay)
    staff.display = static_cast<uint16_t>((staff.display & 0x3FFF) | (style.display & 0xC000));
  if (style.mask74 & kStyleOverridesTransposition) staff.transposition = style.transposition;
}

}  // namespace

std::optional<EDTStaffSpec2014> StaffAtPosition(const Document& document, int16_t part, uint16_t staff,
                                                int16_t measure, uint32_t position) {
  auto record = ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, RecordKey{staff, -1, 0});
  if (!record) return std::nullopt;
  // Tuples compare the measure first and the position second, so a range across several measures
  // needs no special case. Both ends of a range are inclusive.
  const auto at = std::make_tuple(measure, static_cast<int64_t>(position));
  // The range ends before the next change of the styles in force: an assignment in force that ends in the
  // measure, or one that starts later in it.
  int64_t rangeEnd = kStyleToMeasureEnd;
  for (const EDTStaffStyleAssign& assign : Assignments(document, staff, part)) {
    const auto start = std::make_tuple(assign.startMeasure, static_cast<int64_t>(assign.startPosition));
    const auto end = std::make_tuple(assign.endMeasure, static_cast<int64_t>(assign.endPosition));
    if (start <= at && at <= end) {
      // Styles are applied in inci order, so where two override the same attribute the later
      // assignment wins. An assignment whose style has no record changes nothing but still limits
      // the range.
      if (auto style = ReadRecord<EDTStaffStyle2014>(document.Records(), tags::kStaffStyle,
                                                     RecordKey{assign.style, -1, 0}))
        Apply(*record, *style);
      if (assign.endMeasure == measure) rangeEnd = std::min<int64_t>(rangeEnd, assign.endPosition);
    } else if (at < start && assign.startMeasure == measure) {
      // The range's end is inclusive, hence the -1. If the style in force ends at 2047 and another
      // starts at 1024, the answer holds up to 1023.
      rangeEnd = std::min<int64_t>(rangeEnd, int64_t{assign.startPosition} - 1);
    }
  }
  // A range that reaches the measure's last position is reported as open: end 4095 in a measure of
  // 4096. The 64-bit type lets 0x7FFFFFFF + 1 be compared without overflow.
  if (rangeEnd + 1 >= MeasureDuration(document, static_cast<uint16_t>(measure), staff))
    rangeEnd = kStyleToMeasureEnd;
  record->styleRangeEnd = static_cast<uint32_t>(rangeEnd);
  return record;
}

EDTStaffStyle2014 StaffStyle(const std::u16string& name, uint16_t mask74, uint16_t mask76, uint16_t mask78) {
  EDTStaffStyle2014 style{};
  // At most one character less than the field is copied, so a longer name is cut and a zero from
  // the initialisation always ends it.
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), std::size(style.name) - 1), style.name);
  style.mask74 = mask74;
  style.mask76 = mask76;
  style.mask78 = mask78;
  return style;
}

void PutStaffStyle(Document& document, uint16_t id, const EDTStaffStyle2014& style) {
  WriteRecord(document.Records(), tags::kStaffStyle, RecordKey{id, -1, 0}, style);
}

int16_t AssignStaffStyle(Document& document, uint16_t staff, uint16_t style, int16_t startMeasure,
                         int32_t startPosition, int16_t endMeasure, int32_t endPosition, int16_t part) {
  EDTStaffStyleAssign assign{};
  assign.style = style;
  assign.startMeasure = startMeasure;
  assign.startPosition = startPosition;
  assign.endMeasure = endMeasure;
  assign.endPosition = endPosition;
  RecordKey key{staff, -1, -1};
  document.ViewRecords(part).Create(tags::kStyleAssign, key, ToBytes(assign));
  // The flag goes on the document's main staff record even when the assignment belongs to a part.
  // EditStaff creates a default staff if there is none.
  EditStaff(document, staff, [](EDTStaffSpec2014& s) { s.flags10 |= kStaffHasStyleAssigns; });
  // Create has replaced the -1 in the key with the inci it chose.
  return key.inci;
}

std::string StyleAssignments(const Document& document, uint16_t staff, int16_t part) {
  std::string text;
  for (const EDTStaffStyleAssign& a : Assignments(document, staff, part)) {
    if (!text.empty()) text += " ";
    const auto point = [](int16_t m, int32_t p) {
      return std::to_string(m) + "/" + (p == kStyleToMeasureEnd ? std::string("end") : std::to_string(p));
    };
    // Gives text such as "3:1/0-2/end 5:4/1024-4/2047"; a staff without assignments gives an empty
    // string.
    text += std::to_string(a.style) + ":" + point(a.startMeasure, a.startPosition) + "-" +
            point(a.endMeasure, a.endPosition);
  }
  return text;
}

}  // namespace standin
