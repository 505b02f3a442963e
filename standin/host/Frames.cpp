/*
 * Keeps a document's frames in a map ordered by staff, measure and layer, hands out frame and
 * entry numbers, and computes entry times and note order. Put and Remove both change frames
 * through Replace, which stamps the change, journals the old frame and counts the numbers in use.
 * An undoable edit runs from BeginJournal to either EndJournal, which keeps the changes, or
 * RollBack, which reverts them. Retime and OrderNotes work on entries handed to them; Put calls
 * neither.
 */
#include "standin/host/Frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "standin/host/ChangeStamps.h"
#include "standin/host/RecordStore.h"

namespace standin {
namespace {

constexpr uint32_t kTupletTag = Tag("PT\3E");

std::string EntryText(const EXENTRY& entry) {
  char text[96];
  std::snprintf(text, sizeof text, "#%u dur %d flags %08X notes %d at %u", entry.entryNumber, entry.duration,
                entry.flags, entry.noteCount, entry.elapsed);
  return text;
}

std::string FrameText(const FrameKey& key, const Frame& frame) {
  std::string text = "frame " + std::to_string(key.staff) + "/" + std::to_string(key.measure) + "/" +
                     std::to_string(key.layer) + " (" + std::to_string(frame.number) + "):";
  for (const EXENTRY& entry : frame.entries) text += " [" + EntryText(entry) + "]";
  return text;
}

// Reads a signed 16-bit value, low byte first. Past the end it gives 0, so a tuplet record that is
// too short fails Retime's test for positive products and is ignored.
int16_t Word(const Bytes& bytes, std::size_t offset) {
  return offset + 2 <= bytes.size() ? static_cast<int16_t>(bytes[offset] | bytes[offset + 1] << 8) : 0;
}

// The time line of one voice and the tuplet it is in.
struct Voice {
  uint32_t time = 0;
  int32_t tupletLeft = 0;  // note value still inside the tuplet
  int32_t tupletActual = 1;
  int32_t tupletNotated = 1;
};

}  // namespace

// Entries are compared byte by byte, so a difference in the computed times counts too. The test
// for empty keeps memcmp from getting the null pointer an empty vector may return.
bool Frame::operator==(const Frame& other) const {
  return number == other.number && entries.size() == other.entries.size() &&
         (entries.empty() ||
          std::memcmp(entries.data(), other.entries.data(), entries.size() * sizeof(EXENTRY)) == 0);
}

const Frame* FrameStore::Find(const FrameKey& key) const {
  auto it = frames_.find(key);
  return it == frames_.end() ? nullptr : &it->second;
}

const Frame* FrameStore::Put(const FrameKey& key, std::vector<EXENTRY> entries, uint16_t number) {
  if (entries.empty()) {
    Remove(key);
    return nullptr;
  }
  // Numbers already given raise the mark for those handed out after them: with 4 as the largest so
  // far, entries numbered 0, 10, 0 become 5, 10, 11.
  for (EXENTRY& entry : entries) {
    if (entry.entryNumber == 0) entry.entryNumber = NewEntryNumber();
    largestEntry_ = std::max(largestEntry_, static_cast<uint32_t>(entry.entryNumber));
  }
  const auto it = frames_.find(key);
  Frame frame;
  if (it != frames_.end()) {
    // A frame saved again keeps its number, and the number asked for is ignored.
    frame.number = it->second.number;
  } else {
    frame.number = FreeNumber(number);
    largestFrame_ = std::max(largestFrame_, frame.number);
  }
  frame.entries = std::move(entries);
  return Replace(it, key, std::move(frame));
}

uint16_t FrameStore::FreeNumber(uint16_t wanted) {
  if (wanted != 0 && !numbers_.count(wanted)) return wanted;
  if (largestFrame_ < UINT16_MAX) return static_cast<uint16_t>(largestFrame_ + 1);
  // The remainder makes the count run from 1 to 65535 and back to 1, never 0, which stands for no
  // frame. The number may still be in use, which is why numbers_ counts the frames for each
  // number.
  reissued_ = static_cast<uint16_t>(reissued_ % UINT16_MAX + 1);  // every number was handed out once
  return reissued_;
}

bool FrameStore::Remove(const FrameKey& key) {
  const auto it = frames_.find(key);
  if (it == frames_.end()) return false;
  Replace(it, key, std::nullopt);
  return true;
}

// Stores, replaces or, given no frame, removes the frame at key; `it` must be the result of
// looking up that same key. The pointer returned stays valid until the frame is removed, since map
// nodes do not move.
const Frame* FrameStore::Replace(Frames::iterator it, const FrameKey& key, std::optional<Frame> frame) {
  last_ = NewChangeStamp();
  // Only the first change of a key is journaled, so the journal holds the state before the edit.
  // An empty optional records that there was no frame, and RollBack then removes the one made
  // since.
  if (journal_ && !journal_->frames.count(key))
    journal_->frames.emplace(key, it == frames_.end() ? std::nullopt : std::optional<Frame>(it->second));
  // A frame saved again keeps its number: the count of frames with that number stays as it is.
  const bool sameNumber = it != frames_.end() && frame && it->second.number == frame->number;
  // The old number is released only when its last frame gives it up; this has to happen before the
  // frame is erased or overwritten, as the number is read from it.
  if (it != frames_.end() && !sameNumber) {
    auto used = numbers_.find(it->second.number);
    if (used != numbers_.end() && --used->second == 0) numbers_.erase(used);
  }
  if (!frame) {
    if (it != frames_.end()) frames_.erase(it);
    return nullptr;
  }
  if (!sameNumber) ++numbers_[frame->number];
  if (it != frames_.end()) {
    it->second = std::move(*frame);
    return &it->second;
  }
  return &frames_.emplace(key, std::move(*frame)).first->second;
}

void FrameStore::BeginJournal() {
  // The counters are kept along with the frames, so that numbers handed out during an edit are
  // available again after a rollback. A journal still open is replaced by the new one.
  journal_ = Journal{{}, largestEntry_, largestFrame_, reissued_, reissuedEntry_};
}

void FrameStore::EndJournal() {
  journal_.reset();
}

void FrameStore::RollBack() {
  if (!journal_) return;
  Journal kept = std::move(*journal_);
  // The journal is closed before the frames are restored, or Replace would journal the restoring
  // itself. Each restored frame still gets a new change stamp.
  journal_.reset();
  for (auto& [key, frame] : kept.frames) Replace(frames_.find(key), key, std::move(frame));
  largestEntry_ = kept.largestEntry;
  largestFrame_ = kept.largestFrame;
  reissued_ = kept.reissued;
  reissuedEntry_ = kept.reissuedEntry;
}

std::vector<uint16_t> FrameStore::LayerFrames(uint16_t staff, uint16_t measure, int layers) const {
  std::vector<uint16_t> numbers(static_cast<std::size_t>(std::max(layers, 0)), 0);
  // Layer 0 is the lowest key of a measure, so its frames lie side by side from here on. Frames in
  // layers beyond the requested count are skipped.
  for (auto it = frames_.lower_bound({staff, measure, 0});
       it != frames_.end() && it->first.staff == staff && it->first.measure == measure; ++it)
    if (it->first.layer < numbers.size()) numbers[it->first.layer] = it->second.number;
  return numbers;
}

uint32_t FrameStore::NewEntryNumber() {
  if (largestEntry_ < std::numeric_limits<uint32_t>::max()) return ++largestEntry_;
  // Every number has been handed out once: the host hands out again the next one that no entry holds now
  // (never 0, which names no entry), going on from the last number it handed out again.
  std::set<uint32_t> held;
  for (const auto& [key, frame] : frames_)
    for (const EXENTRY& entry : frame.entries) held.insert(static_cast<uint32_t>(entry.entryNumber));
  uint32_t number = reissuedEntry_;
  do {
    if (++number == 0) number = 1;
  } while (held.count(number) != 0);
  return reissuedEntry_ = number;
}

// Either output pointer may be null, and neither target is written when the entry is not found.
const Frame* FrameStore::FindEntry(uint16_t staff, uint16_t measure, uint32_t entryNumber, FrameKey* key,
                                   std::size_t* index) const {
  for (auto it = frames_.lower_bound({staff, measure, 0});
       it != frames_.end() && it->first.staff == staff && it->first.measure == measure; ++it) {
    const auto& entries = it->second.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].entryNumber != entryNumber) continue;
      if (key) *key = it->first;
      if (index) *index = i;
      return &it->second;
    }
  }
  return nullptr;
}

