// Smart shapes as the host keeps them, and a builder for tests. A shape is a record (0x4F085378, keyed by
// its number) that the host finds through other records the plug-ins keep in step with it:
//   - a link ("xMto") in every measure the shape crosses, each measure with bit 0x2000 of its flag word at
//     offset 12; a link names the shape and, in a measure where a middle piece of the shape begins a system,
//     its centre shape (0x44034378, keyed by the shape and a number the host gives on create: a centre shape
//     created with number 0xFFFF gets the next number of its shape, from 1);
//   - for a shape attached to entries, a mark ("xEde") on its start and end entries, with bit 0x20 of each
//     entry's second flag word.
// The score and each linked part may hold their own version of a shape and of a centre shape (the tags are
// linked, RecordStore.h); the links and marks are the score's.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Document.h"

namespace standin {

// Stores a smart shape with its links, its centre shapes (by measure) and, for a shape attached to entries
// (flag bit 30 or 28), the marks on its entries. Answers the shape's number (number -1: the next free one).
// Throws std::invalid_argument for a measure the document doesn't have, or a shape attached to entries
// whose entry isn't in its staff's measure.
int16_t PutSmartShape(Document& document, const EDTSmartShape& shape,
                      const std::map<int16_t, EDTCenterShape>& centres = {}, int16_t number = -1);

// A shape's links in the score: (measure, centre-shape number), in measure order.
std::vector<std::pair<int16_t, uint16_t>> SmartShapeLinks(const Document& document, uint16_t shape);

// The shape numbers of the marks on an entry under a tag ("xEde" or "xLde"), in inci order.
std::vector<uint16_t> SmartShapeMarks(const Document& document, uint32_t entry, uint32_t tag);

}  // namespace standin
