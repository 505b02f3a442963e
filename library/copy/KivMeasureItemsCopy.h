// The copy engine's operations on the items attached to measures (smart-shape links, expression
// assignments, clef changes, measure texts, staff-style assignments, chords, the measures' widths, note
// spacing, beat charts, extra space and multimeasure rests, as a kind mask selects), one measure and staff
// at a time, through the protocol of measure-attached items (KivMeasOther):
//   CopyMeasureItems copies the selected kinds of the source region's cursor measure onto a target measure,
//     each item at the same elapsed time from the target region's start as it had from the source region's;
//     an equal item that the target already holds there is updated rather than added;
//   ClearMeasureItems deletes them inside a region, RelinkMeasureItems relinks them (a part follows the
//     score again);
//   CacheMeasureItems keeps a source measure's items in a copy cache, so that the copy reads them after
//     another document or part became current.
// Kinds that belong to one staff (clef changes, measure texts, staff-style assignments, chords) are taken
// from the staff at the region's cursor slot; the measure-wide kinds pass only while the cursor is on the
// region's first slot. Each kind is processed in a fixed order; a kind that fails makes the answer 0. The
// copies go on with the later kinds and then take back every item they wrote; the clear and the relink stop
// at the failing kind and take back every write before it (below).
//
// For the layout copy, CopyMeasureItemsInRegion pairs target measure k with source measure k, measure by
// measure, until either region ends.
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
  kMeasureItemStylesInAllViews = 0x4000,  // staff-style assignments are committed and deleted in every view
};

// Copies the selected kinds of the source region's cursor measure (source staff: the source cursor slot's)
// onto the target measure (a loaded measure of the current document; target staff: the target cursor
// slot's). sourceCache carries a source of another document or part (none: the current view is the
// source's). An item at position p of the source measure lands at offset + p from the target measure's
// start; an equal target item within `window` EDU of that place (exactly there for note-attached
// expressions) is updated instead of a new one made, the n-th equal source item taking the n-th equal
// target item. With create 0 only items the target holds are updated. createNew makes new definitions in
// another document rather than taking equal ones (one for each source definition, taken again by every later
// copy through the same cache). 1 when every kind succeeded; 0 when the source measure
// doesn't load (nothing copied) or a kind failed to commit (the items written are then taken back, every
// one of them: see CopyMeasureItemsInRegion).
uint16_t CopyMeasureItems(const KivMeas& targetMeasure, uint32_t kinds, KivRegion& source, KivRegion& target,
                          KivEnigmaCache* sourceCache, int32_t offset, int32_t window, uint16_t create,
                          int16_t createNew);
// Deletes the selected kinds of the measure that lie inside the region, on its cursor slot's staff, and that
// their kind keeps no other way (KeepOnClear); the measure's flag bits follow. The measure width is left as
// it is. 1 when every kind succeeded. As one: a refused write (or an error left pending on the way) answers
// 0 with the error pending, the later kinds not cleared, and every write before it taken back (the items
// deleted with what their delete took along, the measure's bits, the smart shapes with their links).
uint16_t ClearMeasureItems(const KivMeas& measure, uint32_t kinds, KivRegion& region);
// Relinks the selected kinds of the measure (smart shapes, expressions, measure texts and chords; the others
// are passed over) that lie inside the region on its cursor slot's staff, in the score (or, inCurrentView,
// in the view current). 1 when every kind succeeded. As one, as the clear: a refusal gives each relinked
// kind's records back, as the score and the linked parts stored them, and the smart shapes relinked.
uint16_t RelinkMeasureItems(const KivMeas& measure, uint32_t kinds, KivRegion& region, uint16_t inCurrentView);
// In the source document: keeps the selected kinds of the source measure, with the frame holders of the
// region's staves, in the cache (the measure record itself is the caller's to cache). 0 when a step failed
// (the later steps still run).
uint16_t CacheMeasureItems(const KivMeas& sourceMeasure, uint32_t kinds, KivRegion& source,
                           KivEnigmaCache& cache);
// In the target document: sets both regions' cursors on their start slots and measures and copies the
// items of source measure k into target measure k (offset 0, window 0, create), measure by measure, until
// either region ends. The cache is the source pass's (none when source and target are one document and
// part). 0 when a copy fails to commit, or a step of an item's copy fails with its error pending: the items
// written are then taken back, every one of them; the definitions made for them in another document (text
// and shape expressions with their text blocks, enclosures, categories and shapes, staff lists) stay.
uint16_t CopyMeasureItemsInRegion(KivRegion& target, uint32_t kinds, KivRegion& source, KivEnigmaCache* cache,
                                  int16_t createNew);
