// KivMeas: the record of a measure ("SMOS", cmper1 the measure number from 1), the host's display text of a
// measure number and of a position, and what a measure says about time and key signatures and music. A
// staff's own time and key in a measure are its KivMeasFloat ("LFDS", cmper1 the staff, cmper2 the measure).
#pragma once

#include <cstdint>

#include "library/host/KivHostRecords.h"
#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivTimeSig.h"

class KivSameContentFrames;

class KivMeas : public KivMeasBase {
 public:
  // The measure of the current document; loaded when `load` is set and the measure is not -1. A measure
  // that can't be loaded leaves a load error pending (and the object not loaded).
  explicit KivMeas(int16_t measure, bool load = true);

  // Whether the measure is at or after the document's last measure (the end of the whole-document region).
  uint16_t IsLastMeasure() const;
  // The host's key signature of the measure on a staff (the flag asks for the concert key; the host is asked
  // with it inverted); without the flag the written key.
  uint16_t GetKeySig(int16_t staff, uint16_t concert = 0) const;
  // The same of a measure by its number, without its record (a walk that wants only the key asks the host
  // once).
  static uint16_t KeySigOf(int16_t measure, int16_t staff, uint16_t concert = 0);

  // The measure's own time signature (abbreviated when it is 4/4 or 2/2 and the document abbreviates common
  // or cut time).
  void MeasureTimeSig(KivTimeSig& out) const;
  // The same as three numbers: beats (or the alternate numerator's id), beat duration (or the alternate
  // denominator's id) and the flags.
  void MeasureTimeSig(int16_t& beats, int16_t& beatDuration, uint8_t& flags) const;
  // The time signature in force on a staff: the staff's own (its KivMeasFloat) when the staff has an
  // independent time signature, else the measure's. A staff record that says so while its measure record
  // holds none is an error (out unchanged); a measure record that doesn't load is a load error.
  void TimeSig(int16_t staff, KivTimeSig& out) const;
  // The same without the abbreviation flag (which changes no beat, and asks the document's preferences):
  // the signature a staff counts its beats by.
  void CountingTimeSig(int16_t staff, KivTimeSig& out) const;
  // The time signature shown on a staff: the staff's own displayed or actual one, the measure's displayed
  // one, or the measure's own.
  void VisibleTimeSig(int16_t staff, KivTimeSig& out) const;
  // The beat (from 1, with a fraction) at a position in EDU, in the time signature in force on a staff: the
  // beat whose span holds the position, and the part of it that lies before the position. A position beyond
  // the measure's beats counts on in beats of the last beat's length. 0 for a signature without beats (no
  // beat duration, or a composite one whose lists give no beat).
  double BeatFromPosition(int32_t position, int16_t staff) const;
  // A position in the measure's own time (EDU, as staff 0 counts it) in a staff's time: scaled by the staff's
  // duration of the measure over the measure's, (staff × position + measure / 2) / measure, the division
  // truncated (the nearest EDU, halves up, for a position not below 0). The
  // position as it is when the two durations agree, when the measure has no duration (none such), and for
  // the end of the measure (0x7FFFFFFF). Asked in the record's document.
  int32_t ScaleToStaffTime(int32_t position, uint16_t staff) const;
  // The space before the measure's first entry (front) and after its last (back), EVPU: the notes-and-rests
  // preferences' value (at 0, or 2; read afresh each time) plus the measure's own (frontSpace, backSpace).
  // Preferences that can't be read count as 0 and leave a load error pending unless one is pending already.
  int16_t TotalFrontSpaceExtra() const;
  int16_t TotalBackSpaceExtra() const;
  // Whether the staff shows a time signature at the start of the measure: not when the measure or, in the
  // current view (the score, or a part), the staff hides them; in measure 2 and later, unless the measure
  // always shows its signature, only when the signature shown differs from the previous measure's.
  bool InstHasVisibleTimeSig(int16_t staff) const;
  // Whether the staff shows no key in the measure (its own keyless attributes with an independent key, else
  // the measure's); false on hosts before 0x12000000.
  bool GetKeylessAttributes(int16_t staff) const;
  static uint16_t GetKeylessAttributes(const KivMeas& measure, int16_t staff) {
    return measure.GetKeylessAttributes(staff) ? 1 : 0;
  }
  // Whether the staff holds music in the measure: its frame holder names a frame in some layer; under part
  // voicing, a layer's frame holds music when it has no note entry or a note entry the part shows a note
  // of. (Defined with the entries it reads, notes/KivMeasStaffHasMusic.cpp.)
  bool StaffHasMusic(int16_t staff) const;
  // Whether the staff shows a key signature in the measure: not when the measure or the staff (as its staff
  // styles make it there) hides keys or the staff is keyless, unless the document's barline options show
  // every key; else in measure 1 and in a measure that always shows its key when the key has accidentals,
  // and where the key differs from the previous measure's (or follows a keyless measure).
  bool InstHasVisibleKeySig(int16_t staff) const;
  // Whether `other` holds the same music on the staff as this measure, as repeated measures are counted:
  // the same time signature words, neither measure marked apart (flag 0x01 of either, 0x04 of the earlier
  // one, 0x08 of the later one), the same key; then the staff's notation at the other measure decides
  // (styles 4 and 6: never the same; 3, or 1 throughout: the same), else every layer the host shows holds
  // a frame in both or in neither, with entries alike one by one (KivEntryPtr::IsSameContent). A cell
  // without a frame holder has no frames; a frame the host doesn't give where its holder names one, or one
  // it gives where the holder's read was refused, is a refused read: 0 with a load error pending.
  // (notes/KivMeasSameContent.cpp.)
  // With `frames`, the frames compared are taken from those a walk keeps between its comparisons (and kept
  // there): a measure compared with the one before it and then with the next is loaded once.
  uint16_t HasSameContent(const KivMeas& other, uint16_t staff, KivSameContentFrames* frames = nullptr) const;
  // Whether the staff's measure may lie inside a multimeasure rest: not when a staff-style range of the
  // measure has notation 1, 3 or 4; yes when no range shows music in the current view; else when the
  // staff holds no music there.
  bool StaffMeasureCountsAsEmpty(int16_t staff) const;

