// What the host does for the menu commands a plug-in runs by number (FX_ExecuteMenuItem) and for a rebeam
// (FX_RebeamRegion), on the current document. The commands the stand-in knows:
//   10632          switches the document's option "show active layer only" over (on when off, off when on);
//   10633 + n      makes layer n + 1 the active layer (n from 0);
//   12106          applies note spacing to the selected measures (NoteSpacing.h);
//   16048          clears the selected music: the entries of the selection (their start inside it) go, and
//                  the second voice of an entry among them that launches one, in the active layer only while
//                  the option is on, else in every layer, with the records that hang on them
//                  (DropEntryRecords); a tie between a cleared entry and one that stays (the
//                  next or the one before in its voice, a grace note and the entry it leads to, over the
//                  barline in the first voice and in a second voice that ends a measure and starts the next:
//                  TieLinks.h) goes at the end that stays too, unless a note that stays starts it; a smart
//                  shape attached to a cleared entry goes with its links and marks; a frame left without
//                  entries goes, the others keep the host's times;
// other commands do nothing here.
//
// The option is the 16-bit field at offset 8 of the miscellaneous preferences (record 0 of "MO\3O", or of
// "MO\2O" on hosts before 0x1B400000).
#pragma once

#include <cstdint>
#include <vector>

#include "library/host/KivHostRecords.h"
#include "standin/host/Document.h"

namespace standin {

class Host;

constexpr uint32_t kToggleActiveLayerOnly = 10632;
constexpr uint32_t kFirstActiveLayerCommand = 10633;
constexpr uint32_t kClearSelection = 16048;

// The tag of the miscellaneous preferences on a host of that version.
uint32_t MiscPrefsTag(uint32_t hostVersion);
bool ShowsActiveLayerOnly(const Document& document, uint32_t hostVersion);
void SetShowActiveLayerOnly(Document& document, uint32_t hostVersion, bool on);

// Removes the records that hang on entries the host deleted: their details and smart-shape marks (every
// record keyed by an entry number), in the score, its linked parts and each view.
void DropEntryRecords(Document& document, const std::vector<uint32_t>& entries);

// Runs a command; 1 when the stand-in knows it.
uint16_t RunMenuCommand(Host& host, Document& document, uint32_t command);

// Rebeams the region's music by the beat: in each frame of the region's staves and measures (every layer)
// the entries that start inside the region break their beam (entry flag 0x800) exactly when they start on a
// beat of the measure's time signature (the first entry of a frame always does).
void RebeamRegion(Document& document, const EREGION& region);

}  // namespace standin
