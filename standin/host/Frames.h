// The frames of entries of a document: per (staff, measure, layer) the entries of that layer in time order,
// in the host's entry format (EXENTRY). Frames are the host's own structures, not records: the plug-ins
// reach them through FX_LoadTGF, FX_SaveTGF and FX_FreeTGF, and see which layers hold one through the
// frame holders ("FGDS").
//
// A frame exists only while it holds entries: saving a frame without entries removes it. Each frame has a
// number (the host's, shown in the frame holder's layer array); entry numbers are unique in the document.
// The host keeps every entry's elapsed time and actual duration itself (Retime).
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivFrameRecords.h"

namespace standin {

class RecordStore;

// The notes of an entry as the host keeps them after a save: in ascending pitch order (displacement, then
// alteration; notes of one pitch keep their order).
void OrderNotes(EXENTRY& entry);

struct FrameKey {
  uint16_t staff = 0;
  uint16_t measure = 0;
  uint16_t layer = 0;  // 0-based
  auto operator<=>(const FrameKey&) const = default;
};

struct Frame {
  uint16_t number = 0;
  std::vector<EXENTRY> entries;
  bool operator==(const Frame& other) const;
};

class FrameStore {
 public:
  using Frames = std::map<FrameKey, Frame>;

  const Frame* Find(const FrameKey& key) const;
  // Replaces the frame's entries (a new frame gets the next free frame number, or `number` when it is given
  // and free); no entries remove the frame. Entries whose number is 0 get new entry numbers. Frame numbers
  // are 16-bit: past 65535 frames they are handed out again from 1. Answers the frame as saved (none when
  // it was removed).
  const Frame* Put(const FrameKey& key, std::vector<EXENTRY> entries, uint16_t number = 0);
  bool Remove(const FrameKey& key);
  const Frames& All() const { return frames_; }
  // The frame numbers of a staff's measure, one per layer (0: none), for `layers` layers.
  std::vector<uint16_t> LayerFrames(uint16_t staff, uint16_t measure, int layers) const;
  // The next entry number the host hands out (the largest in the document + 1; once the largest is the
  // largest a number can be, the next one no entry holds).
  uint32_t NewEntryNumber();
  // The frame that holds an entry, in a staff's measure; none when none does.
  const Frame* FindEntry(uint16_t staff, uint16_t measure, uint32_t entryNumber, FrameKey* key,
                         std::size_t* index) const;

  bool operator==(const FrameStore& other) const { return frames_ == other.frames_; }
  // The stamp of the last change of a frame (ChangeStamps.h); 0 for a store never changed.
  uint64_t LastChange() const { return last_; }

  // The journal of an undoable edit, as for records (RecordStore): the first change of each frame keeps
  // the frame it replaced; RollBack puts them and the host's numbering back.
  void BeginJournal();
  void EndJournal();
  void RollBack();

 private:
  // Every change of a frame goes through here: the journal, the frame numbers in use, the frame. `it` is
  // the frame's place in frames_ (end() when it has none yet).
  const Frame* Replace(Frames::iterator it, const FrameKey& key, std::optional<Frame> frame);
  uint16_t FreeNumber(uint16_t wanted);

  Frames frames_;
  std::map<uint16_t, uint32_t> numbers_;  // the frame numbers in use, and how many frames have each
  uint32_t largestEntry_ = 0;
  uint16_t largestFrame_ = 0;
  uint16_t reissued_ = 0;       // the last number handed out again
  uint32_t reissuedEntry_ = 0;  // the last entry number handed out again
  struct Journal {
    std::map<FrameKey, std::optional<Frame>> frames;
    uint32_t largestEntry;
    uint16_t largestFrame;
    uint16_t reissued;
    uint32_t reissuedEntry;
  };
  std::optional<Journal> journal_;
  uint64_t last_ = 0;
};

// Sets the host's times of a frame's entries: the elapsed time (the sum of the actual durations of the
// entries before it in its voice; a second voice starts at its launching entry) and the actual duration (the
// note value, scaled inside a tuplet by the tuplet record (Tag("PT\3E")) of its first entry, whose i16 values
// at 0, 2, 4 and 6 give the ratio v0 x v2 : v4 x v6; 0 for a grace note).
void Retime(const RecordStore& records, std::vector<EXENTRY>& entries);

// The differences between two documents' frames, one line each ("- frame 1/2/0: ...", "+ ...", "~ ...");
// empty when they are equal.
std::string DiffFrames(const FrameStore& before, const FrameStore& after);

}  // namespace standin
