// Metrics: where the host draws a staff's measure and its entries, from its own layout (Layout.h). The host
// draws a staff's measure only when the measure lies in a staff system, the staff is in that system's staff
// list and, when the special-part-extraction list (the "PG" source record (65534, 0), word 3) is not 0, in
// that list too; it draws the entries of shown layers (FX_GetShowLayer) that are not ignored (entry flag
// 0x8000). Nothing drawn: no metrics.
//
// Geometry (EVPU, y up): the page's music area starts kMargin below the page top; a system's top is its
// field 2 below that, a staff's top its list distance below the system's top, and the staff is kStaffHeight
// high. The measures of a system share its width equally; an entry stands kEntryIndent into its measure
// plus its elapsed share of the rest, moved by its manual horizontal offset (entry byte 6); a grace note
// stands kGraceSpacing further left for each grace note from it to its main note (itself included), so
// that a run of grace notes stands before the note they belong to. A note stands 12 EVPU per step of its staff position
// (StaffPositions.h) from the top line of the staff it is shown on; a rest at its rest position. Noteheads
// are kHeadWidth wide and 24 high; a note shorter than a whole note has a stem of kStemLength, down when its
// outer notes lie on or above the staff's reference position (the middle line) on average (or as a frozen
// or two-voice stem says), unless a custom stem of its direction without a shape ("USde" up, "lsde" down,
// shape 0) hides it. An entry's articulations stand one above the other, 24 EVPU apart, above its
// highest point, each moved by its own horizontal offset. The ends of the smart shapes attached to an entry are among its attachment points too
// (Metrics.cpp: AddShapeEnds), each with a second point that shows which way the shape leaves the end.
//
// The measure metrics' first word names the line the measure is drawn on: its staff system's number (so
// that two measures' words are equal when they are drawn on one line).
//
// Scale: a staff is drawn at its system's percentage (as its record says, 0 too) times its own in that system
// (its enduction, "PLtd"; 100 without one). The measure metrics give the system's as the first scale and the staff's as the second
// (ten-thousandths); the entry metrics give their rectangles, horizontal positions, widths and attachment
// points at the staff's scale, and the notes' vertical positions unscaled.
//
// Part voicing: in a view whose voicing record of the staff ("DVto") has kVoicingOn, a chord shows only the
// note the record chooses; the entry metrics list the shown notes, and a note entry that shows none is not
// drawn (no metrics).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

struct MeasurePlace {
  uint16_t staff;
  uint16_t measure;
  uint16_t system;
  int32_t left;   // the measure's left edge
  int32_t width;  // the measure's width
  int32_t staffTop;
  int32_t percent;      // the system's percentage
  int32_t systemScale;  // ten-thousandths: the system's percentage
  int32_t scale;        // ten-thousandths: the staff's, in the system
};

struct MetricsRule {
  static constexpr int32_t kEntryIndent = 48;
  static constexpr int32_t kHeadWidth = 24;
  static constexpr int32_t kStemLength = 84;
  static constexpr int32_t kGraceSpacing = 30;
};

// The grace notes from the entry at the index to the next entry that is not one (the entry included): its
// rank before its main note; 0 for an entry that is not a grace note.
int GraceRank(const EXENTRY* entries, std::size_t count, std::size_t index);

// Where the host draws the staff's measure (staff 0: the first staff of the measure's system); none when it
// draws nothing there.
std::optional<MeasurePlace> PlaceOf(const Document& document, uint16_t staff, uint16_t measure);

EMeasureMetrics2014 MeasureMetricsOf(const MeasurePlace& place);

// The metrics of an entry drawn at the place (its header, its shown notes, its articulations); none for a
// note entry that part voicing shows no note of.
struct EntryDrawing {
  EEntryMetricsHeader header;
  ENoteMetrics2014 notes[12];  // without attachment lists
  uint8_t noteIndex[12];
  std::vector<EMetricsAttachment> attachments;
};
std::optional<EntryDrawing> DrawEntry(const Document& document, const MeasurePlace& place, uint16_t layer,
                                      const EXENTRY& entry, int graceRank = 0);
// The indexes of the notes of an entry that the current view shows of a staff (all without part voicing).
std::vector<int> ShownNotes(const Document& document, uint16_t staff, const EXENTRY& entry);
EEntryMetrics OlderForm(const EntryDrawing& drawing);
EEntryMetrics2014 NewerForm(const EntryDrawing& drawing);

}  // namespace standin
