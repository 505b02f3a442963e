// KivVarLenStruct: an owned, zero-filled heap buffer of run-time length, the base of the library's strings
// and of every record whose host data has a variable length.
//
// T is the type the buffer is read as (void for plain bytes); it must be trivially copyable, since the buffer
// is copied and resized as bytes. Minimum is the smallest buffer a nonzero request gives: SetSize(n)
// allocates max(n, Minimum) bytes (with Minimum 0, SetSize(0) frees the buffer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T, std::size_t Minimum = 0>
class KivVarLenStruct {
  static_assert(std::is_void_v<T> || std::is_trivially_copyable_v<T>,
                "KivVarLenStruct holds its elements as bytes");

 public:
  KivVarLenStruct() = default;
  KivVarLenStruct(const KivVarLenStruct& other) { CopyFrom(other); }
  KivVarLenStruct(KivVarLenStruct&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  KivVarLenStruct& operator=(const KivVarLenStruct& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  KivVarLenStruct& operator=(KivVarLenStruct&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = other.data_;
      size_ = other.size_;
      other.data_ = nullptr;
      other.size_ = 0;
    }
    return *this;
  }
  virtual ~KivVarLenStruct() { Release(); }

  // Replaces the buffer by a zero-filled one of max(bytes, Minimum) bytes that keeps the first
  // min(old, new) bytes of the old content; a buffer that had no content is then cleared (Clear, which a
  // subclass may override). A size of 0 frees the buffer. Answers 1, or 0 (buffer unchanged) when the
  // memory cannot be had.
  virtual uint16_t SetSize(uint64_t bytes) {
    bytes = std::max<uint64_t>(bytes, Minimum);
    if (bytes == 0) {
      Release();
      return 1;
    }
    if (bytes > SIZE_MAX) return 0;
    void* block = std::calloc(static_cast<std::size_t>(bytes), 1);
    if (block == nullptr) return 0;
    const bool hadContent = data_ != nullptr && size_ != 0;
    if (hadContent) std::memcpy(block, data_, static_cast<std::size_t>(std::min(size_, bytes)));
    std::free(data_);
    data_ = static_cast<Element*>(block);
    size_ = bytes;
    if (!hadContent) Clear();
    return 1;
  }

  // Fills the whole buffer with zeros.
  virtual void Clear() {
    if (data_ != nullptr) std::memset(data_, 0, static_cast<std::size_t>(size_));
  }

  T* Data() { return data_; }
  const T* Data() const { return data_; }
  uint64_t Size() const { return size_; }
  bool IsEmpty() const { return data_ == nullptr || size_ == 0; }

 protected:
  using Element = T;

  void Release() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
  }

 private:
  void CopyFrom(const KivVarLenStruct& other) {
    Release();
    if (other.data_ == nullptr || other.size_ == 0) return;
    void* block = std::malloc(static_cast<std::size_t>(other.size_));
    if (block == nullptr) return;
    std::memcpy(block, other.data_, static_cast<std::size_t>(other.size_));
    data_ = static_cast<Element*>(block);
    size_ = other.size_;
  }

  T* data_ = nullptr;
  uint64_t size_ = 0;
};
