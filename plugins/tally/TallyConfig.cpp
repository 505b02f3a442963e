/*
 * Brings a settings record of any stored length up to the current layout, in place. Size tests
 * decide which fields the record lacks, so a short one passes through several steps. With nothing
 * stored, the defaults are set first and then take the same path.
 */
#include "plugins/tally/TallyConfig.h"

#include <cstring>

#include "library/base/KivUniStringUtil.h"

namespace {

constexpr std::size_t kShowLastOffset = offsetof(TallyConfig, alwaysShowLast);
constexpr std::size_t kRegionChoiceOffset = offsetof(TallyConfig, regionChoice);
constexpr std::size_t kPrefixOffset = offsetof(TallyConfig, prefix);

int16_t ModeOfMenuIndex(uint16_t menuIndex) {
  switch (menuIndex) {
    case 1:
      return kTallyCreate;
    case 2:
      return kTallyCopyPrevious;
    case 3:
      return kTallyDeleteRange;
    default:
      return kTallyCreateOrExtend;
  }
}

}  // namespace

void UpgradeTallyConfig(TallyConfig& config, uint32_t size, uint16_t menuIndex) {
  auto* bytes = reinterpret_cast<unsigned char*>(&config);
  if (size > sizeof config) size = sizeof config;
  if (size == 0) {
    config = TallyConfig{};
    config.fontSize = 16;
    config.firstNumber = 1;
    config.topStaff = 1;
    config.y = 36;
    config.showEvery = 1;
    config.beginningWith = 1;
  }
  // The defaults come through here too, since they leave the justification at 0; this is where
  // they get centre.
  if (config.justification == 0) {
    config.justification = kTallyMeasureCenter;
    for (int16_t& reserved : config.reserved22) reserved = 1;
    config.extendRegardless = 0;
    config.hideFirstNumber = 0;
  }
  // Must come before the texts are converted below: a 42-byte record reaches into oldPrefix, which
  // starts at byte 36, and its last six bytes would otherwise become a prefix.
  if (size <= kTallyRecordWithoutTexts) std::memset(bytes + kShowLastOffset, 0, kRegionChoiceOffset - kShowLastOffset);
  // A stored mode outside the eight is taken as none.
  const bool storedMode = size > kTallyRecordWithoutMode && config.mode >= kTallyCreateOrExtend &&
                          config.mode <= kTallyScoreToParts;
  // The mode starts at byte 104, so a 104-byte record ends just before it, while a 120-byte one
  // keeps its valid mode.
  if (!storedMode) config.mode = ModeOfMenuIndex(menuIndex);
  if (size <= kTallyRecordWithoutMode) config.numberWhenMoreThan = 2;
  if (size <= kTallyRecordWithNarrowTexts) {
    config.preserveFonts = config.preservePositions = config.preserveEnclosures = 1;
    std::memset(bytes + kPrefixOffset, 0, sizeof config - kPrefixOffset);
    CopyAnsiFieldToUtf16(config.prefix, TallyConfig::kTextUnits, config.oldPrefix, TallyConfig::kOldPrefixBytes);
    CopyAnsiFieldToUtf16(config.suffix, TallyConfig::kTextUnits, config.oldSuffix, TallyConfig::kOldSuffixBytes);
  }
  // The texts end within their fields, whatever was stored.
  config.prefix[TallyConfig::kTextUnits - 1] = 0;
  config.suffix[TallyConfig::kTextUnits - 1] = 0;
}
