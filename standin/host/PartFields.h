// A linked part's own fields of an entry. Where a part shows an entry with another position adjustment or
// another frozen stem than the score, the host keeps a record of the part's values ("PEde", the entry's
// number and inci 0) among the part's own records (a per-view tag). Its bytes are the host's: the position
// adjustment (i16) at 0 and the frozen-stem bits (kEntryStemFrozen, kEntryStemUp; u32) at 2.
//
// A frame loaded while the part is current shows the part's fields; a frame saved while it is current
// writes them into the records of the entries that have one, and the score's entries keep their own. An
// entry without such a record is one entry for the score and every part, as everywhere else.
#pragma once

#include <cstdint>
#include <vector>

#include "library/host/KivFrameRecords.h"

namespace standin {

class Document;

// The bits of the entry's flag word that a part may hold apart from the score.
constexpr uint32_t kPartFieldFlags = kEntryStemFrozen | kEntryStemUp;

// The entries of a frame as the part shows them (nothing changes for the score, part 0).
void ShowPartFields(const Document& document, int16_t part, EXENTRY* entries, int16_t count);
// Before a frame saved in a part is stored: the part's fields of the entries that have a record of them go
// into it, and those entries take the score's fields again from the frame stored for the score.
void KeepPartFields(Document& document, int16_t part, std::vector<EXENTRY>& entries,
                    const std::vector<EXENTRY>* stored);

}  // namespace standin
