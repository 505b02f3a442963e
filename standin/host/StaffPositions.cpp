/*
 * Works out the staff position of a note or rest from the document's records, and builds the
 * records that decide it. StaffPosition first settles which staff shows the note, then tries
 * percussion map, rest and fixed reference in turn, and only then adds up clef, key and
 * transposition. ClefAt supplies the clef by walking back through the frame holders. The Put, Make
 * and Set functions write what these readers look up, so a change to how one side stores a value
 * must be matched on the other.
 */
#include "standin/host/StaffPositions.h"

#include <iterator>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

// Serves both as the caller's "end of measure" and as a position that no 16-bit clef position
// exceeds, so a clef list is read through to its last item.
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;
constexpr uint32_t kMiscPrefs = Tag("MO\3O");
// The place of each diatonic step on the circle of fifths, from the tonic of the key without sharps.
constexpr int kFifths[] = {0, 2, 4, -1, 1, 3, 5};

// Sets flags of an entry, wherever its frame is, as the host does when it writes one of the entry's details.
void FlagEntry(Document& document, uint32_t entryNumber, uint32_t flags) {
  for (const auto& [key, frame] : document.Frames().All())
    for (std::size_t i = 0; i < frame.entries.size(); ++i)
      if (frame.entries[i].entryNumber == entryNumber) {
        std::vector<EXENTRY> entries = frame.entries;
        entries[i].flags |= flags;
        // The loop's key refers into the container that Put is about to change, so a copy is
        // passed, and the function returns at once instead of going on with the iteration.
        const FrameKey where = key;
        document.Frames().Put(where, std::move(entries), frame.number);
        return;
      }
}

int16_t Signed6(uint16_t bits) {
  // Moves the six bits to the top of a 16-bit word and shifts back with the sign: 0x1F gives 31,
  // 0x20 gives -32 and 0x3F gives -1.
  return static_cast<int16_t>(static_cast<int16_t>((bits & 0x3F) << 10) >> 10);
}

std::optional<EDTGfhold2004> Holder(const Document& document, uint16_t staff, uint16_t measure) {
  return ReadRecord<EDTGfhold2004>(document.Records(), tags::kFrameHolder,
                                   RecordKey{staff, static_cast<int16_t>(measure), 0});
}

// The clef of a holder's measure at a position as the score counts it (kEndOfMeasure: the last).
uint16_t ClefOfHolder(const Document& document, const EDTGfhold2004& holder, int64_t position) {
  if (!(holder.flags & kGfholdClefList)) return holder.clef;
  uint16_t clef = 0;
  for (const auto& [key, bytes] : document.Records().Under(tags::kClefList, holder.clef)) {
    const auto item = FromBytes<EDTClefExtra>(*bytes);
    // Item 0 holds from the start whatever its position says. With items at 0, 1024 and 2048,
    // position 1500 takes the second and position 2048 already takes the third. The stop at the
    // first later item relies on the list being in ascending order; an empty list gives clef 0.
    if (key.inci > 0 && item.position > position) break;
    clef = item.clef;
  }
  return clef;
}

// The staff's record; a staff the document doesn't have reads as zeros.
EDTStaffSpec2014 StaffRecord(const Document& document, uint16_t staff) {
  return ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, RecordKey{staff, -1, 0})
      .value_or(EDTStaffSpec2014{});
}

// Whether the document keeps whole-octave transpositions at concert pitch.
bool KeepsOctavesAtConcert(const Document& document) {
  const Bytes* prefs = document.Records().Find(kMiscPrefs, RecordKey{0, -1, 0});
  // Either byte being nonzero turns the preference on; a record that is absent or shorter than 8
  // bytes counts as off.
  return prefs && prefs->size() >= 8 && ((*prefs)[6] | (*prefs)[7]) != 0;
}

// The interval in steps that the staff's transposition moves its notes (0 when they are shown at concert
// pitch).
int TransposedSteps(const Document& document, const EDTStaffSpec2014& staff) {
  const uint16_t word = staff.transposition;
  if (word == 0) return 0;
  // The interval sits in the signed low byte when the staff keeps its key, otherwise in the signed
  // six bits from bit 6 up.
  const int interval =
      (word & kStaffTransposeKeepsKey) ? static_cast<int8_t>(word & 0xFF) : Signed6(word >> 6);
  // At concert pitch an interval is dropped unless it is whole octaves and the preference keeps
  // those: 7 or -14 can then stay, while 4 becomes 0.
  if (ShowsConcertPitch(document) && !(interval % 7 == 0 && KeepsOctavesAtConcert(document))) return 0;
  return interval;
}

// The diatonic step of the key's tonic counted from C (a standard key; 0 for another).
int TonicStep(uint16_t key) {
  if (key >= 0x4000 || (key >> 8) > 1) return 0;
  // The low byte is a signed count, sharps positive and flats negative, so 0xFF is one flat.
  const int sharps = static_cast<int8_t>(key & 0xFF);
  const int tonic = (key >> 8) == 1 ? kFifths[5] : 0;
  // Each fifth is four steps up, taken modulo 7; the second modulo lifts negative results. One
  // sharp gives 4 (G), one flat gives -4 and so 3 (F). With high byte 1 the tonic lies three
  // fifths further on, so no sharps gives 12 % 7 = 5 (A).
  return (((sharps + tonic) * 4) % 7 + 7) % 7;
}

