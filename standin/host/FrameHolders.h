// Frame holders ("FGDS", one per staff and measure): the measure's clef and which layers hold a frame. The
// record the host stores holds the clef words (bytes 0-5); the layer array is the host's frames, written
// through the caller's pointer when a plug-in loads a holder. On save the host keeps its frames as they
// are: frames change only through FX_SaveTGF.
#pragma once

#include <cstdint>

#include "standin/host/Document.h"

namespace standin {

// The holder a staff's measure gets when the document makes it: the staff's first clef, no flags.
EDTGfhold2004 DefaultFrameHolder(const Document& document, uint16_t staff);
// Adds the default holder of every staff of the staff order in every measure that has none.
void EnsureFrameHolders(Document& document);

// The record as the host stores it (the pointer bytes cleared).
Bytes StoredFrameHolder(const Bytes& record);
// Copies a stored holder out to a plug-in's record: the clef words, and the frame numbers of its layers
// through the record's pointer (when it has one).
void CopyOutFrameHolder(const Document& document, const RecordKey& key, const Bytes& stored, void* data,
                        int layers);

}  // namespace standin
