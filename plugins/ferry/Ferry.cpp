/*
 * Translates Ferry's settings into the bit masks that tell the copy engine which kinds to handle,
 * and holds the small checks and view helpers that its commands share. LoadConfig fills config_,
 * and the two mask methods read it afresh on each call, so a changed setting counts from the next
 * call on. MeasureItemMask also compares the source's document with the current one, so a paste
 * has to ask for it while the target's document is current.
 */
#include "plugins/ferry/Ferry.h"

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/copy/KivMeasureItemsCopy.h"
#include "library/framework/KivSettingsStore.h"
#include "library/notes/KivTGFPtr.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Ferry";
constexpr char16_t kVersion[] = u"6.10";
constexpr char kAlertPrefix[] = "CKAT";

}  // namespace

// Ferry opens its own undoable edits (the paste, the clear and the relink).
Ferry::Ferry(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_FERRY_NAME, kDialogName, kVersion, 1), name_(IDS_FERRY_NAME) {}

// Defined here, where KivTGFPtr.h is included: sourceFrames_ owns its frames through unique_ptr,
// and deleting them needs the complete type.
Ferry::~Ferry() = default;

const char16_t* Ferry::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Ferry::ResetDontShowAgain() {
  KivModeless::ResetDontShowAgain();
  for (const int16_t alert : {IDS_FERRY_NO_SOURCE, IDS_FERRY_SOURCE_CHANGED, IDS_FERRY_NO_CHORDS})
    VLFX_DeleteSettings(kAlertPrefix, alert, kKivDontShowAgainSection);
}

void Ferry::LoadConfig() {
  // Zeroed first, so that the bytes after a short or absent record are 0; the count read goes to
  // the conversion along with them.
  uint8_t stored[sizeof(FerryConfig)] = {};
  const uint32_t read = ReadStoredSettings(Name(), stored, sizeof stored);
  config_ = FerryConfigFromStored(stored, read);
}

void Ferry::SaveConfig() {
  WriteStoredSettings();
}

// Tests the same twelve fields as the table in EntryDetailMask, so a new option belongs in both.
// The group's own switch, stemBeam, isn't looked at.
bool Ferry::AnyStemBeamOption() const {
  const FerryConfig& c = config_;
  return c.primaryBeamAlterations || c.secondaryBeamAlterations || c.stemAlterations || c.beamedStemAlterations ||
         c.customStems || c.beamStubDirections || c.stemReversals || c.freezeStems || c.beamExtensions ||
         c.secondaryBeamBreaks || c.primaryBeamBreaks || c.noteSizes;
}

bool Ferry::AnyNoteheadOption() const {
  const FerryConfig& c = config_;
  return c.accidentalMovers || c.crossStaff || c.dots || c.noteheads || c.ties;
}

// The time kinds (note values, tuplets) and the rest are split between the passes only when
// tuplets or rhythmic values are on. With tuplets and lyrics on, pass 0 gives the tuplet bits,
// pass 1 the lyric bits and pass -1 both. With lyrics alone, pass 0 already gives the lyric bits
// and pass 1 gives 0, so nothing is done twice.
uint64_t Ferry::EntryDetailMask(int16_t pass) const {
  const FerryConfig& c = config_;
  uint64_t mask = 0;
  if (!c.tuplets && !c.rhythmicValues) {
    if (pass == 1) return 0;
  } else if (pass != 1) {
    if (c.rhythmicValues) mask |= kEntryDetailNoteValues;
    if (c.tuplets) mask |= kEntryDetailTuplets;
    if (c.tuplets && c.singleNoteValues) mask |= kEntryDetailSingleNoteValues;
    if (pass == 0) return mask;
  }
  if (c.articulations) mask |= kEntryDetailArticulations;
  if (c.lyrics) mask |= kEntryDetailLyrics | kEntryDetailLyricSmartShapes;
  // A group switch that is off hides its options: they keep their values in the settings but add
  // no bits.
  if (c.stemBeam) {
    const struct {
      uint16_t FerryConfig::*field;
      uint64_t bits;
    } stemBeam[] = {{&FerryConfig::primaryBeamBreaks, kEntryDetailPrimaryBeamBreaks},
                    {&FerryConfig::primaryBeamAlterations, kEntryDetailPrimaryBeamAlterations},
                    {&FerryConfig::secondaryBeamAlterations, kEntryDetailSecondaryBeamAlterations},
                    {&FerryConfig::secondaryBeamBreaks, kEntryDetailSecondaryBeamBreaks},
                    {&FerryConfig::beamExtensions, kEntryDetailBeamExtensions},
                    {&FerryConfig::stemAlterations, kEntryDetailStemAlterations},
                    {&FerryConfig::beamedStemAlterations, kEntryDetailBeamedStemAlterations},
                    {&FerryConfig::customStems, kEntryDetailCustomStems},
                    {&FerryConfig::beamStubDirections, kEntryDetailBeamStubDirections},
                    {&FerryConfig::freezeStems, kEntryDetailFrozenStems},
                    {&FerryConfig::stemReversals, kEntryDetailStemReversals},
                    {&FerryConfig::noteSizes, kEntryDetailNoteSizes}};
    for (const auto& option : stemBeam)
      if (c.*option.field) mask |= option.bits;
  }
  if (c.noteheadRelated) {
    if (c.accidentalMovers) mask |= kEntryDetailAccidentals;
    if (c.crossStaff) mask |= kEntryDetailCrossStaff;
    if (c.dots) mask |= kEntryDetailDots;
    if (c.noteheads) mask |= kEntryDetailNoteheads;
    if (c.ties) {
      mask |= kEntryDetailTieStarts | kEntryDetailTieEnds;
      if (c.tieAlterationsOnly) mask |= kEntryDetailTieAlterationsOnly;
    }
  }
  if (c.positionAdjustments) mask |= kEntryDetailPositionAdjustments;
  if (c.noteSmartShapes) mask |= kEntryDetailSmartShapes;
  return mask;
}

