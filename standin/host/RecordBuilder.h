// Documents with the records a test needs, in a few lines:
//
//   standin::Document& doc = host.NewDocument();
//   standin::Records(doc)
//       .Parts({1, 2})                                      // linked parts 1 and 2
//       .Put(Tag("SMOS"), {1, 0}, Filled(30, 0x11))         // cmper1 1, inci 0
//       .Put(Tag("GNDS"), {0, 3, 0}, Filled(36, 0x22))      // cmper1 0, cmper2 3, inci 0
//       .InPart(2)
//       .Put(Tag("YDOS"), {1, 0}, Filled(44, 0x33))         // part 2's own version of a linked record
//       .Put(Tag("SSOS"), {1, 0}, Filled(28, 0x44));        // a record of part 2's own layout
//
// A key is written as the tag's family gives it: {cmper1, inci}, {cmper1, cmper2, inci}, {cmper1} for a
// preference, {entry number, inci} for an entry detail. A tag the host doesn't know, a key of another
// length or a record of another size than the host's is a mistake of the test: std::invalid_argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "standin/host/Document.h"

namespace standin {

class RecordBuilder {
 public:
  explicit RecordBuilder(Document& document) : document_(document) {}

  RecordBuilder& Parts(std::initializer_list<int16_t> parts);
  // The Puts that follow write as this view sees the records (0: the score).
  RecordBuilder& InPart(int16_t part);
  RecordBuilder& Put(uint32_t tag, std::initializer_list<int32_t> key, Bytes bytes);
  Document& Done() { return document_; }

 private:
  Document& document_;
  int16_t part_ = 0;
};

inline RecordBuilder Records(Document& document) {
  return RecordBuilder(document);
}

// The key of a tag's record, written as the tag's family gives it (see above).
RecordKey KeyOf(uint32_t tag, std::initializer_list<int32_t> key);
// The record as the view sees it; none when there is none.
const Bytes* RecordOf(const Document& document, uint32_t tag, std::initializer_list<int32_t> key,
                      int16_t part = 0);

// `size` bytes of `value`.
Bytes Filled(std::size_t size, uint8_t value);
// The bytes with a little-endian 16-bit word put at an offset.
Bytes WithWord(Bytes bytes, std::size_t offset, uint16_t value);

}  // namespace standin
