/*
 * Builds the binary data of a shape and keeps a second record, the raw shape, in step with it.
 * ShapeData lays out a header, then the instructions, then the values; PutShape stores such data
 * and calls MatchRawShape, which derives the raw record from what is stored. Code that changes or
 * removes a shape record by another way must call MatchRawShape itself afterwards.
 */
#include "standin/host/Shapes.h"

#include <algorithm>
#include <cstring>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

constexpr std::size_t kInstructionBytes = 8;
constexpr std::size_t kValueBytes = 16;

// Limits a count to what 16 bits hold: -1 becomes 0 and 70000 becomes 65535, where a plain cast
// would give 4464.
uint16_t Count(int32_t count) {
  return static_cast<uint16_t>(std::clamp<int32_t>(count, 0, 0xFFFF));
}

}  // namespace

void MatchRawShape(RecordStore& records, int32_t shape) {
  const RecordKey key{shape, -1, 0};
  const Bytes* data = records.Find(tags::kShape, key);
  // Without a shape its raw record goes too, so none is left behind for a shape that is gone.
  if (data == nullptr) {
    records.Drop(tags::kRawShape, key);
    return;
  }
  EDTRawShape raw{};
  // Data shorter than the header can't be read as one; such a shape still gets a raw record, with
  // both counts 0.
  if (data->size() >= sizeof(EDTShape2014b)) {
    const auto header = FromBytes<EDTShape2014b>(*data);
    raw.drawing[0] = Count(header.instructionCount);
    raw.drawing[1] = Count(header.valueCount);
  }
  records.Put(tags::kRawShape, key, ToBytes(raw));
}

Bytes ShapeData(const std::vector<ShapeInstruction>& instructions, const std::vector<ShapeValue>& values,
                uint8_t header) {
  EDTShape2014b start{};
  std::fill(std::begin(start.header), std::end(start.header), header);
  start.filled = header;
  start.instructionOffset = sizeof(EDTShape2014b);
  // The values follow the last instruction directly. With 2 instructions and 3 values they start
  // 16 bytes after the header and take 48 bytes.
  start.valueOffset = static_cast<uint32_t>(sizeof(EDTShape2014b) + kInstructionBytes * instructions.size());
  start.instructionCount = static_cast<int32_t>(instructions.size());
  start.valueCount = static_cast<int32_t>(values.size());
  Bytes data = ToBytes(start);
  for (const ShapeInstruction& instruction : instructions) {
    // Two-byte fields are written low byte first, so code 0x1234 is stored as 34 12. The two zeros
    // fill the instruction up to its 8 bytes.
    const uint8_t bytes[kInstructionBytes] = {static_cast<uint8_t>(instruction.code),
                                              static_cast<uint8_t>(instruction.code >> 8),
                                              instruction.scratch,
                                              instruction.kind,
                                              static_cast<uint8_t>(instruction.operand),
                                              static_cast<uint8_t>(instruction.operand >> 8),
                                              0,
                                              0};
    data.insert(data.end(), bytes, bytes + kInstructionBytes);
  }
  for (const ShapeValue& value : values) {
    // Starting from zeros keeps the bytes that no field covers defined, so equal values give equal
    // data.
    uint8_t bytes[kValueBytes] = {};
    std::memcpy(bytes, &value.value, sizeof value.value);
    std::memcpy(bytes + 8, &value.tag, sizeof value.tag);
    std::memcpy(bytes + 12, &value.flag, sizeof value.flag);
    data.insert(data.end(), bytes, bytes + kValueBytes);
  }
  return data;
}

void PutShape(Document& document, int16_t number, const Bytes& data) {
  // The shape must be stored first, because MatchRawShape reads it back from the records.
  document.Records().Put(tags::kShape, RecordKey{number, -1, 0}, data);
  MatchRawShape(document.Records(), number);
}

}  // namespace standin
