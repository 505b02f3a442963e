// KivNoteStaffFacts: what a note's staff position reads of the staff that shows it at its entry
// (KivNotePtr::GetStaffInfo): the staff at the entry's time, the middle-C position of the clef in force, and,
// when the written step asks for them, whether the staff is shown at concert pitch and the key signatures of
// the measure. The first note asked fills it; a later note of the same staff measure at the same time (the
// other notes of a chord, the same entry asked again) reads it instead of the document. A caller keeps one
// for as long as it changes no staff, clef or key (a walk that only moves and marks entries: a run).
#pragma once

#include <cstdint>
#include <memory>

class KivStaff;

class KivNoteStaffFacts {
 public:
  KivNoteStaffFacts();
  ~KivNoteStaffFacts();
  KivNoteStaffFacts(KivNoteStaffFacts&&) noexcept;
  KivNoteStaffFacts& operator=(KivNoteStaffFacts&&) noexcept;

 private:
  friend class KivNotePtr;
  // Where the facts were read: the document, the entry's staff and the staff that shows the note, the
  // measure, the entry's own time and its time on the measure's time line.
  struct Key {
    uint16_t document = 0;
    uint16_t staff = 0;
    uint16_t shown = 0;
    uint16_t measure = 0;
    uint32_t elapsed = 0;
    int32_t global = 0;
    bool operator==(const Key&) const = default;
  };

  bool Holds(const Key& key) const { return staff_ != nullptr && key_ == key; }
  void Keep(const Key& key, std::unique_ptr<KivStaff> staff, int32_t middleC);
  KivStaff& Staff() const { return *staff_; }
  int32_t MiddleC() const { return middleC_; }
  // Whether the staff is shown at concert pitch (KivStaff::ShownAtConcertPitch), asked once.
  int16_t Concert();
  // The key signature of the measure on the staff that shows the note (written, or at concert pitch), asked
  // once each.
  uint16_t KeySig(uint16_t concert);

  Key key_;
  std::unique_ptr<KivStaff> staff_;
  int32_t middleC_ = 0;
  bool concertKnown_ = false;
  int16_t concert_ = 0;
  bool keyKnown_[2] = {false, false};
  uint16_t keySigs_[2] = {0, 0};
};
