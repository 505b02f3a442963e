/*
 * Steers random scores and random steps towards particular cases: chords whose unisons tie on,
 * articulations after second voices, lyric shapes copied onto music that fits them, a layout copy
 * after systems were moved. The two pickers search the document for fitting places, draw one, name
 * it through Place and let ParseSelection make the region from that name. When the draw or the
 * document gives nothing they return false and leave their outputs untouched, so the caller can go
 * on with its own choice. Nothing is remembered here: effects go into the document, the window or
 * the SequenceBias passed in.
 */
#include "tests/support/RunnerUserHabits.h"

#include <algorithm>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/Selection.h"

namespace kivtest {
namespace {

constexpr uint16_t kFerryWindow = 20500;
constexpr int32_t kLyricAssignments = 1019;

// Writes one end of a selection as ParseSelection reads it: staff 2, measure 5 and "0" give 2:5.0,
// and "end" in place of a number gives 2:5.end.
std::string Place(int staff, int measure, const std::string& at) {
  return std::to_string(staff) + ":" + std::to_string(measure) + "." + at;
}

// Whether a chord holds two notes of one pitch of which one starts a tie.
bool TiedUnison(const EXENTRY& entry) {
  if (!(entry.flags & kEntryNote) || (entry.flags & kEntryGrace)) return false;
  // However large the stored count is, no more than twelve notes are read.
  const int count = std::min<int>(entry.noteCount, 12);
  // Each pair is looked at once. Displacement and alteration must both agree, and a tie starting
  // on either of the two notes is enough.
  for (int i = 0; i < count; ++i)
    for (int k = i + 1; k < count; ++k)
      if (entry.notes[i].displacement == entry.notes[k].displacement &&
          entry.notes[i].alteration == entry.notes[k].alteration &&
          ((entry.notes[i].flags | entry.notes[k].flags) & kNoteTieStart))
        return true;
  return false;
}

// Where an entry stands: its frame and its place there.
struct Spot {
  uint16_t staff, measure, layer;
  uint32_t at, lasts;
  bool second;
};

// Searches the four layers of one measure, so an entry that stands in another measure than the one
// given isn't found.
std::optional<Spot> FindEntry(const standin::Document& document, uint16_t staff, uint16_t measure,
                              uint32_t number) {
  for (uint16_t layer = 0; layer < 4; ++layer)
    if (const standin::Frame* frame = document.Frames().Find({staff, measure, layer}))
      for (const EXENTRY& entry : frame->entries)
        if (entry.entryNumber == number)
          return Spot{
              staff, measure, layer, entry.elapsed, entry.actualDuration, (entry.flags & kEntryVoice2) != 0};
  return std::nullopt;
}

// Whether a frame holds a note entry of the voice asked for at a time.
bool NoteAt(const standin::Document& document, uint16_t staff, uint16_t measure, uint16_t layer, uint32_t at,
            bool second) {
  const standin::Frame* frame = document.Frames().Find({staff, measure, layer});
  if (!frame) return false;
  // The entry must start exactly at the time asked for; one that merely sounds across it doesn't
  // count, nor does a rest or a grace note.
  return std::any_of(frame->entries.begin(), frame->entries.end(), [&](const EXENTRY& entry) {
    return (entry.flags & kEntryNote) && entry.noteCount > 0 && !(entry.flags & kEntryGrace) &&
           entry.elapsed == at && ((entry.flags & kEntryVoice2) != 0) == second;
  });
}

// Whether a staff's measure has the length and time of another staff's measure.
bool SameLength(const standin::Document& document, uint16_t staff, uint16_t measure, uint16_t otherStaff,
                uint16_t otherMeasure) {
  // Staff 0 stands for the measure's own length. Comparing with it as well rules out a staff whose
  // measure has a length of its own, even where the other staff's measure is equally long.
  const int32_t length = standin::MeasureDuration(document, measure, staff);
  return length == standin::MeasureDuration(document, otherMeasure, otherStaff) &&
         length == standin::MeasureDuration(document, measure, 0);
}

}  // namespace

bool DoublesStaffAbove(Choices& choices) {
  return choices.Chance(20);
}

void ArticulateAfterSecondVoices(standin::Document& document, Choices& choices) {
  const uint32_t articulation = standin::Tag("MIde");
  // Without this record the document stays as it is and nothing is drawn from the choices.
  if (!standin::RecordOf(document, standin::Tag("XI\4O"), {1, 0})) return;
  // The keys are gathered first because the loop below puts frames back, which must not happen
  // while the store is being walked.
  std::vector<standin::FrameKey> keys;
  for (const auto& [key, frame] : document.Frames().All())
    if (std::any_of(frame.entries.begin(), frame.entries.end(),
                    [](const EXENTRY& entry) { return (entry.flags & kEntryVoice2) != 0; }))
      keys.push_back(key);
  for (const standin::FrameKey& key : keys) {
    const standin::Frame* frame = document.Frames().Find(key);
    // A copy: the flags are changed here and reach the document with the Put at the end, under the
    // frame's old number.
    std::vector<EXENTRY> entries = frame->entries;
    bool after = false;  // a second voice walked
    for (EXENTRY& entry : entries) {
      // Stays set for the rest of the frame. With entries of voice 1, voice 2 and voice 1 in this
      // order, only the third can get an articulation.
      if (entry.flags & kEntryVoice2) after = true;
      // The draw comes last, so entries that can't take an articulation use up no choice.
      if (!after || (entry.flags & (kEntryVoice2 | kEntryGrace | kEntryArticulations)) || !choices.Chance(50))
        continue;
      const auto number = static_cast<int32_t>(entry.entryNumber);
      // The count of the entry's records serves as the next number: with 0 and 1 present the new
      // one becomes 2. This relies on the numbers having no gap.
      const auto inci = static_cast<int32_t>(document.Records().Under(articulation, number).size());
      standin::Bytes bytes(14, 0);
      bytes[0] = static_cast<uint8_t>(choices.Between(1, 2));
      standin::Records(document).Put(articulation, {number, inci}, bytes);
      // Set together with the record, so that the entry's flags and its details agree.
      entry.flags |= kEntryArticulations;
    }
    document.Frames().Put(key, std::move(entries), frame->number);
  }
}

// Gives back the drawn length unless the launcher case is chosen. The flag behind runsOn is
// written on each path, so the pointer must not be null.
int SecondVoiceLauncher(Choices& choices, int drawn, int left, bool* runsOn) {
  *runsOn = false;
  // At 1024 the case is still open, at 1023 no longer. Either length returned then leaves at least
  // 512 of what was left.
  if (left < 1024 || !choices.Chance(35)) return drawn;
  *runsOn = true;
  return choices.Chance(70) ? 512 : 256;
}

bool PickTransposedUnison(const standin::Document& document, const RandomScoreShape& shape, Choices& choices,
                          std::optional<EREGION>* selection, std::string* text) {
  if (!choices.Chance(50)) return false;
  std::vector<Spot> unisons;
  for (const auto& [key, frame] : document.Frames().All()) {
    // Staves and measures outside the shape are passed over, so the chord drawn lies within the
    // bounds the regions below are cut to.
    if (key.staff < 1 || key.staff > shape.staves || key.measure < 1 || key.measure > shape.measures)
      continue;
    for (const EXENTRY& entry : frame.entries)
      if (TiedUnison(entry))
        unisons.push_back({key.staff, key.measure, key.layer, entry.elapsed, entry.actualDuration,
                           (entry.flags & kEntryVoice2) != 0});
  }
  if (unisons.empty()) return false;
  const Spot& chord = unisons[choices.Below(static_cast<unsigned>(unisons.size()))];
  // Right after the chord, in the measure's time (a staff measure longer than its measure ends at its end).
  const int32_t length = standin::MeasureDuration(document, chord.measure, 0);
  // At least one unit past the chord's start, even for an entry of no duration, and no further
  // than the measure's end. In a measure of 4096, a chord at 1024 lasting 1024 gives 2048, and one
  // at 3072 gives 4096, which means that the region has to start in the next measure.
  const int32_t after =
      std::min<int32_t>(static_cast<int32_t>(chord.at + std::max<uint32_t>(chord.lasts, 1)), length);
  std::string named;
  // When nothing follows the chord in the score's last measure, only the region up to the chord is
  // possible.
  if (choices.Chance(50) || (after >= length && chord.measure >= shape.measures)) {
    // Up to the chord (a region's end takes the entries that start there): it moves, the entry its ties
    // reach stays.
    const int first = choices.Between(std::max(1, chord.measure - 2), chord.measure);
    named =
        Place(chord.staff, first, "0") + "-" + Place(chord.staff, chord.measure, std::to_string(chord.at));
  } else {
    // From right after it: the entry its ties reach moves, the chord stays.
    const int last = std::min(shape.measures, chord.measure + choices.Between(0, 2));
    // If the chord ends its measure, the region starts one measure later; the end is then raised
    // to at least that measure, since a draw of 0 would put it before the start.
    named = after >= length ? Place(chord.staff, chord.measure + 1, "0") + "-" +
                                  Place(chord.staff, std::max<int>(last, chord.measure + 1), "end")
                            : Place(chord.staff, chord.measure, std::to_string(after)) + "-" +
                                  Place(chord.staff, last, "end");
  }
  std::optional<EREGION> region = standin::ParseSelection(document, named);
  if (!region) return false;
  *selection = region;
  *text = named + " (at a chord whose unison ties on)";
  return true;
}

bool PickLyricShapeTarget(const standin::Document& document, const RandomScoreShape& shape,
                          const EREGION& source, Choices& choices, std::optional<EREGION>* selection,
                          std::string* text) {
  // The source must be a single staff from the very start of a measure, so that whole measures can
  // be matched with whole measures.
  if (source.startSlot != source.endSlot || source.startPos != 0 || source.startMeas < 1 ||
      source.endMeas < source.startMeas || !choices.Chance(70))
    return false;
  const standin::RecordStore& records = document.Records();
  const auto staff = static_cast<uint16_t>(source.startSlot);
  struct Ends {
    Spot start, end;
  };
  std::vector<Ends> shapes;
  for (const standin::RecordKey& key : records.Keys(standin::tags::kSmartShape)) {
    const standin::Bytes* bytes = records.Find(standin::tags::kSmartShape, key);
    if (!bytes || bytes->size() < sizeof(EDTSmartShape)) continue;
    const auto lyric = standin::FromBytes<EDTSmartShape>(*bytes);
    // The shape must hang on entries and lie wholly in the source's staff and measures; otherwise
    // one of its ends wouldn't be copied.
    if (!(lyric.flags & kShapeEntryAttached) || lyric.startStaff != staff || lyric.endStaff != staff ||
        lyric.startMeasure < source.startMeas || lyric.endMeasure > source.endMeas)
      continue;
    // Set when a mark under the shape's start entry names this very shape; shapes without such a
    // mark are passed over.
    bool fromSyllable = false;
    for (const auto& [markKey, mark] : records.Under(standin::Tag("xLde"), static_cast<int32_t>(lyric.start)))
      if (mark && mark->size() >= sizeof(EDTSmartShapeEntMark) &&
          standin::FromBytes<EDTSmartShapeEntMark>(*mark).shape == key.cmper1)
        fromSyllable = true;
    if (!fromSyllable) continue;
    // Both ends must be found in the measures the shape gives, because their layer, time and voice
    // are needed to test a target.
    const auto start = FindEntry(document, staff, static_cast<uint16_t>(lyric.startMeasure), lyric.start);
    const auto end = FindEntry(document, staff, static_cast<uint16_t>(lyric.endMeasure), lyric.end);
    if (start && end) shapes.push_back({*start, *end});
  }
  if (shapes.empty()) return false;
  // The target's measures run from where the source's first lands to where a shape's end lands: the source
  // entries after them land nowhere. On the source's staff they lie before or after the source.
  struct Target {
    int staff, first, last;
  };
  std::vector<Target> targets;
  for (const Ends& ends : shapes) {
    // With a source of measures 3 to 6 and a shape ending in 4 the span is 1, so a target covers
    // two measures.
    const int span = ends.end.measure - source.startMeas;
    for (int other = 1; other <= shape.staves; ++other)
      for (int first = 1; first + span <= shape.measures; ++first) {
        // Leaves out targets that overlap the source on its own staff. For measures 3 to 6 and a
        // span of 1, starts 2 to 6 fall away, while 1 and 7 remain.
        if (other == staff && first + span >= source.startMeas && first <= source.endMeas) continue;
        bool fits = true;
        for (int m = 0; m <= span && fits; ++m)
          fits = SameLength(document, static_cast<uint16_t>(other), static_cast<uint16_t>(first + m), staff,
                            static_cast<uint16_t>(source.startMeas + m));
        // Entries where the shape's ends land (the same layer, the same voice).
        const auto lands = [&](const Spot& end) {
          // The end keeps its distance from the source's first measure: an end in measure 4 of a
          // source from 3 lands in 8 when the target starts at 7.
          return NoteAt(document, static_cast<uint16_t>(other),
                        static_cast<uint16_t>(first + end.measure - source.startMeas), end.layer, end.at,
                        end.second);
        };
        // A place that fits several shapes is added once for each, which makes it likelier to be
        // drawn.
        if (fits && lands(ends.start) && lands(ends.end)) targets.push_back({other, first, first + span});
      }
  }
  if (targets.empty()) return false;
  const Target& target = targets[choices.Below(static_cast<unsigned>(targets.size()))];
  const std::string named =
      Place(target.staff, target.first, "0") + "-" + Place(target.staff, target.last, "end");
  std::optional<EREGION> region = standin::ParseSelection(document, named);
  if (!region) return false;
  *selection = region;
  *text = named + " (a target whose entries take a lyric shape's ends)";
  return true;
}

// Acts only on a box that is shown, enabled and not ticked yet, so the click can't take an
// existing tick away.
void TickLyricAssignments(standin::DialogUser& window, std::string* actions) {
  if (window.Id() != kFerryWindow || !window.IsOpen() || !window.HasControl(kLyricAssignments) ||
      !window.IsVisible(kLyricAssignments) || !window.IsEnabled(kLyricAssignments) ||
      window.IsTicked(kLyricAssignments))
    return;
  // Noted before the click, so the record already holds the press when the click takes effect.
  // Without a record the box is clicked all the same.
  if (actions)
    *actions += "press " + std::to_string(kFerryWindow) + ":" + std::to_string(kLyricAssignments) + "\n";
  window.Click(kLyricAssignments);
}

// Asks for a layout copy only after a kept step that moves systems and doesn't copy pages. The
// draw stands last, so other steps use up no choice.
bool CopiesLayoutNext(SequenceBias& bias, Choices& choices) {
  const std::optional<StepRan>& last = bias.Last();
  if (!last || !last->kept || !MovesSystems(last->plugIn, last->item) ||
      CopiesPages(last->plugIn, last->item) || !choices.Chance(35))
    return false;
  bias.AskLayoutCopy();
  return true;
}

// Only the value 16 leads to a draw; for any other the answer is false and the choices stay
// untouched.
bool DrawsLayoutChange(unsigned how, Choices& choices) {
  return how == 16 && choices.Chance(50);
}

}  // namespace kivtest
