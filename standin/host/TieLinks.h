// Ties as the host follows them. A note's tie goes on to the next entry of its voice that takes time: the
// host's search for a tie's other end passes over grace notes, so a grace note ties into the entry its run
// leads to, and that entry's note may end a tie from the entry before it or from such a grace note. A voice
// is the first voice of a frame (every entry but the second voice's), or a second voice: the entries after
// an entry that launches one. Over a barline the first voice goes on in the staff's layer in the next
// measure, and a second voice that ends a measure (launched by the first voice's last entry that takes time)
// in one that starts the next (launched by its first).
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "standin/host/Frames.h"

namespace standin {

// A voice of a frame, by index into the frame's entries.
struct VoiceSteps {
  std::vector<std::size_t> steps;                 // the entries that take time, in order
  std::vector<std::vector<std::size_t>> leading;  // for each step, the grace notes between it and the one before
  std::vector<std::size_t> trailing;              // the grace notes after the last step
  std::optional<std::size_t> launcher;            // of a second voice: the entry that launches it
};

struct FrameVoices {
  VoiceSteps first;
  std::vector<VoiceSteps> seconds;
  // The second voice that the first voice's first (or last) entry that takes time launches; none when it
  // launches none, or one without an entry that takes time.
  const VoiceSteps* AtStart() const;
  const VoiceSteps* AtEnd() const;
};

FrameVoices VoicesOf(const std::vector<EXENTRY>& entries);

// Where a tie may go: from `before` (or from one of the grace notes between, in order) to `after`, the next
// entry of the voice that takes time. Grace notes that open a voice have no entry before them: the first of
// them is `before`.
struct TieLink {
  std::pair<FrameKey, std::size_t> before;
  std::pair<FrameKey, std::size_t> after;
  std::vector<std::pair<FrameKey, std::size_t>> graces;
};

// The links to the entries of a frame (`voices` at `key`): within each of its voices, over the barline from
// the frame before it in the staff's layer (`previous` at `previousKey`; none for no such frame), and from
// the grace notes that open a voice that nothing before reaches.
std::vector<TieLink> TieLinksInto(const FrameKey& key, const FrameVoices& voices, const FrameKey& previousKey,
                                  const FrameVoices* previous);

}  // namespace standin