// Whether another layer than `layer` of the staff's measure holds a frame (with `visible`: an entry that
// isn't ignored).
bool OtherLayerUsed(const Document& document, uint16_t staff, uint16_t measure, uint16_t layer,
                    bool visible) {
  for (const auto& [key, frame] : document.Frames().All()) {
    if (key.staff != staff || key.measure != measure || key.layer == layer) continue;
    // Without `visible` the mere presence of a frame is enough, even one with no entries.
    if (!visible) return true;
    for (const EXENTRY& entry : frame.entries)
      if (!(entry.flags & kEntryIgnored)) return true;
  }
  return false;
}

int RestPosition(const Document& document, const EDTStaffSpec2014& record, uint16_t staff, uint16_t measure,
                 uint16_t layer, const EXENTRY& entry) {
  const int16_t d = entry.duration;
  // Index 0 is for durations from 8192, 1 from 4096, 2 from 2048 and 3 for anything shorter.
  int position = record.restPositions[d >= 8192 ? 0 : d >= 4096 ? 1 : d < 2048 ? 3 : 2];
  const auto prefs =
      ReadRecord<EDTLayerPrefs>(document.Records(), tags::kLayerPrefs, RecordKey{layer, -1, 0});
  if (!prefs || !(prefs->flags & kLayerRestOffset)) return position;
  // The two conditions are nested: the one about visible others counts only when the offset is
  // already limited to measures with several layers.
  if (prefs->flags & kLayerOnlyWithSeveral) {
    if (!OtherLayerUsed(document, staff, measure, layer, false)) return position;
    if ((prefs->flags & kLayerOnlyWithVisibleOthers) &&
        !OtherLayerUsed(document, staff, measure, layer, true))
      return position;
  }
  return position + prefs->restOffset;
}

}  // namespace

bool ShowsConcertPitch(const Document& document) {
  // Without the options record the answer is false, so the music is treated as written pitch.
  const auto options = ReadRecord<EDTPartPrefs>(document.Records(), tags::kPartOptions, RecordKey{-2, -1, 0});
  return options && options->concertPitch == 0;
}

uint16_t ClefAt(const Document& document, uint16_t staff, uint16_t measure, int32_t position) {
  // Measure 0 skips the loop and takes the staff's first clef.
  for (uint16_t m = measure; m >= 1; --m) {
    const auto holder = Holder(document, staff, m);
    if (!holder) continue;
    if (m < measure || position == kEndOfMeasure) return ClefOfHolder(document, *holder, kEndOfMeasure);
    const int32_t global = MeasureDuration(document, measure, 0);
    const int32_t own = MeasureDuration(document, measure, staff);
    // Clef positions are kept in the score's time, so a staff with its own measure length has its
    // position scaled: 1536 of 3072 becomes 2048 of 4096. The product is taken in 64 bits because
    // it can exceed 32, and a length of 0 is kept out of the division.
    const int64_t at = global != own && own > 0 ? int64_t{position} * global / own : position;
    return ClefOfHolder(document, *holder, at);
  }
  return StaffRecord(document, staff).firstClef;
}

uint16_t DisplayStaff(const Document& document, uint16_t frameStaff, const EXENTRY& entry, int note) {
  if (note < 0 || note >= entry.noteCount || note >= 12 || !(entry.notes[note].flags & kNoteCrossStaff))
    return frameStaff;
  for (const auto& [key, bytes] :
       document.Records().Under(tags::kCrossStaff, static_cast<int32_t>(entry.entryNumber))) {
    const auto cross = FromBytes<EDTCrossStaff>(*bytes);
    // The note's flag alone does not move it: without a record for its id that names a nonzero
    // staff, it stays on the frame's staff.
    if (cross.noteId == entry.notes[note].noteId && cross.staff != 0) return cross.staff;
  }
  return frameStaff;
}

