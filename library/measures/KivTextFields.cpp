// A text block's serialized image (serial version 1): field 1 the record, field 2 the text's units with a
// terminator. The image comes from outside the document; the text field is read within its size.
#include <algorithm>
#include <cstring>
#include <string>

#include "library/measures/KivText.h"

namespace {

constexpr int16_t kRecordField = 1;
constexpr int16_t kTextField = 2;

}  // namespace

// Two bytes per unit plus a two-byte terminator: a three-unit text takes 8. Without a buffer the
// field is the terminator alone. The clamp keeps the signed result from turning negative.
int32_t KivText::GetFieldSize(int16_t field, uint16_t) {
  if (field == kRecordField) return static_cast<int32_t>(sizeof(EDTTextBlock25_4));
  if (field != kTextField) return 0;
  if (!rawText_.HasBuffer()) return 2;
  return static_cast<int32_t>(std::min<uint64_t>(2 * rawText_.Text().size() + 2, INT32_MAX));
}

uint16_t KivText::GetField(int16_t field, uint16_t, void* buffer, uint32_t size) {
  if (buffer == nullptr) return 0;
  if (field == kRecordField) {
    GetData(buffer, size);
    return 1;
  }
  if (field != kTextField) return 0;
  const std::u16string_view text = rawText_.Text();
  // Zeroing the whole buffer supplies the terminator; a buffer smaller than GetFieldSize asks for
  // gets a cut text.
  std::memset(buffer, 0, size);
  if (!text.empty())
    std::memcpy(buffer, text.data(), std::min<uint64_t>(size, 2 * static_cast<uint64_t>(text.size())));
  return 1;
}

uint16_t KivText::PutField(int16_t field, uint16_t, const void* data, uint32_t size) {
  if (field == kRecordField) {
    if (size >= 1) PutDataBlock(data, size);
    return 1;
  }
  if (field != kTextField) return 0;
  if (size < 1) return 1;
  std::u16string text(size / 2, u'\0');
  if (data != nullptr) std::memcpy(text.data(), data, 2 * text.size());
  // The text ends at its first zero unit, and c_str() stops the scan even if the image has no
  // terminator. Seven bytes give three units; the odd byte is dropped.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  if (text.empty())
    rawText_.ClearText();
  else
    rawText_.SetText(text.c_str());
  return 1;
}

uint16_t KivText::PutFieldToCache(int16_t field, uint16_t, const void* data, uint32_t size,
                                  KivEnigmaCache& cache) {
  if (field == kRecordField) {
    if (size != 0) SetData(data, size);
    // The data has been taken over by now; a record without a usable number skips the caching and
    // still succeeds.
    if (Cmper1() == 0 || Cmper1() == kNone) return 1;
    return CacheThis(cache, 0, 1);
  }
  if (field != kTextField) return 0;
  if (size < 1) return 1;
  // The text is cached under the number in the record, so Record().rawText must be right before
  // this field is put.
  rawText_.SetCmper1(static_cast<int16_t>(Record().rawText));
  return rawText_.PutDependentToCache(data, size, cache, rawText_.UsesSerializedImage());
}

void KivText::PutDataBlock(const void* data, uint32_t size) {
  rawText_.ClearText();
  // This block keeps its own references: both numbers are saved before the record is overwritten
  // and put back after the copy. A short image leaves the remaining fields zero.
  const uint16_t rawText = Record().rawText;
  const uint16_t frame = Record().frameShape;
  Record() = EDTTextBlock25_4{};
  if (data != nullptr) std::memcpy(&Record(), data, std::min<uint32_t>(size, sizeof(EDTTextBlock25_4)));
  Record().rawText = rawText;
  Record().frameShape = frame;
  if (Record().rawTextTag != 0)
    TakeRawTextTag();
  else
    Record().rawTextTag = static_cast<uint16_t>(rawText_.Tag());
}
