// KivStaff: a staff's record ("SIOS", version word 0x12000000) with the records that hang off it: the
// positions of its full and abbreviated names, its fret instrument, its four shape-note records and its
// drum-staff settings. They load, commit, delete and serialize as one unit. Which records they are is
// written in the staff record (words 86-100: tag and id pairs), so that a staff can use the records of a
// staff style; a zero tag means the default tag, a zero id the staff's own.
//
// A virtual staff ("CSOS", keyed by the staff, a measure and a position) is the staff as it is in effect
// there, with its staff styles applied: it can be read but never written.
//
// The names themselves are text blocks whose ids the record holds (words 30 and 32), loaded on demand
// (LoadNameTexts) and then committed, deleted and serialized with the staff; the host makes the staff's
// automatic name from them (AutoNumberedName).
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/host/KivTag.h"
#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivStaffDependents.h"
#include "library/measures/KivText.h"

class KivMeas;
class KivRecordUndo;

class KivStaff : public KivStaffBase {
 public:
  static constexpr uint32_t kVirtualTag = KivTag("CSOS");
  static constexpr uint16_t kHasShapeNotes = 0x0080;  // flags10
  static constexpr uint16_t kHasFretInstrument = 0x0200;
  static constexpr uint16_t kHasDrumStaff = 0x2000;

  // The staff, not loaded.
  explicit KivStaff(uint16_t staff = 0);
  // The staff loaded as it is at a measure and position: a measure above 0 makes a virtual staff. A staff
  // that doesn't load leaves a load error pending and stays unloaded.
  KivStaff(uint16_t staff, int16_t measure, uint32_t position);
  // The virtual staff's record alone (a measure above 0): the records that hang off it (its names'
  // positions, fret instrument, drum staff) are not read, for a reader of its lines, display or clef that
  // needs none of them. A virtual staff is never written, so none of them can be written unread.
  struct RecordOnly {};
  KivStaff(uint16_t staff, int16_t measure, uint32_t position, RecordOnly);
  KivStaff(const KivStaff&) = default;
  KivStaff& operator=(const KivStaff&) = default;

  uint16_t StaffId() const { return Cmper1(); }
  bool IsVirtual() const { return real_ == 0; }
  int16_t Measure() const { return measure_; }
  uint32_t Position() const { return position_; }
  // With the flag set, Create makes the staff through the host's raw staff record.
  void SetCreateRaw(uint16_t raw) { createRaw_ = raw; }

  uint16_t GetSerialVersion() override { return 1; }
  uint16_t CanReadOlderSerialVersion(uint16_t) override { return 1; }
  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  void ClearForPut() override { PutDataBlock(nullptr, DataSizeRaw()); }
  uint16_t Load() override;
  uint16_t LoadNext() override;
  // The loaded names first, the fret instrument, the record, the name positions, then the loaded shape notes
  // (saved, or deleted when the record's flag is clear; a record whose four are gone loses its flag). A
  // refused write takes back those before it, and the staff's wrappers are as before the commit: 0, the
  // error pending.
  uint16_t Commit() override;
  // The record first, then the names' text blocks, their positions, the fret instrument and the shape notes.
  // A refused delete brings back those before it: 0, the error pending, the staff whole with its names.
  uint16_t Delete() override;
  void Reset(int16_t inci) override;
  uint16_t Create() override;
  uint16_t FillKey(KivEnigmaKey& key) const override;
  void PutDataBlock(const void* data, uint32_t size) override;
  uint16_t UsesSerializedImage() const override { return 1; }

  // The name texts, once a load (a name whose id is 0 is empty); 0 when a name's text block doesn't load.
  uint16_t LoadNameTexts();
  KivText& FullName() { return fullName_; }
  KivText& AbbreviatedName() { return abbreviatedName_; }
  // The four shape-note records, once a load; 1 when flag 0x0080 is clear or all four loaded.
  uint16_t LoadShapeNotes();
  // Deletes the shape-note records (loaded first when they weren't) as one: 1 when every delete succeeded;
  // a refused delete brings back those before it (0, the error pending). The second form keeps the deletes
  // in the caller's undo and leaves the wrappers loaded.
  uint16_t DeleteShapeNotes();
  uint16_t DeleteShapeNotes(KivRecordUndo& undo);