uint32_t Ferry::MeasureItemMask(int16_t pass) const {
  const FerryConfig& c = config_;
  uint32_t mask = 0;
  if (c.measureSmartShapes) mask |= kMeasureItemSmartShapes;
  if (c.beatCharts) mask |= kMeasureItemBeatCharts;
  if (c.measureExpressions) mask |= kMeasureItemExpressions;
  if (c.clefs) mask |= kMeasureItemClefs;
  if (c.texts) mask |= kMeasureItemTexts;
  if (c.copyableStyles) mask |= kMeasureItemCopyableStyles;
  if (c.otherStyles) mask |= kMeasureItemOtherStyles;
  // This bit only qualifies the style kinds, so it is left out when neither is chosen; alone it
  // would make an otherwise empty mask look nonzero.
  if (c.stylesInAllViews && (mask & (kMeasureItemCopyableStyles | kMeasureItemOtherStyles)))
    mask |= kMeasureItemStylesInAllViews;
  // Chords are not copied between documents.
  if (c.chords && !(sourceSet_ && source_.DocumentId() != FX_GetCurrentEnigmaDocument())) mask |= kMeasureItemChords;
  if (c.noteExpressions) {
    mask |= kMeasureItemNoteExpressions;
    if (c.noteExpressionsAnyTarget || c.measureExpressions) mask |= kMeasureItemNoteExpressionsAny;
  }
  if (c.measureWidth) mask |= kMeasureItemWidth;
  if (c.spacing) mask |= kMeasureItemNoteSpacing;
  if (c.extraSpace) mask |= kMeasureItemExtraSpace;
  if (c.hiatus) mask |= kMeasureItemMultimeasureRests;
  if (pass == 1) mask &= kMeasureItemBeatCharts;
  return mask;
}

bool Ferry::ShowPendingError() {
  if (!KivException::IsPending()) return false;
  KivException::ReportPending();
  return true;
}

// The part is compared after the document switch, because the current part is then the new
// document's. Document 0 leaves the document as it is.
void Ferry::MakeViewCurrent(uint16_t document, int16_t part) {
  if (document != 0 && FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  if (FX_GetCurrentPartID() != part) FX_SetCurrentPartID(part);
}

// With layers 1 and 2 shown the count is 2 and the answer -1, as it is when none is shown; with
// layer 2 alone it is 2.
int16_t Ferry::SingleShownLayer() {
  int16_t shown = -1;
  int16_t count = 0;
  const int16_t layers = FX_GetMaxLayers();
  for (int16_t layer = 0; layer < layers; ++layer) {
    if (!FX_GetShowLayer(static_cast<uint16_t>(layer))) continue;
    ++count;
    shown = layer;
  }
  return count == 1 ? shown : -1;
}

bool Ferry::TargetFromSelection(KivRegion& target) {
  if (FX_GetCurrentEnigmaDocument() == 0) return false;
  EREGION selection{};
  if (!GetSelectedRegion(&selection)) return false;
  target.Assign(&selection);
  return true;
}

// A measure that was already too full passes as long as it grew no longer. With room for 4096,
// going from 4608 to 4608 is accepted, while going from 4096 to 4608 shows the alert and fails.
bool Ferry::FitsMeasure(const KivTGFPtr& frame, int32_t filledBefore) const {
  const int32_t filled = frame.Duration();
  if (filled <= filledBefore || filled <= frame.StaffMeasureDuration()) return true;
  ShowAlertMessageId(Window(), 0, IDS_FERRY_NO_ROOM, static_cast<int>(frame.MeasureNumber()));
  return false;
}
