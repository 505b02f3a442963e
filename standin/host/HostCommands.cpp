/*
 * Runs the host's numbered menu commands and rebeams music on a document. RunMenuCommand picks the
 * action; the clear and the rebeam both reach their frames through ForEachFrame and choose entries
 * with GlobalStart and Inside. A clear keeps a fixed order: gather the entry numbers that go, cut
 * ties, note the attached smart shapes, then remove the entries with their records, and the shapes
 * last. Frames are edited as copies of their entries and stored again with Put.
 */
#include "standin/host/HostCommands.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Frames.h"
#include "standin/host/Host.h"
#include "standin/host/HostViewCommands.h"
#include "standin/host/MeasureEdits.h"
#include "standin/host/Measures.h"
#include "standin/host/NoteSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordTags.h"
#include "standin/host/Staves.h"
#include "standin/host/TieLinks.h"

namespace standin {
namespace {

constexpr std::size_t kOptionOffset = 8;
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

// An entry's start on the measure's own time line (staff 0).
int64_t GlobalStart(const Document& document, const FrameKey& key, const EXENTRY& entry) {
  const int64_t own = MeasureDuration(document, key.measure, 0);
  const int64_t staff = MeasureDuration(document, key.measure, key.staff);
  // A staff length of zero would divide by zero below, and equal lengths need no scaling, so the
  // entry's own time is used.
  if (staff <= 0 || own == staff) return entry.elapsed;
  // Adding half the divisor rounds to the nearest position: with a measure of 4096 and a staff of
  // 3072, an entry at 2048 falls on 2730.67 and gives 2731.
  return (own * entry.elapsed + staff / 2) / staff;
}

// Both ends are inclusive, and positions count only in the first and last measure. For a region
// from measure 2 at 1024 to measure 4 at 0, every start in measure 3 is inside, and in measure 4
// only a start at 0 is. An endPos of kEndOfMeasure lifts the upper limit.
bool Inside(const EREGION& region, uint16_t measure, int64_t start) {
  if (measure < region.startMeas || measure > region.endMeas) return false;
  if (measure == region.startMeas && start < region.startPos) return false;
  if (measure == region.endMeas && region.endPos != kEndOfMeasure && start > region.endPos) return false;
  return true;
}

// Calls `visit` with the key of every frame of the region's staves and measures (in `layers`).
template <typename Visit>
void ForEachFrame(const Document& document, const EREGION& region, const std::vector<uint16_t>& layers,
                  Visit visit) {
  // The list is complete before the first visit, so frames that a visit replaces or empties don't
  // change which ones are visited.
  std::vector<FrameKey> keys;
  // The test for 0 ends the loop when the 16-bit slot wraps after 65535; without it an endSlot of
  // 65535 would loop forever. It also means a startSlot of 0 visits nothing. The measure loop
  // follows the same rule.
  for (uint16_t slot = region.startSlot; slot <= region.endSlot && slot != 0; ++slot) {
    const uint16_t staff = SlotToInst(document, slot, region.startList, document.CurrentPart());
    if (staff == 0) continue;
    for (uint16_t measure = region.startMeas; measure <= region.endMeas && measure != 0; ++measure)
      for (uint16_t layer : layers)
        if (document.Frames().Find({staff, measure, layer})) keys.push_back({staff, measure, layer});
  }
  for (const FrameKey& key : keys) visit(key);
}

// The note of an entry at a pitch that starts a tie; none when no note of the pitch does.
const EXNOTE* TieStartAt(const EXENTRY& entry, const EXNOTE& like) {
  // An entry without kEntryNote has no notes to search, and a stored count outside 0 to 12 is
  // clamped before it serves as an index limit.
  const int count = (entry.flags & kEntryNote) ? std::clamp<int>(entry.noteCount, 0, 12) : 0;
  for (int k = 0; k < count; ++k)
    if ((entry.notes[k].flags & kNoteTieStart) && entry.notes[k].displacement == like.displacement &&
        entry.notes[k].alteration == like.alteration)
      return &entry.notes[k];
  return nullptr;
}

// A tie joins an entry to the next entry of its voice that takes time, or a grace note to the entry its run
// leads to (TieLinks.h). When a clear takes one end of a link, what stays loses its end of the ties between
// them: the entry before and the grace notes their tie starts when the entry after goes; the entry after each
// tie end that no note left before it starts. In every frame of `keys` and in the frames next to them.
void CutTiesToCleared(Document& document, const std::vector<FrameKey>& keys,
                      const std::set<uint32_t>& cleared) {
  // A std::map leaves its elements in place when others are added, so entry pointers and
  // references stay valid while frameAt loads a further frame. Cuts gather in these copies, and
  // later links see them.
  std::map<FrameKey, Frame> frames;  // copies of the frames that may change
  const auto frameAt = [&](const FrameKey& key) -> std::vector<EXENTRY>* {
    // The frame before measure 1 is asked for as measure 0, which stands for no frame.
    if (key.measure == 0) return nullptr;
    auto it = frames.find(key);
    if (it == frames.end()) {
      const Frame* stored = document.Frames().Find(key);
      if (!stored) return nullptr;
      it = frames.emplace(key, *stored).first;
    }
    return &it->second.entries;
  };
  const auto goes = [&](const EXENTRY& entry) { return cleared.count(uint32_t{entry.entryNumber}) != 0; };
  // A link names its entries by frame and index. The indexes hold because cutting only changes
  // note flags and leaves cleared entries in place.
  const auto cut = [&](const TieLink& link) {
    const auto at = [&](const std::pair<FrameKey, std::size_t>& place) -> EXENTRY& {
      return (*frameAt(place.first))[place.second];
    };
    EXENTRY& before = at(link.before);
    EXENTRY& after = at(link.after);
    std::vector<EXENTRY*> staying;  // the entry before and the grace notes that stay
    bool anyGoes = goes(before);
    if (!goes(before)) staying.push_back(&before);
    for (const auto& grace : link.graces) {
      if (goes(at(grace))) {
        anyGoes = true;
        continue;
      }
      staying.push_back(&at(grace));
    }
    // With the entry after gone, no tie start that led to it has a target, so the staying entries
    // lose theirs at every pitch.
    if (goes(after)) {
      for (EXENTRY* entry : staying) {
        const int count = (entry->flags & kEntryNote) ? std::clamp<int>(entry->noteCount, 0, 12) : 0;
        for (int k = 0; k < count; ++k) entry->notes[k].flags &= ~kNoteTieStart;
      }
      return;
    }
    // When nothing in the link goes, it is left as it was; otherwise a tie end that already had no
    // start would be removed too.
    if (!anyGoes) return;
    const int count = (after.flags & kEntryNote) ? std::clamp<int>(after.noteCount, 0, 12) : 0;
    for (int k = 0; k < count; ++k) {
      EXNOTE& note = after.notes[k];
      if (!(note.flags & kNoteTieEnd)) continue;
      // Each tie end is judged by pitch. If the entry before goes but a staying grace note starts
      // a tie at the same displacement and alteration, the end is kept.
      bool started = false;
      for (const EXENTRY* entry : staying) started = started || TieStartAt(*entry, note);
      if (!started) note.flags &= ~kNoteTieEnd;
    }
  };
  const auto linksInto = [&](const FrameKey& key) {
    std::vector<TieLink> links;
    std::vector<EXENTRY>* entries = frameAt(key);
    if (!entries) return links;
    const FrameKey previousKey{key.staff, static_cast<uint16_t>(key.measure - 1), key.layer};
    std::vector<EXENTRY>* previous = frameAt(previousKey);
    const FrameVoices previousVoices = previous ? VoicesOf(*previous) : FrameVoices{};
    return TieLinksInto(key, VoicesOf(*entries), previousKey, previous ? &previousVoices : nullptr);
  };
  for (const FrameKey& key : keys) {
    for (const TieLink& link : linksInto(key)) cut(link);
    // A tie over the barline belongs to the links of the next measure's frame, so these are
    // searched too, but only those whose entry before lies in this frame. The limit check stops
    // the measure number from wrapping to 0.
    if (key.measure < UINT16_MAX)
      for (const TieLink& link : linksInto({key.staff, static_cast<uint16_t>(key.measure + 1), key.layer}))
        if (link.before.first == key) cut(link);
  }
  // Only copies that differ from the stored frame are written back, under the frame's existing
  // number. Find can't fail here, as each copy was made from a stored frame and none has been
  // removed since.
  for (auto& [key, frame] : frames)
    if (!(*document.Frames().Find(key) == frame))
      document.Frames().Put(key, std::move(frame.entries), frame.number);
}

void ClearSelection(Host& host, Document& document) {
  if (!document.Selection()) return;
  std::vector<uint16_t> layers;
  // The layers are settled once, so the pass that picks entries and the pass that removes them
  // cover the same frames.
  if (ShowsActiveLayerOnly(document, host.Version())) {
    layers.push_back(host.ActiveLayer());
  } else {
    for (int16_t layer = 0; layer < host.MaxLayers(); ++layer) layers.push_back(static_cast<uint16_t>(layer));
  }
  const EREGION region = *document.Selection();
  std::vector<FrameKey> keys;
  std::set<uint32_t> cleared;
  // The entries that start inside, and the second voice of an entry that launches one with it.
  ForEachFrame(document, region, layers, [&](const FrameKey& key) {
    keys.push_back(key);
    // Holds whether the latest first-voice entry was inside. If a region ends at 512 and the
    // launcher starts at 0, its second-voice entry at 1024 goes as well, though it starts outside.
    // A second-voice entry that is inside goes even when its launcher stays.
    bool launcherCleared = false;
    for (const EXENTRY& entry : document.Frames().Find(key)->entries) {
      const bool second = (entry.flags & kEntryVoice2) != 0;
      const bool inside = Inside(region, key.measure, GlobalStart(document, key, entry));
      if (inside || (second && launcherCleared)) cleared.insert(uint32_t{entry.entryNumber});
      if (!second) launcherCleared = inside;
    }
  });
  // This must come before the removal below, because the links are found from voices that still
  // hold the cleared entries.
  CutTiesToCleared(document, keys, cleared);
  // A smart shape attached to a cleared entry goes with it.
  std::vector<int32_t> shapes;
  for (const RecordKey& key : document.Records().Keys(tags::kSmartShape)) {
    const auto shape = ReadRecord<EDTSmartShape>(document.Records(), tags::kSmartShape, key);
    // Without an attachment flag, start and end aren't compared with entry numbers, so a chance
    // match can't remove an unattached shape.
    if (!shape || !(shape->flags & (kShapeEntryAttached | kShapeEntryAttachedOther))) continue;
    const uint32_t start = shape->start, end = shape->end;  // (the record is packed)
    if (cleared.count(start) || cleared.count(end)) shapes.push_back(key.cmper1);
  }
  ForEachFrame(document, region, layers, [&](const FrameKey& key) {
    std::vector<EXENTRY> kept;
    std::vector<uint32_t> dropped;
    for (const EXENTRY& entry : document.Frames().Find(key)->entries)
      if (!cleared.count(uint32_t{entry.entryNumber}))
        kept.push_back(entry);
      else
        dropped.push_back(uint32_t{entry.entryNumber});
    // The records are found by entry number alone, so the dropped numbers are all that is needed
    // here.
    DropEntryRecords(document, dropped);
    Retime(document.Records(), kept);
    document.Frames().Put(key, std::move(kept));
  });
  DropSmartShapes(document, shapes);
}

}  // namespace

void DropEntryRecords(Document& document, const std::vector<uint32_t>& entries) {
  if (entries.empty()) return;
  const auto drop = [&](RecordStore& records) {
    for (const RecordTag& known : KnownRecordTags()) {
      // Only tags keyed by entry count, and a tag that StoredTag maps to a different one is passed
      // over.
      if (known.family != KeyFamily::kEntry || StoredTag(known.tag) != known.tag) continue;
      for (const uint32_t number : entries)
        for (const auto& [key, bytes] : records.Under(known.tag, static_cast<int32_t>(number)))
          records.Drop(known.tag, key);
    }
  };
  drop(document.Records());
  for (int16_t part : document.Parts()) drop(document.ViewRecords(part));
}

uint32_t MiscPrefsTag(uint32_t hostVersion) {
  // The character after each octal escape is the letter O, which ends the escape; a digit zero
  // would become part of it.
  return hostVersion < 0x1B400000 ? Tag("MO\2O") : Tag("MO\3O");
}

bool ShowsActiveLayerOnly(const Document& document, uint32_t hostVersion) {
  // A missing record, or one too short to hold the field, reads as off. Either byte being nonzero
  // reads as on.
  const Bytes* prefs = document.Records().Find(MiscPrefsTag(hostVersion), RecordKey{0, -1, 0});
  return prefs && prefs->size() >= kOptionOffset + 2 &&
         ((*prefs)[kOptionOffset] | (*prefs)[kOptionOffset + 1]);
}

void SetShowActiveLayerOnly(Document& document, uint32_t hostVersion, bool on) {
  const uint32_t tag = MiscPrefsTag(hostVersion);
  const Bytes* stored = document.Records().Find(tag, RecordKey{0, -1, 0});
  // A missing record starts as 36 zero bytes and a short one grows to 10; the other bytes of a
  // stored record are kept. The value is written low byte first.
  Bytes prefs = stored ? *stored : Bytes(36, 0);
  if (prefs.size() < kOptionOffset + 2) prefs.resize(kOptionOffset + 2, 0);
  prefs[kOptionOffset] = on ? 1 : 0;
  prefs[kOptionOffset + 1] = 0;
  document.Records().Put(tag, RecordKey{0, -1, 0}, std::move(prefs));
}

// The result tells whether the command was taken, not whether anything changed: a clear with no
// selection still returns 1, while note spacing with no selection returns 0.
uint16_t RunMenuCommand(Host& host, Document& document, uint32_t command) {
  if (command == kToggleActiveLayerOnly) {
    SetShowActiveLayerOnly(document, host.Version(), !ShowsActiveLayerOnly(document, host.Version()));
    return 1;
  }
  // With four layers this takes 10633 to 10636, and 10635 activates layer index 2. A negative
  // layer count is treated as 0, which leaves the range empty.
  if (command >= kFirstActiveLayerCommand &&
      command < kFirstActiveLayerCommand + static_cast<uint32_t>(std::max<int16_t>(host.MaxLayers(), 0))) {
    host.SetActiveLayer(static_cast<uint16_t>(command - kFirstActiveLayerCommand));
    return 1;
  }
  if (command == kClearSelection) {
    ClearSelection(host, document);
    return 1;
  }
  if (command == kApplyNoteSpacing)
    return document.Selection() ? ApplyNoteSpacing(document, *document.Selection()) : 0;
  // The window's view: page view, staff sets, custom zoom (HostViewCommands.h).
  if (RunViewCommand(host, document, command)) return 1;
  return 0;
}

void RebeamRegion(Document& document, const EREGION& region) {
  std::vector<uint16_t> layers;
  for (uint16_t layer = 0; layer < 16; ++layer) layers.push_back(layer);
  ForEachFrame(document, region, layers, [&](const FrameKey& key) {
    const auto measure = ReadRecord<EDTMeasureSpec2014>(document.Records(), tags::kMeasure,
                                                        RecordKey{static_cast<int16_t>(key.measure), -1, 0});
    // A missing measure record or a beat that isn't positive falls back to 1024, which also keeps
    // the remainder below from dividing by zero.
    const int64_t beat = measure && measure->beatDuration > 0 ? measure->beatDuration : 1024;
    std::vector<EXENTRY> entries = document.Frames().Find(key)->entries;
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXENTRY& entry = entries[i];
      // Beats are tested on the measure's time line: with a measure of 4096 and a staff of 3072,
      // an entry at 1536 maps to 2048 and so falls on a 1024 beat.
      const int64_t start = GlobalStart(document, key, entry);
      if (!Inside(region, key.measure, start)) continue;
      // With a beat of 1024, entries at 0, 512, 1024 and 1536 get the break at 0 and 1024 and lose
      // it at the other two.
      const uint32_t flags =
          i == 0 || start % beat == 0 ? entry.flags | kEntryBeamBreak : entry.flags & ~kEntryBeamBreak;
      changed = changed || flags != entry.flags;
      entry.flags = flags;
    }
    if (changed) document.Frames().Put(key, std::move(entries));
  });
}

}  // namespace standin