int StaffPosition(const Document& document, uint16_t staff, uint16_t measure, uint16_t layer,
                  const EXENTRY& entry, int note) {
  // From here on the clef, key, transposition and percussion map are those of the staff that shows
  // the note, not of the frame's staff.
  const uint16_t shown = DisplayStaff(document, staff, entry, note);
  const EDTStaffSpec2014 record = StaffRecord(document, shown);
  const bool hasNote = note >= 0 && note < entry.noteCount && note < 12;
  if ((record.flags10 & kStaffPercussion) && hasNote) {
    const auto drum =
        ReadRecord<EDTDrumStaff2010>(document.Records(), tags::kDrumStaff, RecordKey{shown, -1, 0});
    for (const auto& [key, bytes] :
         document.Records().Under(tags::kPercNoteCode, static_cast<int32_t>(entry.entryNumber))) {
      const auto code = FromBytes<EDTPercNoteCode>(*bytes);
      // Without a drum staff record, or with a code the map lacks, nothing is returned here and
      // the note is placed as on an ordinary staff.
      if (!drum || code.noteId != entry.notes[note].noteId) continue;
      for (const auto& [at, definition] : document.Records().Under(tags::kPercussionMap, drum->map)) {
        const auto percussion = FromBytes<EDTPercussionNoteDef2012>(*definition);
        if (percussion.code == code.code) return percussion.staffPosition - 10;
      }
    }
  }
  if ((entry.flags & kEntryPlaceholder) || entry.noteCount < 1)
    return RestPosition(document, record, staff, measure, layer, entry);
  if ((record.notation & kStaffNotationStyle) == 2) return record.reference;
  // The transposition's own clef replaces the measure's clef only while written pitch is shown.
  const uint16_t clef = !ShowsConcertPitch(document) && (record.transposition & kStaffTransposedClef)
                            ? record.transpositionClef
                            : ClefAt(document, shown, measure, static_cast<int32_t>(entry.elapsed));
  const auto definition =
      ReadRecord<EDTClefDef2012>(document.Records(), tags::kClefDef, RecordKey{clef, -1, 0});
  // A clef without a definition falls back to the built-in table, and an index beyond the table to
  // its first entry.
  const int middleC = definition                       ? definition->middleCPosition
                      : clef < std::size(kClefMiddleC) ? kClefMiddleC[clef]
                                                       : kClefMiddleC[0];
  // In treble clef (-10) with one sharp, displacement 0 gives -10 + 4 = -6, the G line; a
  // transposition of one step up makes it -5.
  const int step = entry.notes[note].displacement + TonicStep(KeyValue(document, measure, shown)) +
                   TransposedSteps(document, record);
  return middleC + step;
}

void SetMeasureClef(Document& document, uint16_t staff, uint16_t measure, uint16_t clef) {
  const RecordKey key{staff, static_cast<int16_t>(measure), 0};
  EDTGfhold2004 holder = Holder(document, staff, measure).value_or(EDTGfhold2004{});
  holder.clef = clef;
  // With the list flag left set, ClefOfHolder would take the clef number for the number of a list.
  holder.flags &= static_cast<uint16_t>(~kGfholdClefList);
  holder.frames = nullptr;
  WriteRecord(document.Records(), tags::kFrameHolder, key, holder);
}

uint16_t PutClefChanges(Document& document, uint16_t staff, uint16_t measure,
                        const std::vector<std::pair<int16_t, uint16_t>>& clefs) {
  RecordStore& records = document.Records();
  // A fresh number each time keeps the lists of other measures untouched; the lower bound makes
  // the first list number 1.
  const auto list = static_cast<uint16_t>(std::max(records.LargestCmper1(tags::kClefList) + 1, 1));
  for (std::size_t i = 0; i < clefs.size(); ++i) {
    EDTClefExtra item{};
    item.clef = clefs[i].second;
    item.position = clefs[i].first;
    item.percent = 100;
    WriteRecord(records, tags::kClefList, RecordKey{list, -1, static_cast<int16_t>(i)}, item);
  }
  EDTGfhold2004 holder = Holder(document, staff, measure).value_or(EDTGfhold2004{});
  holder.clef = list;
  holder.flags |= kGfholdClefList;
  holder.frames = nullptr;
  WriteRecord(records, tags::kFrameHolder, RecordKey{staff, static_cast<int16_t>(measure), 0}, holder);
  return list;
}

void PutCrossStaff(Document& document, uint32_t entry, uint16_t noteId, uint16_t staff) {
  RecordKey key{static_cast<int32_t>(entry), -1, -1};
  // The -1 adds the record after those the entry already has, so several notes of one entry can be
  // moved.
  document.Records().Create(tags::kCrossStaff, key, ToBytes(EDTCrossStaff{noteId, staff, {}}));
  FlagEntry(document, entry, kEntryCrossStaff);
}

void MakePercussionStaff(Document& document, uint16_t staff, uint16_t map) {
  // StaffPosition needs both the flag and the drum staff record; with only one of them the notes
  // are placed by clef.
  EditStaff(document, staff, [](EDTStaffSpec2014& record) { record.flags10 |= kStaffPercussion; });
  WriteRecord(document.Records(), tags::kDrumStaff, RecordKey{staff, -1, 0}, EDTDrumStaff2010{map, {}});
}

void PutPercussionNote(Document& document, uint16_t map, uint16_t code, int16_t staffPosition) {
  RecordKey key{map, -1, -1};
  document.Records().Create(
      tags::kPercussionMap, key,
      ToBytes(EDTPercussionNoteDef2012{code, static_cast<int16_t>(staffPosition + 10), {}}));
}

void PutPercussionCode(Document& document, uint32_t entry, uint16_t noteId, uint16_t code) {
  RecordKey key{static_cast<int32_t>(entry), -1, -1};
  document.Records().Create(tags::kPercNoteCode, key, ToBytes(EDTPercNoteCode{noteId, code, {}}));
  FlagEntry(document, entry, kEntryNoteAlterations);
}

}  // namespace standin