// Walks the entries once, with a separate clock for each voice, so they must be in time order and
// a launching entry must come before its second voice.
void Retime(const RecordStore& records, std::vector<EXENTRY>& entries) {
  Voice voices[2];
  for (EXENTRY& entry : entries) {
    Voice& voice = voices[(entry.flags & kEntryVoice2) ? 1 : 0];
    entry.elapsed = voice.time;
    // A grace note takes the current time but does not advance it, and it can neither start a
    // tuplet nor use one up.
    if (entry.flags & kEntryGrace) {
      entry.actualDuration = 0;
      continue;
    }
    if (entry.flags & kEntryTupletStart) {
      const Bytes* tuplet =
          records.Find(kTupletTag, RecordKey{static_cast<int32_t>(entry.entryNumber), -1, 0});
      if (tuplet) {
        const int32_t notated = int32_t{Word(*tuplet, 0)} * Word(*tuplet, 2);
        const int32_t actual = int32_t{Word(*tuplet, 4)} * Word(*tuplet, 6);
        // Values 3, 512, 2, 512 give 1536 notated against 1024 actual, so an entry of 768 lasts
        // 768 * 1024 / 1536 = 512. A new tuplet replaces the one still running; without a usable
        // record the running one goes on.
        if (notated > 0 && actual > 0) voice = {voice.time, notated, actual, notated};
      }
    }
    const int32_t value = std::max<int32_t>(entry.duration, 0);
    int32_t actual = value;
    if (voice.tupletLeft > 0) {
      // The product is formed in 64 bits because it can exceed 32; the division drops the
      // fraction.
      actual = static_cast<int32_t>(int64_t{value} * voice.tupletActual / voice.tupletNotated);
      // What is left is counted in written note values, not scaled ones, so the tuplet above ends
      // after 1536.
      voice.tupletLeft -= value;
    }
    entry.actualDuration = static_cast<uint32_t>(actual);
    voice.time += static_cast<uint32_t>(actual);
    // A second voice starts where the entry that launches it starts.
    if ((entry.flags & kEntryVoice2Launch) && !(entry.flags & kEntryVoice2)) voices[1] = {entry.elapsed};
  }
}

