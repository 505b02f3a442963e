// The texts of a measure-number region: the number it shows at a measure, that number spelled in the
// region's style between its prefix and suffix, and the region's one-line description.
#include <algorithm>
#include <cstdlib>

#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "resources/KivLibraryStrings.h"

uint16_t KivMeasNumberRegion::CalcDisplayNumber(int16_t measure) const {
  auto number = static_cast<uint16_t>(NumberOffset() - FirstMeasure() + 1 + measure);
  if (measure < FirstMeasure() || measure > EndMeasure() - 1) return number;
  for (int32_t k = FirstMeasure(); k <= measure; ++k) {
    KivMeas record(static_cast<int16_t>(k), false);
    if (!record.Load()) break;
    if (record.Record().flags14 & kMeasureNotNumbered) --number;
  }
  return number;
}

char16_t* KivMeasNumberRegion::FormatNumber(char16_t* buffer, uint32_t count, int32_t number) const {
  if (buffer == nullptr || count == 0) return buffer;
  std::fill(buffer, buffer + count, u'\0');
  const uint32_t last = count - 1;  // the units a text may take before its terminator
  const std::u16string_view prefix = Prefix();
  uint32_t length = 0;
  if (prefix.size() < count) {
    std::copy(prefix.begin(), prefix.end(), buffer);
    length = static_cast<uint32_t>(prefix.size());
  }
  // Clear what a text that doesn't fit leaves behind: "#" alone, without a suffix.
  const auto overflow = [&] {
    std::fill(buffer, buffer + count, u'\0');
    if (count > 1) buffer[0] = u'#';
    return buffer;
  };
  const uint32_t base = Record().symbolCount;
  const uint32_t first = FirstCharacter();
  uint32_t end = length;
  if (base < 2) {
    // The number isn't shown: the first character alone, one unit or a surrogate pair.
    char16_t units[2] = {static_cast<char16_t>(first), 0};
    uint32_t size = 1;
    if (first >= 0x10000 && first <= 0x10FFFF) {
      units[0] = static_cast<char16_t>(0xD800 + ((first - 0x10000) >> 10));
      units[1] = static_cast<char16_t>(0xDC00 + ((first - 0x10000) & 0x3FF));
      size = 2;
    }
    if (size < count - length) {
      std::copy(units, units + size, buffer + length);
      end = length + size;
    }
  } else {
    const bool fromZero = (StyleFlags() & kNumberRegionFromZero) != 0;
    const bool repeated = (StyleFlags() & kNumberRegionRepeatedSymbols) != 0;
    const uint64_t magnitude = number < 0 ? uint64_t{0} - static_cast<int64_t>(number) : uint64_t(number);
    // The number of symbols.
    uint64_t digits = 0;
    uint64_t v = magnitude;
    do {
      ++digits;
      if (!fromZero && v != 0 && v % base == 0) --v;
      v /= base;
      if (repeated) {
        digits += v;
        break;
      }
    } while (v != 0);
    const uint64_t total = length + digits + (number < 0 ? 1 : 0);
    if (total > last) return overflow();
    end = static_cast<uint32_t>(total);
    // The symbols from the last one back; a style without a zero symbol counts 1 .. base (the number 0 has
    // no symbol of its own there and is spelled from the unsigned -1).
    v = magnitude;
    const auto symbol = [&](uint64_t value) {
      const uint64_t index = fromZero ? value % base : static_cast<uint32_t>(value - 1) % base;
      return static_cast<char16_t>(first + index);
    };
    uint32_t position = end;
    if (repeated) {
      std::fill(buffer + length, buffer + end, symbol(v));
    } else {
      while (position > length) {
        buffer[--position] = symbol(v);
        if (!fromZero && v != 0 && v % base == 0) --v;
        v /= base;
      }
    }
    if (number < 0) buffer[length] = u'-';
  }
  // The suffix as far as it fits before the terminator.
  const std::u16string_view suffix = Suffix();
  if (end < last) {
    const auto taken = std::min<std::size_t>(suffix.size(), last - end);
    std::copy(suffix.begin(), suffix.begin() + static_cast<std::ptrdiff_t>(taken), buffer + end);
  }
  return buffer;
}

char16_t* KivMeasNumberRegion::Describe(char16_t* buffer, uint32_t count) const {
  if (buffer == nullptr || count == 0) return buffer;
  char16_t shown[2][kNumberTextUnits];
  FormatNumber(shown[0], kNumberTextUnits, static_cast<int16_t>(CalcDisplayNumber(FirstMeasure())));
  FormatNumber(shown[1], kNumberTextUnits,
               static_cast<int16_t>(CalcDisplayNumber(static_cast<int16_t>(EndMeasure() - 1))));
  char narrow[2][kNumberTextUnits * 4];
  for (int i = 0; i < 2; ++i) KivUniStringUtil::UniChar_Utf8encode(narrow[i], shown[i], sizeof narrow[i]);
  const KivVarString number = Cmper1() == 0xFFFF ? KivVarString(IDS_KIV_REGION_NEW)
                                             : KivVarString::Format("%d", int{Cmper1()});
  const KivVarStringUtf16 text(IDS_KIV_REGION_DESCRIPTION, number.Text(), int{FirstMeasure()},
                               EndMeasure() - 1, narrow[0], narrow[1]);
  std::fill(buffer, buffer + count, u'\0');
  const uint64_t taken = std::min<uint64_t>(text.Length(), count - 1);
  std::copy(text.Text(), text.Text() + taken, buffer);
  return buffer;
}
