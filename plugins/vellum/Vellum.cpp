/*
 * Supplies the page-resizing window with its stored settings, its paper sizes, the range of pages
 * to process and the text that describes a run. LoadConfig fills config_, from which PageRange
 * works out the pages and SettingsDescription their text. Errors met while a document is read for
 * defaults or for that text are discarded, so they don't surface later as pending exceptions.
 */
#include "plugins/vellum/Vellum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/framework/KivSettingsStore.h"
#include "library/layout/KivPage.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Vellum";
constexpr char kAlertPrefix[] = "CKAT";
// An older record ends before the exact percents.
constexpr uint32_t kRecordWithoutExactPercents = 58;

// The order is fixed: preset n is entry n - 1. Sizes are in EVPU, 288 to the inch, so the first
// entry, 2448 x 3168, is 8.5 x 11 inches.
constexpr Vellum::Size kPresetSizes[Vellum::kPresets] = {
    {2448, 3168}, {2448, 4032}, {3168, 4896}, {1678, 2380}, {1994, 2834},
    {2380, 3366}, {2920, 4127}, {3366, 4761}, {1584, 2448}, {1656, 2376},
    {1944, 3024}, {2160, 2880}, {2448, 3110}, {2448, 3744}, {2592, 3456},
};

// An exact percent read from outside: a number, else the rounded one.
float ExactPercent(float exact, int16_t rounded) {
  return std::isfinite(exact) ? exact : static_cast<float>(rounded);
}

}  // namespace

Vellum::Size Vellum::PresetSize(uint16_t preset) {
  if (preset < 1 || preset > kPresets) return {0, 0};
  return kPresetSizes[preset - 1];
}

Vellum::Vellum(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_VELLUM_NAME, kDialogName, KivPlugInMenu::kVersionText),
      name_(IDS_VELLUM_NAME),
      format_(KivPageFormatPrefs::kScore) {}

Vellum::~Vellum() = default;

const char16_t* Vellum::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Vellum::ResetDontShowAgain() {
  KivModeless::ResetDontShowAgain();
  for (const int16_t id : {IDS_VELLUM_CONVERT_PERCENT, IDS_VELLUM_SYSTEM_PERCENT, IDS_VELLUM_MIXED_FACTORS})
    VLFX_DeleteSettings(kAlertPrefix, id, kKivDontShowAgainSection);
}

void Vellum::LoadConfig() {
  const uint32_t read = ReadStoredSettings(Name(), &config_, sizeof config_);
  if (read == 0) {
    config_ = VellumConfig{};
    config_.newPageSize = 1;
    config_.width = 2448;
    config_.height = 3168;
    config_.inner = 216;
    config_.top = 216;
    // The fixed size and margins above stay in force when no document is open or its first page
    // can't be loaded.
    if (FX_GetCurrentEnigmaDocument() != 0) {
      const KivPage first(1);
      if (first.IsLoaded()) {
        config_.width = first.Record().width;
        config_.height = first.Record().height;
        config_.inner = first.Record().leftMargin;
        // The page record holds the top margin with the opposite sign: -216 there is 216 in the
        // settings.
        config_.top = static_cast<int16_t>(-first.Record().topMargin);
      }
      KivException::DiscardPending();
    }
    config_.coverOffset = 384;
    config_.pagesOffset = 192;
    config_.systemsPercent = 100;
    config_.pagesPercent = 100;
    config_.systemsPercentExact = 100.0F;
    config_.pagesPercentExact = 100.0F;
    config_.pages = kVellumPagesAll;
    config_.rangeFirst = 1;
    const uint16_t last = FX_GetCurrentEnigmaDocument() != 0 ? CurrentDocPageCount() : 0;
    // A count of 0 or one beyond 16 signed bits gives 1, so the default range is never empty.
    config_.rangeLast = static_cast<int16_t>(last >= 1 && last <= INT16_MAX ? last : 1);
    KivException::DiscardPending();
  } else if (read <= kRecordWithoutExactPercents) {
    // The shorter record has only whole percents, so a stored 85 becomes an exact 85.0.
    config_.systemsPercentExact = config_.systemsPercent;
    config_.pagesPercentExact = config_.pagesPercent;
  }
  config_.systemsPercentExact = ExactPercent(config_.systemsPercentExact, config_.systemsPercent);
  config_.pagesPercentExact = ExactPercent(config_.pagesPercentExact, config_.pagesPercent);
  config_.size = sizeof config_;
}

void Vellum::SaveConfig() {
  WriteStoredSettings();
}

// A page count of 0 is treated as 1. An unknown page choice gives 1 to 0, the empty range.
Vellum::Range Vellum::PageRange(uint16_t last) const {
  const int32_t count = last == 0 ? 1 : last;
  switch (config_.pages) {
    case kVellumPagesCurrent: {
      // A page the host can't tell (65535) is no page.
      const auto current = static_cast<int16_t>(CurrentPageNumber());
      // The cast turns 65535 into -1, and the range 1 to -1 is empty; page 4 gives 4 to 4.
      return {std::max<int32_t>(current, 1), current};
    }
    case kVellumPagesAll:
    case kVellumPagesAllParts:
    case kVellumPagesAllDocuments:
      return {1, count};
    case kVellumPagesRange:
      // In a document of 12 pages, 0 to 99 becomes 1 to 12, while 20 to 30 becomes 20 to 12 and so
      // selects nothing.
      return {std::max<int32_t>(config_.rangeFirst, 1), std::min<int32_t>(count, config_.rangeLast)};
    default:
      return {1, 0};
  }
}

char16_t* Vellum::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION&, uint32_t id) {
  if (!buffer || capacity == 0) return buffer;
  GetString(buffer, capacity, id);
  buffer[capacity - 1] = 0;
  uint32_t n = 0;
  while (n < capacity && buffer[n]) ++n;
  const Range range = PageRange();
  KivException::DiscardPending();
  // The shortest addition needs three places: a space, one digit and the closing zero. With less
  // room, or no pages, the name stands alone.
  if (capacity - n < 3 || range.first <= 0 || range.last < range.first) return buffer;
  char pages[32] = {};
  if (range.first == range.last)
    std::snprintf(pages, sizeof pages, " %d", static_cast<int>(range.first));
  else
    std::snprintf(pages, sizeof pages, " %d-%d", static_cast<int>(range.first), static_cast<int>(range.last));
  // Stops one place before the end, which leaves room for the closing zero.
  for (const char* c = pages; *c && n + 1 < capacity; ++c) buffer[n++] = static_cast<char16_t>(*c);
  buffer[n] = 0;
  return buffer;
}
