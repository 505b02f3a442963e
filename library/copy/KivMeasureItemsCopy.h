// The measure-level copy: the items attached to the measures of a source region (smart-shape links,
// expression assignments, clef changes, measure texts, staff-style assignments, chords, the measures' widths,
// note spacing, beat charts, extra space and multimeasure rests, as the mask selects) are
// carried into the measures of a target region, in this or another document or part. It runs in two passes
// around the switch of the current document: in the source document CacheMeasureItems keeps each source
// measure's items in a copy cache (after the caller cached the measure record itself); in the target
// document CopyMeasureItemsInRegion pairs target measure k with source measure k and copies the selected
// kinds of each through the protocol of measure-attached items (KivMeasOther::CopyItemsFromMeasure). The
// walk ends with the shorter region.
//
// Kinds that belong to one staff (clef changes, measure texts, staff-style assignments, chords) are taken
// from the staff at the source region's cursor slot and given to the staff at the target region's; the
// walk leaves both cursors on the regions' start slots.
#pragma once

#include <cstdint>

class KivEnigmaCache;
class KivMeas;
class KivRegion;

// The kinds of measure-attached items, bits of a mask.
enum KivMeasureItemKind : uint32_t {
  kMeasureItemSmartShapes = 0x0001,
  kMeasureItemExpressions = 0x0002,  // measure-attached and staff-list expression assignments
  kMeasureItemClefs = 0x0004,
  kMeasureItemTexts = 0x0008,
  kMeasureItemCopyableStyles = 0x0010,      // assignments of staff styles marked copyable
  kMeasureItemOtherStyles = 0x0020,         // assignments of the other staff styles
  kMeasureItemNoteExpressions = 0x0040,     // expressions attached to a note the target has
  kMeasureItemNoteExpressionsAny = 0x0080,  // expressions attached to a note, whatever the target has
  kMeasureItemChords = 0x0100,
  kMeasureItemBeatCharts = 0x0200,
  kMeasureItemWidth = 0x0400,
  kMeasureItemNoteSpacing = 0x0800,
  kMeasureItemMultimeasureRests = 0x1000,
  kMeasureItemExtraSpace = 0x2000,        // in front of the measure, then behind it
  kMeasureItemStylesInAllViews = 0x4000,  // staff-style assignments are committed in every view
};

// In the target document: sets both regions' cursors on their start slots and measures and copies the
// items of source measure k into target measure k, measure by measure, until either region ends. The cache
// is the source pass's (none when source and target are one document and part); copyFlag makes new
// definitions rather than matching existing ones. False when a copy fails to commit, or a step of an item's
// copy fails with its error pending: the items written are then taken back, every one of them; the
// definitions made for them in the target (text and shape expressions with their text blocks, enclosures,
// categories and shapes, staff lists) stay, and a later copy finds and reuses them.
bool CopyMeasureItemsInRegion(KivRegion& target, uint32_t kinds, KivRegion& source, KivEnigmaCache* cache,
                              int16_t copyFlag);
// Copies the selected kinds of the source region's cursor measure into the target measure (a loaded
// measure of the current document). False when the source measure doesn't load or a kind fails (the later
// kinds are still copied; the items written are then taken back, as above).
bool CopyMeasureItems(const KivMeas& targetMeasure, uint32_t kinds, KivRegion& source, KivRegion& target,
                      KivEnigmaCache* cache, int16_t copyFlag);
// In the source document: keeps the selected kinds of the source measure, with the frame holders of the
// region's staves, in the cache. False when a step failed (the later steps still run).
bool CacheMeasureItems(const KivMeas& sourceMeasure, uint32_t kinds, KivRegion& source,
                       KivEnigmaCache& cache);