std::string DiffFrames(const FrameStore& before, const FrameStore& after) {
  std::string out;
  // The first pass finds removed and changed frames, the second those only in the later store, so
  // added frames come last.
  for (const auto& [key, frame] : before.All()) {
    const Frame* now = after.Find(key);
    if (!now)
      out += "- " + FrameText(key, frame) + "\n";
    else if (!(*now == frame))
      out += "~ " + FrameText(key, frame) + " -> " + FrameText(key, *now) + "\n";
  }
  for (const auto& [key, frame] : after.All())
    if (!before.Find(key)) out += "+ " + FrameText(key, frame) + "\n";
  return out;
}

void OrderNotes(EXENTRY& entry) {
  // The count comes from the entry itself, so it is limited to the twelve notes before it is used
  // as an index.
  const int count = std::clamp<int>(entry.noteCount, 0, 12);
  const auto above = [](const EXNOTE& a, const EXNOTE& b) {
    // The comparison is strict, so notes of equal pitch are never swapped.
    return a.displacement != b.displacement ? a.displacement > b.displacement : a.alteration > b.alteration;
  };
  // An insertion sort: stable, and in place for the twelve notes an entry has at most.
  for (int i = 1; i < count; ++i)
    for (int k = i; k > 0 && above(entry.notes[k - 1], entry.notes[k]); --k)
      std::swap(entry.notes[k - 1], entry.notes[k]);
}

}  // namespace standin
