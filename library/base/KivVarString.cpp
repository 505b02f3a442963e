/*
 * Keeps 8-bit text in the inherited buffer. Formatted and string-table texts are built in a
 * temporary block and then handed to Set or Append, which size the buffer to the text plus its
 * terminator through the SetSize override. Both copy a source that lies in the buffer before
 * resizing it.
 */
#include "library/base/KivVarString.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "library/base/KivStringResources.h"

namespace {

constexpr int64_t kResourceTextBytes = 4096;

}  // namespace

KivVarString::KivVarString(uint32_t stringId) {
  char text[kResourceTextBytes];
  Set(LoadStringUtf8(text, kResourceTextBytes, stringId));
}

KivVarString KivVarString::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  KivVarString result = FormatV(format, arguments);
  va_end(arguments);
  return result;
}

KivVarString KivVarString::FormatV(const char* format, va_list arguments) {
  KivVarString result;
  if (format == nullptr) return result;
  // Measuring uses up a va_list, so it runs on a copy and leaves arguments fresh for the second
  // pass. Ending arguments itself stays with the caller.
  va_list measuring;
  va_copy(measuring, arguments);
  int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) length = 0;
  KivVarLenStruct<char> block;
  if (!block.SetSize(static_cast<uint64_t>(length) + 1)) return result;
  std::vsnprintf(block.Data(), static_cast<std::size_t>(length) + 1, format, arguments);
  // Set measures again up to the first zero byte, so a %c given 0 ends the stored text there.
  result.Set(block.Data());
  return result;
}

uint16_t KivVarString::SetSize(uint64_t bytes) {
  const uint16_t done = KivVarLenStruct<char>::SetSize(bytes);
  if (!IsEmpty()) Data()[Size() - 1] = '\0';
  return done;
}

char* KivVarString::Set(const char* text) {
  if (text == nullptr) {
    SetSize(0);
    return Data();
  }
  const uint64_t bytes = std::strlen(text) + 1;
  // Releasing the buffer below would destroy a source that points into it, such as Set(Text() +
  // 1).
  if (Data() != nullptr && text >= Data() && text < Data() + Size()) {
    // The text lives in this buffer: copy it out first.
    KivVarString copy;
    copy.Set(text);
    *this = std::move(copy);
    return Data();
  }
  SetSize(0);
  if (!SetSize(bytes)) return Data();
  std::memcpy(Data(), text, bytes);
  return Data();
}

char* KivVarString::Append(const char* text) {
  if (text == nullptr || *text == '\0') return Data();
  if (IsEmpty()) return Set(text);
  KivVarString tail;
  tail.Set(text);  // the text may live in this buffer
  const uint64_t used = Length();
  const uint64_t added = tail.Length();
  // Relies on the resize keeping the bytes already stored. For "ab" plus "cd" the size becomes 5,
  // and 3 bytes, terminator included, go to offset 2.
  if (!SetSize(used + added + 1)) return Data();
  std::memcpy(Data() + used, tail.Data(), added + 1);
  return Data();
}

void KivVarString::AppendResourceString(uint32_t stringId) {
  char text[kResourceTextBytes];
  Append(LoadStringUtf8(text, kResourceTextBytes, stringId));
}

const char* KivVarString::Text() const {
  return IsEmpty() ? "" : Data();
}

uint64_t KivVarString::Length() const {
  if (IsEmpty()) return 0;
  // The search stops at the buffer's size, so bytes without a terminator count in full.
  const void* end = std::memchr(Data(), '\0', static_cast<std::size_t>(Size()));
  return end == nullptr ? Size() : static_cast<uint64_t>(static_cast<const char*>(end) - Data());
}