  // What stops a multimeasure rest at this measure, as seen on the staves of a staff system (0, or one that
  // doesn't load: the document's staff order): kRestMayNotContinue (a rest may start here but not run into
  // it), kRestMustEnd (a rest ends with it), and kRestExcluded, always with both as kNoRest (the measure
  // can't lie in a rest: a staff with music, or an expression whose description is "Hiatus: skip").
  // Expressions hidden in the current view don't count, nor, with `ignoreHidden`, hidden ones. A read the
  // host refuses (a staff of the list, an item or definition it holds) is not taken for an absent one: its
  // error is left pending and the answer is not to be used. Defined with the assignments
  // (expressions/KivMeasMultimeasureFlags.cpp).
  static constexpr uint16_t kRestMayNotContinue = 0x1;
  static constexpr uint16_t kRestMustEnd = 0x2;
  static constexpr uint16_t kRestExcluded = 0x4;
  static constexpr uint16_t kNoRest = 0x7;
  uint16_t GetMultimeasureFlags(uint16_t system, uint16_t ignoreHidden = 0) const;
  // The same for a measure of the current document (none when it doesn't load: 0 with its load error).
  static uint16_t MultimeasureRestBreakFlags(uint16_t measure, uint16_t system, uint16_t ignoreHidden);

  // Makes the wrapper the measure that a user typed (and resets it): "#12" is measure 12; "2:xii" the
  // measure that measure-number region 2 shows as xii; any other text the measure that a region shows as it,
  // or else the measure of that plain number. Answers 1, or 0 (wrapper unchanged) when the text names no
  // measure. Defined with the number regions (KivMeasFromText.cpp).
  uint32_t SetFromMeasureText(const char16_t* text, uint64_t length);

  // Assigns a definition to the measure on a staff (0: no staff), at position 0 with the offsets given,
  // shown, its fixed-size text kept in place (KivScoreExpr::AdjustForFixedSizeText). An equal assignment
  // already in the measure on that staff is saved again as it is instead, so that the measure keeps one.
  // With `partView` set while a linked part is current, a new assignment is shown in that part only: it is
  // made hidden in the score (and so in every other part) and shown in the part. Answers the definition,
  // or 0 with a save error pending and the records as they were. Defined with the assignments
  // (expressions/KivMeasCreateNewExp.cpp).
  uint16_t CreateNewExp(uint16_t definition, int16_t staff, int32_t x = 0, int32_t y = 0,
                        uint16_t partView = 0) const;
  // The same for a text: a text expression definition of the category (0: none) holding the text behind the
  // commands of the font (number, size, effects), its alignment type (placement; justification centre for
  // types 4 and 5, right for 6, else left). An equal definition of the same category is used when there is
  // one, else the new one is created; a definition outside the category is never taken into it. Answers
  // the definition assigned, or 0 with an error pending.
  uint16_t CreateNewExp(int16_t staff, const char16_t* text, uint16_t font, uint16_t size, uint16_t effects,
                        int16_t alignment, int32_t x, int32_t y, uint16_t partView, uint16_t category) const;
  // Half of what moves an expression centred on the measure off its middle: (the measure's back space -
  // its front space - the first word of the notes-and-rests preferences + their second word) / 2, truncated
  // toward zero; 0 with a load error pending when the preferences can't be read.
  int32_t AdjustmentForCenteredExpressions() const;
};

// A staff's own time and key in a measure ("LFDS").
class KivMeasFloat : public KivMeasFloatBase {
 public:
  static constexpr uint16_t kIndependentTime = 0x0400;
  static constexpr uint16_t kIndependentDisplay = 0x0200;

  // The record of the current document, not loaded.
  KivMeasFloat(int16_t staff, int16_t measure) : KivMeasFloatBase(staff, measure, 0) {}
};

// The text of a position in a measure (the start point of the region record: its measure and position) into
// a buffer of 1024 units: "Bar" and the measure's display text, then "End" at the measure's end or "Beat" and
// the beat at another position above 0. The last two arguments are not used.
char16_t* MeasurePositionText(char16_t* buffer, const EREGION& position, int32_t, int32_t);
// The text of one end point of a region (its staff list, slot, measure and position) into a buffer of
// kKivPointTextUnits units, the same words, headed with withStaff by the automatic name of the staff at the
// slot (in the current document) and a blank: "Flute 1 Bar 12 Beat 2.5", "Bar 14 End".
constexpr uint32_t kKivPointTextUnits = 512;
char16_t* MeasurePositionText(char16_t* buffer, uint16_t staffList, uint16_t slot, uint16_t measure,
                              int32_t position, uint16_t withStaff);

// The host's display text of a measure number into a buffer of `length` units, terminated; when the host
// gives none, "#" and the number. Answers the buffer.
char16_t* MeasureNumberString(int16_t measure, char16_t* buffer, uint16_t length);
// The same for a text that goes into the document: `numbered` tells whether the host gave the number (false:
// the buffer holds the "#" fallback).
char16_t* MeasureNumberString(int16_t measure, char16_t* buffer, uint16_t length, bool& numbered);
