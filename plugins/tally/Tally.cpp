#include "plugins/tally/Tally.h"

#include <algorithm>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivSettingsStore.h"
#include "plugins/tally/TallyStrings.h"

namespace {

constexpr int32_t kStringUnits = 256;

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Tally";
constexpr char16_t kVersion[] = u"6.10";
constexpr char kAlertPrefix[] = "CKAT";
constexpr char kMeasContext[] = "Tally::ProcessMeas";
constexpr char kRunContext[] = "Tally::DoPlugIn";
// A region whose last measure is this or later runs to the end of the piece.
constexpr int16_t kToTheEnd = 32757;
constexpr uint16_t kYes = 6;

// A string-table entry as it stands (a format is filled in by the caller).
std::u16string StringText(uint32_t id) {
  char16_t text[kStringUnits] = {};
  LoadStringUtf16(text, kStringUnits, id);
  return text;
}

}  // namespace

Tally::Tally(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_TALLY_NAME, kDialogName, kVersion), name_(IDS_TALLY_NAME) {
  // Nothing the window does inserts or deletes measures: a message reads each box and the document's last
  // measure once (Go's check of the boxes and its reading of their values one reading).
  keepsReadings_ = 1;
}

Tally::~Tally() = default;

const char16_t* Tally::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Tally::LoadConfig() {
  config_ = TallyConfig{};
  const uint32_t read = ReadStoredSettings(Name(), &config_, sizeof config_);
  UpgradeTallyConfig(config_, read, MenuIndex());
}

void Tally::SaveConfig() {
  WriteStoredSettings();
}

void Tally::ResetDontShowAgain() {
  Kiv::ResetDontShowAgain();
  VLFX_DeleteSettings(kAlertPrefix, IDS_TALLY_NO_SELECTION, kKivDontShowAgainSection);
}

char16_t* Tally::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t) {
  if (buffer == nullptr || capacity == 0) return buffer;
  std::u16string text = savedSettingNumber_ > 0 ? std::u16string(savedSettingName_) : std::u16string(Name());
  const int16_t mode = config_.mode;
  const uint32_t room = capacity - 1;
  const auto remaining = [&] { return text.size() >= room ? 0u : static_cast<uint32_t>(room - text.size()); };
  if (savedSettingNumber_ <= 0 && mode >= kTallyCreateOrExtend && mode <= kTallyScoreToParts) {
    if (remaining() >= 3) text += u"/" + StringText(IDS_TALLY_MODE_BASE + static_cast<uint32_t>(mode));
    if (remaining() > 2) {
      const auto number = [](int32_t n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
      };
      std::u16string what;
      if (mode >= kTallyDeleteRange) {
        if (config_.regionChoice == kTallyMostRecent) what = StringText(IDS_TALLY_MOST_RECENT);
        if (config_.regionChoice == kTallyIdRange) what = number(config_.fromId) + u"-" + number(config_.toId);
      } else if (!WholeMeasureRange() && region.startMeas != 0 && region.endMeas != 0) {
        what = number(region.startMeas) + u"-" + number(region.endMeas);
      }
      // The blank only before something it introduces.
      if (!what.empty()) text += u" " + what;
    }
  }
  if (text.size() > room) text.resize(room);
  std::fill(buffer, buffer + capacity, u'\0');
  std::copy(text.begin(), text.end(), buffer);
  return buffer;
}

uint16_t Tally::PrepareMode(int16_t mode, uint16_t ask) {
  region_ = KivMeasNumberRegion(-1);
  if (mode >= kTallyCreateOrExtend && mode <= kTallyNumberRepeated && NoSelection()) {
    uint16_t answer = 0;
    bool go = false;
    if (LookUpDontShowAgainAnswer(this, &answer))
      go = answer == kYes;
    else if (ask)
      go = ShowDontShowAgainAlert(this, window_ ? window_ : hostWindow_, KivAlert::kYesNo,
                                  IDS_TALLY_NO_SELECTION) == kYes;
    if (!go) {
      action_ = kTallyNoSelection;
      return 0;
    }
  }
  switch (mode) {
    case kTallyCreate:
      action_ = kTallyNewRegion;
      return 1;
    case kTallyNumberRepeated:
      action_ = kTallyRepeatedMeasures;
      return 1;
    case kTallyDeleteRange:
    case kTallyModifyRange:
    case kTallyShiftRange:
    case kTallyScoreToParts: {
      const int16_t last = LastRegionNumber();
      lastRegion_ = last;
      if (last < 1) {
        action_ = kTallyNoRegions;
        return 0;
      }
      // The window's status only (a run reads the regions itself).
      if (mode == kTallyModifyRange && !ask) {
        // The first region the run will change, for the window to show.
        int16_t first = 0;
        if (config_.regionChoice == kTallyAllRegions) first = 1;
        if (config_.regionChoice == kTallyMostRecent) first = last;
        if (config_.regionChoice == kTallyIdRange) first = std::max<int16_t>(config_.fromId, 1);
        // The first region the document holds from that number on (a Delete Range leaves gaps).
        std::vector<int16_t> numbers;
        const bool pending = KivException::IsPending();
        if (first > 0 && RegionNumbers(first, last, numbers) && !numbers.empty()) {
          region_ = KivMeasNumberRegion(numbers.front());
          if (!region_.Load()) region_ = KivMeasNumberRegion(-1);
        }
        // Only what the window shows: the run reads the regions again and says what it couldn't.
        if (!pending && KivException::IsPending()) KivException::DiscardPending();
      }
      action_ = kTallyRangeOperation;
      return 1;
    }
    default:
      action_ = FindRegionForMode(mode, region_);
      if (action_ == kTallyReadFailed && ask)
        KivException::Raise(KivLoadEDataFailed("Tally::FindRegionForMode", KivMeasNumberRegion(1).Tag()));
      return action_ < kTallyStops ? 1 : 0;
  }
}

