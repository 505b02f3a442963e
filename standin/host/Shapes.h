// Shapes as the host keeps them: a shape's data ("DSOS", EDTShape2014b and its arrays) and beside it its raw
// shape ("DSto"), whose first two words are the shape's instruction and value counts (both 0: the shape
// draws nothing). The host writes the raw shape whenever the shape is written and removes it with the shape;
// the builders make shapes for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/host/Document.h"
#include "standin/host/RecordStore.h"

namespace standin {

// Brings the raw shape of a shape number in line with the shape's data (none: no raw shape either).
void MatchRawShape(RecordStore& records, int32_t shape);

// One drawing instruction of a shape (8 bytes: u16 code, byte 2 not compared, byte 3, u16 at 4, u16 at 6)
// and one value (16 bytes: f64, u32, u16 flag, 2 bytes).
struct ShapeInstruction {
  uint16_t code = 0;
  uint8_t scratch = 0;
  uint8_t kind = 0;
  uint16_t operand = 0;
};
struct ShapeValue {
  double value = 0;
  uint32_t tag = 0;
  uint16_t flag = 0;
};
// A shape's data: the header (its compared bytes filled with `header`) and the two arrays.
Bytes ShapeData(const std::vector<ShapeInstruction>& instructions, const std::vector<ShapeValue>& values,
                uint8_t header = 0);
// Stores a shape and its raw shape under a number.
void PutShape(Document& document, int16_t number, const Bytes& data);

}  // namespace standin