  // The host's automatic name of the staff (from the full name's text block, else the abbreviated one's),
  // white space made blanks and trailing white space cut; "[Staff %d]" (string 20070) when that is empty.
  // Always terminated within `capacity`; a capacity below 1 leaves the buffer alone.
  char16_t* AutoNumberedName(char16_t* buffer, int16_t capacity);
  // The staff's name as a user sees it: the full name of the multi-staff instrument's group that holds the
  // staff (at its measure, for a virtual staff) without its font commands, else its automatic name.
  KivVarStringUtf16 DisplayName();
  // The plain text of the full name of the multi-staff group that holds the staff (its instrument's group;
  // for a staff taken at a measure, the group over that measure), isGroup true; else of the staff's own full
  // name, isGroup false. Answers the text.
  KivVarStringUtf16& GroupOrStaffName(KivVarStringUtf16& out, bool& isGroup);
  // The name a list of staves shows: a staff in a group as "Group [Staff]" (the staff's own name alone when
  // the group's is empty, the group's alone when the staff's is; no second pair of brackets for a name that
  // begins with "["), any other staff by its own name. Answers the text.
  KivVarStringUtf16& ListName(KivVarStringUtf16& out);
  // The first layer (from 1) that the current view shows and that holds music of the staff in the measure:
  // a layer the host shows (FX_GetShowLayer) with a frame that has an entry not hidden (entry flag 0x8000)
  // whose notes, under part voicing, the part shows some of; 0 when none does, so that callers use it as a
  // test; its frames are loaded for their entries alone, no duration asked, through the staff's slot in the
  // view's staff order (`slot` when the caller knows it, else asked). (Defined with the frames it reads,
  // notes/KivStaffShownLayer.cpp.) With `checked`, a read the host refuses (a holder or a layer's shown flag
  // it gives when asked once more, a frame its holder names) is not taken for none: it leaves a load error
  // pending, for a caller that writes from the answer.
  static int16_t FirstShownLayer(const KivMeas& measure, uint16_t staff, uint16_t checked = 0,
                                 uint16_t slot = 0);
  // Whether the staff's measure counts as empty for spacing: 0 when a staff-style range of the measure has
  // notation style 1 or 3; 1 when every range has style 6 (one whose other layers are shown, 0x2000, only
  // while no other layer than its own, bits 4-7 counted from 0, has a frame); else 1 exactly when no shown
  // layer holds music (FirstShownLayer). With `checked`, a read the host refuses leaves a load error pending
  // (as FirstShownLayer's), never read as an empty measure.
  static uint16_t CheckNotationStyleAt(const KivMeas& measure, uint16_t staff, uint16_t checked = 0);
  // Whether the staff shows its music at concert pitch: 0 when the document doesn't; else 1, except for a
  // whole-octave transposition that the document keeps in concert pitch (misc. preferences, word 6).
  int16_t ShownAtConcertPitch();
  // The clef in force at the staff's measure and position (the clefs of the measure decide it; a staff shown
  // transposed with its own transposition clef has that), with the clef's flags (EDTClefExtra) when asked
  // for; 0 with an error pending when the measure has no clef there.
  int16_t CurrClef(uint16_t* flags = nullptr);

  // Whether the current view shows the staff: not when its display bits hide it everywhere (0x8000), and
  // with 0x4000 alone only in a linked part.
  bool IsShownInCurrentView() const;

  // The staff's outer lines in steps (two to a line space, 0 the top line of a standard staff, larger is
  // higher) from its line words: a standard staff has `lines` lines from step 0 down; with bit 0 of
  // `lineFlags` set, bit k of lineFlags (1-15) is a line at 2 x (16 - k) and bit k of `lines` (0-15) one at
  // -2 x k. False for a staff without lines (KivStaffLines.cpp).
  static bool LineSpan(const EDTStaffSpec2014& staff, int32_t* top, int32_t* bottom);
  // How far a vertical position (EVPU, 12 to a step) lies above the top line (positive) or below the bottom
  // line (negative); 0 between them; for a staff without lines +2147483647 at or above its reference and
  // -2147483647 below it.
  static int32_t DistanceOutsideStaffLines(const EDTStaffSpec2014& staff, int32_t y);

  // The dependent records, read only.
  const KivNamePos& FullNamePosition() const { return fullNamePos_; }
  const KivNamePos& AbbreviatedNamePosition() const { return abbreviatedNamePos_; }
  const KivFretInstrument& FretInstrument() const { return fret_; }
  const KivShapeNotes& ShapeNotes(int which) const { return shapeNotes_[which]; }
  const KivDrumStaff& DrumStaff() const { return drum_; }
  KivNamePos& FullNamePosition() { return fullNamePos_; }
  KivFretInstrument& FretInstrument() { return fret_; }
  KivShapeNotes& ShapeNotes(int which) { return shapeNotes_[which]; }

 private:
  void SetDependentKeys();
  uint16_t LoadDependents();
  uint16_t CommitRecord();
  // Serialized field 6-11 helpers: a record's data or a one-byte placeholder.
  static int32_t RecordFieldSize(const KivEnigmaData& record, bool present);

  int16_t measure_ = 0;
  uint32_t position_ = 0;
  uint16_t real_ = 1;
  uint16_t recordOnly_ = 0;
  uint16_t createRaw_ = 0;
  uint16_t namesLoaded_ = 0;
  KivText fullName_;
  KivText abbreviatedName_;
  KivNamePos fullNamePos_;
  KivNamePos abbreviatedNamePos_;
  KivFretInstrument fret_;
  uint16_t shapeNotesLoaded_ = 0;
  KivShapeNotes shapeNotes_[4];
  KivDrumStaff drum_;
};

// A staff that takes only the names and their positions from a stored staff's image (fields 2 to 5), and
// only while it is loaded; the image's other fields are accepted and left alone, and putting an image keeps
// the staff as it was loaded. Committed, it writes its names and their positions with the staff.
class KivStaffNamePutter : public KivStaff {
 public:
  using KivStaff::KivStaff;

  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  void ClearForPut() override {}
};
