// The integrity check's rules of the music (frames, entries, notes, ties) and of the entries' details.
#include <algorithm>
#include <set>
#include <utility>

#include "standin/host/IntegrityRules.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/TieLinks.h"

namespace standin::integrity {
namespace {

// Checks the entries of each frame, the ties between them, and the detail records tied to entries.
// CheckMusic passes one set of entry numbers through all frames, so a number used twice is found
// across the whole document. CheckFrame tests the entries in order and then gives each tie link to
// CheckTie, which looks both from the ending note back and from the starting note forward.
// CheckDetails works in two directions from one table of kinds: from each record to its entry and
// flag, then from each flag to a record.
bool IsVoice2(const EXENTRY& entry) {
  return (entry.flags & kEntryVoice2) != 0;
}
// The launch flag on an entry that is itself in the second voice doesn't count as launching.
bool Launches(const EXENTRY& entry) {
  return (entry.flags & kEntryVoice2Launch) && !IsVoice2(entry);
}

// The note of an entry at a pitch: of two at one pitch (a chord may hold a unison), the first that carries
// `flag`, else the first.
const EXNOTE* NoteOfPitch(const EXENTRY& entry, const EXNOTE& like, uint32_t flag) {
  // Without the note flag there is no pitch to find, whatever the count says.
  if (!(entry.flags & kEntryNote)) return nullptr;
  // The clamp keeps the loop within the twelve notes even for a bad count, which CheckFrame
  // reports on its own.
  const int count = std::clamp<int>(entry.noteCount, 0, 12);
  const EXNOTE* first = nullptr;
  for (int k = 0; k < count; ++k)
    if (entry.notes[k].displacement == like.displacement && entry.notes[k].alteration == like.alteration) {
      // In a unison only one of the notes may carry the tie. If the second does, stopping at the
      // first would report a tie as broken that is whole.
      if (entry.notes[k].flags & flag) return &entry.notes[k];
      if (!first) first = &entry.notes[k];
    }
  return first;
}

bool StartsTieAt(const EXENTRY& entry, const EXNOTE& like) {
  const EXNOTE* from = NoteOfPitch(entry, like, kNoteTieStart);
  // The flag is tested again because NoteOfPitch falls back to a note of that pitch without it.
  return from && (from->flags & kNoteTieStart);
}

// The ties that the notes of an entry start into the entry after it in its voice.
void CheckTieStarts(Check& check, const FrameKey& key, const EXENTRY& before, const EXENTRY& after) {
  const int count = (before.flags & kEntryNote) ? std::clamp<int>(before.noteCount, 0, 12) : 0;
  for (int k = 0; k < count; ++k) {
    const EXNOTE& note = before.notes[k];
    if (!(note.flags & kNoteTieStart)) continue;
    const EXNOTE* to = NoteOfPitch(after, note, kNoteTieEnd);
    // Only a note of the same pitch that lacks the end flag is reported; when the next entry has
    // no such note, nothing is added.
    if (to && !(to->flags & kNoteTieEnd))
      check.Add(Check::Entry(key, before.entryNumber),
                "note " + std::to_string(note.noteId) + " starts a tie to note " + std::to_string(to->noteId) +
                    " of entry " + std::to_string(after.entryNumber) + ", which doesn't end one");
  }
}

// The ties of a link (TieLinks.h): its entries' and grace notes' in the frames of this measure and the one
// before (`entries` and `previous`).
void CheckTie(Check& check, const TieLink& link, const std::vector<EXENTRY>& entries,
              const std::vector<EXENTRY>& previous, uint16_t measure) {
  // A place is a frame and an index into its list, so `entries` and `previous` must be the same
  // lists, in the same order, that the links were made from.
  const auto at = [&](const std::pair<FrameKey, std::size_t>& place) -> const EXENTRY& {
    return (place.first.measure == measure ? entries : previous)[place.second];
  };
  const FrameKey& key = link.before.first;
  const FrameKey& afterKey = link.after.first;
  // Pitches are steps of the key in force: across a change of key they are not compared.
  if (afterKey.measure != key.measure &&
      KeyValue(check.Doc(), key.measure, key.staff) != KeyValue(check.Doc(), afterKey.measure, afterKey.staff))
    return;
  const EXENTRY& before = at(link.before);
  const EXENTRY& after = at(link.after);
  const int count = (after.flags & kEntryNote) ? std::clamp<int>(after.noteCount, 0, 12) : 0;
  for (int k = 0; k < count; ++k) {
    const EXNOTE& note = after.notes[k];
    // Looks back: each note that ends a tie needs a start at its pitch, either in the entry before
    // or in one of the link's grace notes.
    if (!(note.flags & kNoteTieEnd)) continue;
    bool started = StartsTieAt(before, note);
    for (const auto& grace : link.graces) started = started || StartsTieAt(at(grace), note);
    if (!started)
      check.Add(Check::Entry(afterKey, after.entryNumber),
                "note " + std::to_string(note.noteId) + " ends a tie that no note of its pitch in entry " +
                    std::to_string(before.entryNumber) + " starts");
  }
  // Looks forward: the entry before and each grace note are held against the same following entry.
  CheckTieStarts(check, key, before, after);
  for (const auto& grace : link.graces) CheckTieStarts(check, grace.first, at(grace), after);
}

// `numbers` is shared by the calls for all frames and must not be cleared between them.
void CheckFrame(Check& check, const FrameKey& key, std::set<uint32_t>& numbers) {
  const Document& document = check.Doc();
  const std::vector<EXENTRY> entries = check.Timed(key);
  if (!check.StaffExists(key.staff)) check.Add(Check::Frame(key), "a frame on a staff the document doesn't have");
  // A missing measure ends the check, since its duration is needed below. A missing staff is
  // reported and the entries are still checked.
  if (!check.MeasureExists(key.measure)) {
    check.Add(Check::Frame(key), "a frame in a measure the document doesn't have");
    return;
  }
  const int64_t duration = MeasureDuration(document, key.measure, key.staff);
  // One for each voice, so a voice that runs over is reported at its first entry past the end and
  // not again for those after it.
  bool overrun[2] = {false, false};
  bool inSecondVoice = false;
  for (const EXENTRY& entry : entries) {
    const std::string where = Check::Entry(key, entry.entryNumber);
    if (entry.entryNumber == 0) check.Add(where, "an entry without a number");
    // insert fails on a number already seen, in this frame or in an earlier one.
    if (!numbers.insert(uint32_t{entry.entryNumber}).second) check.Add(where, "an entry number that another entry has");
    std::set<uint16_t> ids;
    // Counts outside 0 to 12 end in this branch, which is why the loop over the notes below needs
    // no clamp.
    if (entry.noteCount < 0 || entry.noteCount > 12)
      check.Add(where, std::to_string(entry.noteCount) + " notes, where a chord holds 12 at most");
    else if ((entry.flags & kEntryNote) && entry.noteCount == 0)
      check.Add(where, "a note entry without a note");
    else
      for (int k = 0; k < entry.noteCount; ++k)
        if (!ids.insert(uint16_t{entry.notes[k].noteId}).second)
          check.Add(where, "note id " + std::to_string(entry.notes[k].noteId) + " twice in the entry");
    if (IsVoice2(entry) && !inSecondVoice) check.Add(where, "a second-voice entry that no entry launches");
    // A second-voice entry must directly follow its launcher or another second-voice entry. After
    // launch, second, second, plain, a further second-voice entry is reported, because the plain
    // one set this back to false.
    inSecondVoice = IsVoice2(entry) || Launches(entry);
    // two-staves.json and two-staves-parts.json broke this (measures fuller than their time): fixtures
    // at fault, mended.
    const int voice = IsVoice2(entry) ? 1 : 0;
    // Summed in 64 bits. An entry at 3072 lasting 1024 ends at 4096 and just fills a measure of
    // 4096; one lasting 2048 ends at 5120 and is reported.
    const int64_t end = int64_t{entry.elapsed} + entry.actualDuration;
    if (end > duration && !overrun[voice]) {
      overrun[voice] = true;
      check.Add(where, (voice ? "the second voice" : "the first voice") + std::string(" runs to ") +
                           std::to_string(end) + " EDU, past the measure's " + std::to_string(duration));
    }
  }
  // Ties in each voice, within the frame and over the barline into it (TieLinks.h).
  const FrameKey previousKey{key.staff, static_cast<uint16_t>(key.measure - 1), key.layer};
  // Measure 1 has no measure before it, and its previous key would name measure 0, so that is
  // ruled out before the lookup.
  const bool hasPrevious = key.measure > 1 && document.Frames().Find(previousKey);
  // Kept until the ties are checked, since the links hold only indexes into it.
  const std::vector<EXENTRY> previous = hasPrevious ? check.Timed(previousKey) : std::vector<EXENTRY>{};
  const FrameVoices previousVoices = VoicesOf(previous);
  for (const TieLink& link :
       TieLinksInto(key, VoicesOf(entries), previousKey, hasPrevious ? &previousVoices : nullptr))
    CheckTie(check, link, entries, previous, key.measure);
}

// An entry's "has this detail" flags and the detail records that go with them.
struct DetailKind {
  uint32_t tag;
  uint32_t flag;    // in the entry's flags (0: none)
  uint16_t flag2;   // in its second flag word
  bool note;        // the record names a note (its id in its first word)
};

// Several kinds may share a flag, and a record of one of them is enough to account for it. A kind
// with neither flag is tested only for an entry that exists. A new kind needs a row here, or both
// directions of the check pass it over.
const DetailKind kDetailKinds[] = {
    {tags::kTuplet, kEntryTupletStart, 0, false},
    {Tag("MIde"), kEntryArticulations, 0, false},
    {Tag("ELde"), kEntryLyrics, 0, false},
    {Tag("EvdS"), kEntryLyrics, 0, false},
    {Tag("HcdS"), kEntryLyrics, 0, false},
    {Tag("EsdS"), kEntryLyrics, 0, false},
    {Tag("EUde"), kEntryBeamExtensions, 0, false},
    {Tag("EDde"), kEntryBeamExtensions, 0, false},
    {Tag("Bsde"), kEntrySecondaryBeamBreaks, 0, false},
    {Tag("SAde"), kEntryNoteAlterations, 0, false},
    {Tag("hA\2E"), kEntryNoteAlterations, 0, true},
    {Tag("nc\2E"), kEntryNoteAlterations, 0, true},
    {Tag("Cnde"), kEntryNoteAlterations, 0, true},
    {Tag("sT\3E"), kEntryTieDotAlterations, 0, true},
    {Tag("eT\3E"), kEntryTieDotAlterations, 0, true},
    {Tag("odde"), kEntryTieDotAlterations, 0, true},
    {Tag("HB\2E"), kEntryBeamAlterations, 0, false},
    {Tag("LB\2E"), kEntryBeamAlterations, 0, false},
    {Tag("Hb\2E"), kEntryBeamAlterations, 0, false},
    {Tag("Lb\2E"), kEntryBeamAlterations, 0, false},
    {Tag("bude"), kEntryBeamAlterations, 0, false},
    {Tag("USde"), kEntryBeamAlterations, 0, false},
    {Tag("lsde"), kEntryBeamAlterations, 0, false},
    {Tag("TSde"), kEntryBeamAlterations, 0, false},
    {Tag("tSde"), kEntryBeamAlterations, 0, false},
    {tags::kCrossStaff, kEntryCrossStaff, 0, true},
    {tags::kSmartShapeMark, 0, kEntry2SmartShapeMarks, false},
    {Tag("xLde"), 0, 0, false},
    {Tag("PEde"), 0, 0, false},
};

// `view` names the part in findings about the store's main records; `parts` says whether the
// parts' own versions in the store are gone through as well.
void CheckDetailRecords(Check& check, const RecordStore& records, int16_t view, bool parts) {
  const auto checkOne = [&](uint32_t tag, const RecordKey& key, const Bytes& bytes, int16_t part) {
    const DetailKind* kind = nullptr;
    for (const DetailKind& k : kDetailKinds)
      if (k.tag == tag) kind = &k;
    // Records of tags outside the table are not details this check knows, and are left alone.
    if (!kind) return;
    const std::string where = Check::Record(tag, key, part);
    // A detail's first key is its entry's number, signed in the key and unsigned in the entry,
    // hence the cast.
    const EXENTRY* entry = check.FindEntry(static_cast<uint32_t>(key.cmper1));
    if (!entry) {
      check.Add(where, "a detail of entry " + std::to_string(static_cast<uint32_t>(key.cmper1)) +
                           ", which no frame holds");
      return;
    }
    // The note id is the first word, low byte first: 05 01 is note 261. A record shorter than two
    // bytes has no id to test.
    if (kind->note && bytes.size() >= 2) {
      const uint16_t noteId = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
      if (!Check::HasNote(*entry, noteId)) check.Add(where, "a detail of note " + std::to_string(noteId) +
                                                                 ", which the entry doesn't hold");
    }
    // omnibus-lyrics.json broke this (syllables on entries without the lyric flag): a fixture at fault,
    // mended.
    if ((kind->flag && !(entry->flags & kind->flag)) || (kind->flag2 && !(entry->flags2 & kind->flag2))) {
      // Room enough: "0x", eight hex digits and the closing zero take 11.
      char flag[16];
      std::snprintf(flag, sizeof flag, "0x%X", kind->flag ? kind->flag : kind->flag2);
      check.Add(where, std::string("a detail of an entry without its flag ") + flag +
                           (kind->flag ? "" : " (second flag word)"));
    }
  };
  for (const auto& [tagKey, bytes] : records.Score()) checkOne(tagKey.first, tagKey.second, bytes, view);
  if (parts)
    for (const auto& [part, versions] : records.Parts())
      for (const auto& [tagKey, bytes] : versions) checkOne(tagKey.first, tagKey.second, bytes, part);
}

}  // namespace

void CheckMusic(Check& check) {
  std::set<uint32_t> numbers;
  for (const auto& [key, frame] : check.Doc().Frames().All()) CheckFrame(check, key, numbers);
}

void CheckDetails(Check& check) {
  const Document& document = check.Doc();
  // The first pass covers the score and the parts' own versions; the loop after it takes each
  // part's records as its view gives them.
  CheckDetailRecords(check, document.Records(), 0, true);
  for (int16_t part : document.Parts())
    if (part > 0) CheckDetailRecords(check, document.ViewRecords(part), part, false);
  // The reverse: each flag that says the entry has a detail has a record of one of its kinds.
  const RecordStore& records = document.Records();
  for (const auto& [key, frame] : document.Frames().All())
    for (const EXENTRY& entry : frame.entries) {
      // Pairs of first and second flag word, in a set, so a flag shared by several kinds is held,
      // and reported, once.
      std::set<std::pair<uint32_t, uint16_t>> missing;
      for (const DetailKind& kind : kDetailKinds)
        if ((kind.flag && (entry.flags & kind.flag)) || (kind.flag2 && (entry.flags2 & kind.flag2)))
          missing.emplace(kind.flag, kind.flag2);
      // All flags must be gathered before this loop takes any out. An entry with the lyric flag
      // and only an "EsdS" record passes: four kinds put in the same pair, and that one record
      // takes it out.
      for (const DetailKind& kind : kDetailKinds)
        if (!records.Under(kind.tag, static_cast<int32_t>(entry.entryNumber)).empty())
          missing.erase({kind.flag, kind.flag2});
      for (const auto& [flag, flag2] : missing) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", flag ? flag : flag2);
        check.Add(Check::Entry(key, entry.entryNumber),
                  std::string(flag ? "flag " : "second-word flag ") + text + " without a detail record");
      }
    }
}

}  // namespace standin::integrity
