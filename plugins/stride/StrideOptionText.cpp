// The line that shows an option set in Stride's list.
#include <cstdio>
#include <string>

#include "library/base/KivStringResources.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "plugins/stride/StrideRecords.h"
#include "plugins/stride/StrideStrings.h"

namespace {

std::u16string Resource(uint32_t id) {
  char16_t text[1024];
  LoadStringUtf16(text, 1024, id);
  return text;
}

std::u16string Widen(const char* narrow) {
  std::u16string text;
  // The cast through unsigned char keeps a byte above 127 from being sign-extended where char is
  // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (; *narrow; ++narrow) text += static_cast<char16_t>(static_cast<unsigned char>(*narrow));
  return text;
}

std::u16string Number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return Widen(text);
}

// EVPU per unit of the document's measurement unit (1 for EVPU and unknown codes).
double UnitDivisor() {
  KivGeneralPrefs prefs;
  // Preferences that don't load count as unit 0, which falls to the default, so widths are then
  // shown in plain EVPU.
  switch (prefs.Load() ? prefs.MeasurementUnit() : 0) {
    case 2: return 288;
    case 3: return 114;
    case 4: return 6;
    case 5: return 48;
    case 6: return 24;
    default: return 1;
  }
}

// The format with its placeholders %s, %d and %g taken from `arguments` in order; "%%" is a "%".
std::u16string Substitute(const std::u16string& format, const std::vector<std::u16string>& arguments) {
  std::u16string text;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      const char16_t kind = format[i + 1];
      if (kind == u'%') {
        text += u'%';
        ++i;
        continue;
      }
      if (kind == u's' || kind == u'd' || kind == u'g') {
        // A placeholder beyond the last argument is dropped without text; a percent sign before
        // another character, or at the very end, is copied as it stands.
        if (next < arguments.size()) text += arguments[next++];
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}

}  // namespace

char16_t* NoteSpacingOptsText(const NoteSpacingOpts& options, char16_t* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return buffer;
  std::u16string links;
  auto link = [&](uint32_t id) { links += (links.empty() ? u"" : u", ") + Resource(id); };
  if (options.flags & kStrideAllMeasures) link(IDS_STRIDE_ALL_MEASURES);
  if (options.region != 0) link(IDS_STRIDE_LINK_REGION);
  if (options.flags & kStrideLinkTime) link(IDS_STRIDE_LINK_TIME);

  int32_t first = options.firstMeasure;
  int32_t last = options.lastMeasure;
  // All measures outranks a linked region, as in DocStoreNoteSpacingOptsPtr::Load. A region that
  // doesn't load leaves the set's stored measures in the line.
  if (options.flags & kStrideAllMeasures) {
    first = 1;
    last = KivDoc().LastMeasure();
  } else if (options.region != 0) {
    KivMeasNumberRegion region(static_cast<int16_t>(options.region));
    if (region.Load()) {
      first = region.FirstMeasure();
      // EndMeasure is one past the region's last measure: start 5 and end 9 show measures 5 to 8.
      last = region.EndMeasure() - 1;
    }
  }
  char16_t firstText[64];
  char16_t lastText[64];
  MeasureNumberString(static_cast<int16_t>(first), firstText, 64);
  MeasureNumberString(static_cast<int16_t>(last), lastText, 64);
  const std::u16string range = std::u16string(firstText) + u" - " + lastText;

  // A width of 144 shows as 0.5 when the divisor is 288, and a scaling of 16180 as 1.618.
  // Substitute matches arguments by position, so they must stay in the order of the resource's
  // placeholders.
  const std::u16string text =
      Substitute(Resource(IDS_STRIDE_OPTION_LINE),
                 {range, Widen(std::to_string(options.referenceDuration).c_str()),
                  Number("%g", options.referenceWidth / UnitDivisor()), Number("%g", options.scaling / 10000.0),
                  links});
  // One unit is held back for the terminator and the fill zeroes the rest: with capacity 10, at
  // most 9 units are copied.
  const std::size_t units = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy_n(text.data(), units, buffer);
  std::fill(buffer + units, buffer + capacity, u'\0');
  return buffer;
}
