// The records attached to a measure, and the bits of the measure record's flag words that tell the host
// which kinds a measure holds. The plug-ins keep those bits in step when they add or remove items; the host
// reads them to know where to look. A kind is keyed by the measure and an inci, or by a staff, the measure
// and an inci.
#pragma once

#include <cstdint>
#include <string>

#include "standin/host/Document.h"
#include "standin/host/RecordStore.h"

namespace standin {

struct MeasureItemKind {
  uint32_t tag;
  const char* name;
  bool perStaff;   // keyed by staff (cmper1), measure (cmper2) and inci
  uint16_t mask;   // the kind's bit; 0: the kind has none
  int flagOffset;  // the flag word that holds it: 12, 14 or 20
};

// The kind of a tag; none for a tag that is not attached to measures.
const MeasureItemKind* FindMeasureItemKind(uint32_t tag);

// Adds a record of a kind to a measure (staff 0 for a kind keyed by measure) at the next inci, and sets the
// measure's bit of the kind. Answers the inci. Throws std::invalid_argument for a tag that is not a kind, a
// staff given or missing as the kind wants, or a measure the document doesn't have.
int16_t PutMeasureItem(Document& document, uint32_t tag, uint16_t measure, const Bytes& bytes,
                       uint16_t staff = 0);

// The measures whose bits disagree with the items they hold, one line each ("measure 3: 'YDOS' items
// without bit 0x4000"; for beat charts "measure 2: beat-chart bits 1 with 'CBto' items": the low three
// bits of flag word 12 are 2 or 6 exactly when the measure has a chart); empty when every bit agrees.
std::string MeasureItemFlagDisagreements(const Document& document);

}  // namespace standin
