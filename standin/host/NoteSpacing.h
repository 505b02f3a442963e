// The host's "apply note spacing" (menu command 12106) on the selected measures, by a rule simple enough
// for a test to compute, driven by the document's music-spacing preferences ("QOfp", record 0):
//   byte 2  u16  minimum measure width (EVPU)      byte 10 u8   flags: 0x20 clef changes take part
//   byte 12 i32  reference duration (EDU)          byte 16 i32  reference width (EVPU)
//   byte 20 i32  scaling factor x 10000            byte 24 u16  time-signature link word
//   byte 32 u16  grace-note word (1: grace notes take no space)
// Every measure from the selection's start measure to its end measure is spaced whole, in the current view
// (a linked part writes its own spacing, PartSpacing.h). The positions are 0 and the start of every entry
// of the selection's staves (every layer), in the measure's own time; the span of d EDU from one position
// to the next (the last to the measure's end) is
//     round(reference width x scale ^ log2(d / reference duration))
// EVPU wide, the reference duration being the measure's beat duration while the link word is set, and a
// scale below 1 taken as 1. Unless the grace-note word is 1, each grace note adds 12 EVPU in front of its
// position. The measure's width becomes the larger of the sum and the minimum measure width, its beat
// chart (header width = the sum) is written again. A measure without entries shows a whole-measure rest:
// it is as wide as one span of the whole measure (at least the minimum width) and has no chart.
// With flag 0x20, each clef change inside a measure of the selection's staves (a clef-list item after the
// first) moves onto the first entry of its staff at or after its position (one after the staff's last
// entry stays), the way the host sets clef changes in front of the notes they stand before.
#pragma once

#include <cstdint>

#include "library/host/KivHostRecords.h"
#include "standin/host/Document.h"

namespace standin {

constexpr uint32_t kApplyNoteSpacing = 12106;
constexpr int16_t kGraceNoteSpace = 12;

// Spaces the measures of the region as above; 0 when the region names no measure of the document.
uint16_t ApplyNoteSpacing(Document& document, const EREGION& region);

}  // namespace standin
