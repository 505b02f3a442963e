// Typed access to a document's records: a record's bytes as the host record struct that names its fields
// (library/host), and back.
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

#include "standin/host/RecordStore.h"

namespace standin {

// A record's bytes as its struct (a damaged document may hold a record of no bytes: all zero).
template <typename T>
T FromBytes(const Bytes& bytes) {
  T value{};
  if (!bytes.empty()) std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof(T)));
  return value;
}

// The record as its struct; none when there is none. A shorter record fills the struct's first bytes.
template <typename T>
std::optional<T> ReadRecord(const RecordStore& records, uint32_t tag, const RecordKey& key,
                            int16_t part = 0) {
  static_assert(std::is_trivially_copyable_v<T>);
  const Bytes* bytes = records.Find(tag, key, part);
  if (!bytes) return std::nullopt;
  return FromBytes<T>(*bytes);
}


template <typename T>
Bytes ToBytes(const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* first = reinterpret_cast<const uint8_t*>(&value);
  return Bytes(first, first + sizeof(T));
}

template <typename T>
void WriteRecord(RecordStore& records, uint32_t tag, const RecordKey& key, const T& value) {
  records.Put(tag, key, ToBytes(value));
}

}  // namespace standin
