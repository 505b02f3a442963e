#include "library/base/KivStringResources.h"

#include <algorithm>
#include <climits>

#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarLenStruct.h"
#include "platform/windows.h"

int32_t LoadStringUtf16(char16_t* out, int32_t n, uint32_t stringId) {
  if (out == nullptr || n <= 0) return 0;
  out[0] = 0;
  // A capacity of 0 would ask for a pointer into the resource instead of a copy; n is at least 1 here.
  const int loaded = LoadStringW(KivModule::ModuleHandle(), stringId, KivWide(out), n);
  if (loaded <= 0) {
    out[0] = 0;
    return 0;
  }
  out[std::min(loaded, n - 1)] = 0;
  return std::min(loaded, n - 1);
}

char* LoadStringUtf8(char* out, int64_t n, uint32_t stringId) {
  if (out == nullptr || n <= 0) return out;
  const int32_t units = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
  KivVarLenStruct<char16_t> text;
  if (!text.SetSize(static_cast<uint64_t>(units) * 2)) {
    out[0] = '\0';
    return out;
  }
  LoadStringUtf16(text.Data(), units, stringId);
  return KivUniStringUtil::UniChar_Utf8encode(out, text.Data(), static_cast<uint64_t>(n));
}

uint16_t ParseNumberInBase(int32_t& value, const char16_t* text, uint64_t length, uint32_t base,
                           uint32_t zero, uint16_t zeroBased) {
  value = 0;
  if (text == nullptr || text[0] == 0) return 0;
  // The magnitude may reach 2^31 (for a negative value); the sign is known only at the end.
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  uint64_t weight = 1;
  bool weightBeyondLimit = false;  // the weight of the next digit exceeds kLimit
  bool negative = false;
  for (uint64_t i = length; i > 0;) {
    --i;
    uint32_t c = text[i];
    if (c >= 0xDC00 && c <= 0xDFFF) {
      if (i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF) continue;  // unpaired
      c = 0x10000 + ((static_cast<uint32_t>(text[i - 1]) - 0xD800) << 10) + (c - 0xDC00);
      --i;
    } else if (c >= 0xD800 && c <= 0xDBFF) {
      continue;  // unpaired
    }
    if (c == u'+') continue;
    if (c == u'-') {
      negative = !negative;
      continue;
    }
    if (c < zero || c - zero >= base) return 0;
    const uint64_t digit = static_cast<uint64_t>(c - zero) + (zeroBased == 0 ? 1 : 0);
    if (digit != 0) {
      // A digit that counts must keep the magnitude within 32 bits; leading zeros may follow any weight.
      if (weightBeyondLimit || digit * weight > kLimit - magnitude) return 0;
      magnitude += digit * weight;
    }
    if (!weightBeyondLimit) {
      weight *= base;  // weight <= 2^31 and base < 2^32: no 64-bit overflow
      weightBeyondLimit = weight > kLimit;
    }
  }
  if (!negative && magnitude == kLimit) return 0;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return 1;
}