uint16_t Tally::DoPlugIn(EREGION*, EREGION*) {
  if (!PrepareMode(config_.mode, 1)) return 0;
  uint16_t result = 0;
  switch (action_) {
    case kTallyNewRegion:
    case kTallyExtendStart:
    case kTallyExtendEnd:
    case kTallyModify:
    case kTallyCopy:
      result = CommitRegionAction();
      break;
    case kTallyRangeOperation:
      result = ProcessRegionRange(lastRegion_);
      break;
    case kTallyRepeatedMeasures:
      result = NumberRepeatedMeasures();
      break;
    default:
      return 0;
  }
  if (result && action_ <= kTallyCopy && config_.alwaysShowLast > 0) {
    // The last n selected measures (not before the selection's first).
    const int32_t first = std::max<int32_t>(SelectionLast() - config_.alwaysShowLast + 1, SelectionFirst());
    result = ProcessAllOpenDocuments(0, 1, static_cast<int16_t>(first));
  }
  return result;
}

uint16_t Tally::CommitRegionAction() {
  const auto startAtSelection = [&] {
    region_.Record().firstMeasure = std::max<int16_t>(SelectionFirst(), 1);
    int16_t last = SelectionLast();
    if (WholeMeasureRange() && last < kToTheEnd) last = kToTheEnd;
    region_.Record().endMeasure = last < 0 ? int16_t{1} : static_cast<int16_t>(last + 1);
  };
  const bool anyPreserve = config_.preserveFonts || config_.preservePositions || config_.preserveEnclosures;
  switch (action_) {
    case kTallyNewRegion:
      ApplyConfigToRegion(region_, region_.IsLoaded(), 0);
      startAtSelection();
      break;
    case kTallyExtendStart:
      region_.Record().firstMeasure = std::max<int16_t>(SelectionFirst(), 1);
      ApplyConfigToRegion(region_, 1, 0);
      break;
    case kTallyExtendEnd: {
      const int16_t last = SelectionLast();
      region_.Record().endMeasure = last < 0 ? int16_t{1} : static_cast<int16_t>(last + 1);
      ApplyConfigToRegion(region_, 1, 0);
      break;
    }
    case kTallyModify:
      ApplyConfigToRegion(region_, 1, 0);
      break;
    case kTallyCopy:
      if (region_.IsLoaded() && anyPreserve) {
        // A new region that keeps the previous one's attributes where the preserve boxes say so.
        KivMeasNumberRegion copy(-1);
        copy.Record() = region_.Record();
        region_ = copy;
        ApplyConfigToRegion(region_, 1, 0);
      } else {
        region_ = KivMeasNumberRegion(-1);
        ApplyConfigToRegion(region_, 0, 0);
      }
      startAtSelection();
      break;
    default:
      return 0;
  }
  const bool existing = region_.IsLoaded() != 0;
  if (region_.Commit()) return MakeRoomForWorkingRegion();
  if (existing)
    KivException::Raise(KivSaveEDataFailed(kRunContext, region_.Tag()));
  else
    KivException::Raise(KivCreateEDataFailed(kRunContext, region_.Tag()));
  return 0;
}

uint16_t Tally::ProcessMeas(uint16_t, uint16_t staff, uint16_t measure, uint16_t) {
  KivMeasNumberSeparate number(static_cast<int16_t>(staff), static_cast<int16_t>(measure), -1);
  // Staff 0: the host didn't say which staff the slot holds. A number kept under it would belong to no
  // staff, and one left out would number the selection only in part: the Go stops and is taken back.
  if (staff == 0) {
    KivException::Raise(KivLoadEDataFailed(kMeasContext, number.Tag()));
    return 0;
  }
  if (!number.LoadForRegion(region_)) {
    number = KivMeasNumberSeparate(static_cast<int16_t>(staff), static_cast<int16_t>(measure), -1);
    number.Record().regionId = region_.RegionId();
  } else if ((number.Record().flags & (kSeparateNumberScore | kSeparateNumberParts)) == kSeparateNumberParts) {
    // Shown already (a Go run again): a save would only make a linked part's own copy of the score's
    // number. The measure's flag is brought in step, without a write when it is.
    return number.SyncMeasureFlag(false) ? 1 : 0;
  }
  number.Record().flags = static_cast<uint16_t>((number.Record().flags & ~kSeparateNumberScore) | kSeparateNumberParts);
  // The commit keeps the measure's flag in step and, when refused, leaves the records as they were with the
  // failing operation's error pending.
  if (number.Commit()) return 1;
  const bool created = !number.IsLoaded();
  if (created)
    KivException::Raise(KivCreateEDataFailed(kMeasContext, number.Tag()));
  else
    KivException::Raise(KivSaveEDataFailed(kMeasContext, number.Tag()));
  return 0;
}
