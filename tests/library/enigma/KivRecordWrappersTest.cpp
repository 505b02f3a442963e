// Every record wrapper instance of the library against the record table: its tag, version word, flag, data
// size, key family and flag mask, and (for the records that reach the host) the stand-in host's own table
// of the records it keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "standin/host/RecordTags.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace {

enum class Family { kOther, kDetail, kPref, kNoKey, kEntry };

const char* Name(Family family) {
  switch (family) {
    case Family::kOther:
      return "cmper1, inci";
    case Family::kDetail:
      return "cmper1, cmper2, inci";
    case Family::kPref:
      return "cmper1";
    case Family::kNoKey:
      return "no key";
    case Family::kEntry:
      return "entry, inci";
  }
  return "?";
}

// What an instance shows of itself.
struct Described {
  uint32_t tag = 0;
  uint32_t version = 0;
  int flag = -1;  // the clear-on-reset flag, the flag-word selector or the word select; -1: none
  uint32_t size = 0;
  Family family = Family::kNoKey;
  uint32_t mask = 0;  // measure-flag, staff-flag or entry-flag mask
  bool clearedByReset = true;
};

// The key family from the key block that FillKey writes for keys 0x0102, 0x0304, 0x0506.
Family FamilyOf(const KivEnigmaKey& key, uint16_t length) {
  if (length == 4 && key.Word(0) == 0x0102 && key.Word(1) == 0x0506) return Family::kOther;
  if (length == 6 && key.Word(0) == 0x0102 && key.Word(1) == 0x0304 && key.Word(2) == 0x0506)
    return Family::kDetail;
  if (length == 2 && key.Word(0) == 0x0102) return Family::kPref;
  if (length == 0) return Family::kNoKey;
  return static_cast<Family>(-1);
}

template <typename T>
Described Describe() {
  Described d;
  if constexpr (std::is_base_of_v<KivEnigmaData, T>) {
    std::unique_ptr<T> record;
    if constexpr (std::is_default_constructible_v<T>)
      record = std::make_unique<T>();
    else
      record = std::make_unique<T>(0);  // the tag is the constructor's
    d.tag = record->Tag();
    d.version = record->Version();
    d.size = record->DataSizeRaw();
    record->SetCmper1(0x0102);
    record->SetCmper2(0x0304);
    record->SetInci(0x0506);
    KivEnigmaKey key;
    const uint16_t length = record->FillKey(key);
    d.family = FamilyOf(key, length);
    if constexpr (std::is_base_of_v<KivStaffOther, T>) {
      d.mask = record->MeasureFlagMask();
    } else if constexpr (std::is_base_of_v<KivMeasOther, T>) {
      d.flag = static_cast<int>(record->FlagWordSelector());
      d.mask = record->MeasureFlagMask();
    } else if constexpr (std::is_base_of_v<KivOther, T> || std::is_base_of_v<KivDetail, T>) {
      d.flag = record->ClearsOnReset();
    }
    std::memset(record->GetDataBuffer(), 0xFF, record->DataSizeRaw());
    record->Reset(0);
    d.clearedByReset = static_cast<const uint8_t*>(record->DataBuffer())[0] == 0;
  } else {
    T detail;
    d.tag = detail.Tag();
    d.version = detail.Version();
    d.size = detail.DataSize();
    d.flag = detail.WordSelect();
    d.mask = detail.EntryFlagMask();
    detail.SetInci(0x0506);
    KivEnigmaKey key;
    const uint16_t length = detail.FillKey(0x00020001, key);
    if (length == 6 && key.Word(0) == 1 && key.Word(1) == 2 && key.Word(2) == 0x0506)
      d.family = Family::kEntry;
  }
  return d;
}

struct Row {
  const char* instance;
  Described actual;
  uint32_t tag;
  uint32_t version;  // 0: none
  int flag;          // -1: none
  uint32_t size;
  Family family;
  uint32_t mask;
};

constexpr uint32_t kV = 0x1B400000;
constexpr Family kO = Family::kOther;
constexpr Family kD = Family::kDetail;
constexpr Family kP = Family::kPref;
constexpr Family kN = Family::kNoKey;
constexpr Family kE = Family::kEntry;

#define ROW(T, tag, version, flag, size, family, mask) \
  { #T, Describe < T>(), tag, version, flag, size, family, mask }

// Built inside the test (the records ask the host for the current document as they are made).
std::vector<Row> Rows() {
  return {
      ROW(KivNamePosBase, 0, kV, 1, 12, kO, 0),
      ROW(KivShapeExpressionBase, 0x4F03444F, kV, 1, 36, kO, 0),
      ROW(KivStaffViewBase, 0x6F747044, kV, 1, 12, kO, 0),
      ROW(KivStaffRawBase, 0x4F064953, kV, 1, 72, kO, 0),
      ROW(KivFretInstrumentInciRecord, 0x6F746649, kV, 1, 12, kO, 0),
      ROW(KivMiscPrefsBase, 0x4F034F4D, kV, 1, 36, kO, 0),
      ROW(KivArticulationDefinitionBase, 0x4F044958, kV, 1, 60, kO, 0),
      ROW(KivBackwardRepeatRecord, 0x4F024252, kV, 1, 16, kO, 0),
      ROW(KivBookmarkBase, 0x534F424B, kV, 1, 24, kO, 0),
      ROW(KivCustomLineDefinitionBase, 0x534F6C73, kV, 1, 72, kO, 0),
      ROW(KivDrumStaffBase, 0, kV, 1, 12, kO, 0),
      ROW(KivEnclosureBase, 0, kV, 1, 24, kO, 0),
      ROW(KivEndingRepeatRecord, 0x534F4553, kV, 1, 24, kO, 0),
      ROW(KivFileInfo2004Base, 0x534F4845, 0x19200000, 1, 358, kO, 0),
      ROW(KivFileInfoBase, 0x534F4845, kV, 1, 457, kO, 0),
      ROW(KivFreezeSystemBase, 0x6F74464D, kV, 1, 12, kO, 0),
      ROW(KivFretInstrumentBase, 0x4F156649, kV, 1, 252, kO, 0),
      ROW(KivInstrumentUsedBase, 0x534F4975, kV, 1, 24, kO, 0),
      ROW(KivKeyAttributesBase, 0x6F744B41, kV, 1, 12, kO, 0),
      ROW(KivKeyFormatBase, 0x6F744B46, kV, 1, 12, kO, 0),
      ROW(KivMarkingCategoryBase, 0x534F4D43, kV, 1, 296, kO, 0),
      ROW(KivMarkingCategoryRawBase, 0x4F034D43, kV, 1, 36, kO, 0),
      ROW(KivMeasNumberRegionBase, 0x534F4D4E, kV, 1, 398, kO, 0),
      ROW(KivMeasBase, 0x534F4D53, kV, 1, 30, kO, 0),
      ROW(KivArticulationMetatoolBase, 0x6F742661, kV, 1, 12, kO, 0),
      ROW(KivExpressionMetatoolBase, 0x6F742664, kV, 1, 12, kO, 0),
      ROW(KivClefMetatoolBase, 0x6F742666, kV, 1, 12, kO, 0),
      ROW(KivSmartShapeMetatoolBase, 0x6F742668, kV, 1, 12, kO, 0),
      ROW(KivKeySigMetatoolBase, 0x6F74266B, kV, 1, 12, kO, 0),
      ROW(KivStaffStyleMetatoolBase, 0x6F742673, kV, 1, 12, kO, 0),
      ROW(KivMultiStaffInstGroupBase, 0x6F744D47, kV, 1, 12, kO, 0),
      ROW(KivPageBase, 0x534F5053, kV, 1, 22, kO, 0),
      ROW(KivPageTextRecord, 0x4F027054, kV, 1, 24, kO, 0),
      ROW(KivPartPrefsBase, 0x70665047, kV, 1, 12, kO, 0),
      ROW(KivPercussionNoteDefBase, 0x534F4469, kV, 1, 20, kO, 0),
      ROW(KivRawShapeBase, 0x6F745344, kV, 1, 12, kO, 0),
      ROW(KivSmartShapeBase, 0x4F085378, kV, 1, 92, kO, 0),
      ROW(KivSmartShapeMeasSimpleBase, 0x6F744D78, 0x09000000, 1, 12, kO, 0),
      ROW(KivStaffBase, 0x534F4953, 0x12000000, 1, 136, kO, 0),
      ROW(KivStaffStyleBase, 0x534F5359, kV, 1, 296, kO, 0),
      ROW(KivStaffSystemBase, 0x534F5353, kV, 1, 28, kO, 0),
      ROW(KivTextBlockRecord, 0x4F035458, kV, 1, 30, kO, 0),
      ROW(KivTextBase, 0x534F5458, kV, 1, 30, kO, 0),
      ROW(KivTextExpressionRecord, 0x4F034454, kV, 1, 38, kO, 0),
      ROW(KivTextRepeatRecord, 0x534F5255, kV, 1, 14, kO, 0),
      ROW(KivTextRepeatDefBase, 0x534F5253, kV, 1, 16, kO, 0),
      ROW(KivTimeSigMetatoolBase, 0x6F742674, kV, 1, 12, kO, 0),
      ROW(KivTupletMetatoolBase, 0x4F032675, kV, 1, 36, kO, 0),
      ROW(KivPartVoicingBase, 0x6F745644, kV, 1, 12, kO, 0),
      ROW(KivGfholdBase, 0x53444746, kV, 0, 14, kD, 0),
      ROW(KivCenterShapeBase, 0x44034378, kV, 1, 30, kD, 0),
      ROW(KivStaffGroupBase, 0x53444E47, kV, 1, 36, kD, 0),
      ROW(KivMeasNumberSeparateBase, 0x44044D49, kV, 1, 40, kD, 0),
      ROW(KivMeasFloatBase, 0x5344464C, kV, 1, 20, kD, 0),
      ROW(KivShapeNoteAttributesRecord, 0, kV, 1, 12, kD, 0),
      ROW(KivShapeNotes2012Base, 0, kV, 1, 410, kD, 0),
      ROW(KivStaffEnductionBase, 0x64744C50, kV, 1, 10, kD, 0),
      ROW(KivBaselineBase, 0, kV, 1, 10, kD, 0),
      ROW(KivLyricFloatRecord, 0, kV, 1, 20, kD, 0),
      ROW(KivFontBase, 0x70666466, kV, -1, 6, kP, 0),
      ROW(KivAccidentalPrefsRecord, 0x70664F41, kV, -1, 12, kP, 0),
      ROW(KivAugmentationDotPrefsRecord, 0x70664F44, kV, -1, 10, kP, 0),
      ROW(KivBarlinePrefsRecord, 0x70664F42, kV, -1, 32, kP, 0),
      ROW(KivBeamPrefsRecord, 0x70664F62, kV, -1, 16, kP, 0),
      ROW(KivChordPrefsRecord, 0x70666370, kV, -1, 34, kP, 0),
      ROW(KivClefBase, 0x67626366, kV, -1, 20, kP, 0),
      ROW(KivClefPrefsRecord, 0x70664F5A, kV, -1, 18, kP, 0),
      ROW(KivDistancePrefsRecord, 0x70664450, kV, -1, 72, kP, 0),
      ROW(KivGeneralPrefsBase, 0x70666770, kV, -1, 76, kP, 0),
      ROW(KivGraceNotePrefsRecord, 0x70664F47, kV, -1, 12, kP, 0),
      ROW(KivGridGuidePrefsBase, 0x70664F67, kV, -1, 50, kP, 0),
      ROW(KivKeySignaturePrefsRecord, 0x70664F4B, kV, -1, 24, kP, 0),
      ROW(KivLayerBase, 0x70664C41, kV, -1, 4, kP, 0),
      ROW(KivLineCurvePrefsRecord, 0x70664F6C, kV, -1, 34, kP, 0),
      ROW(KivMiscDocPrefsBase, 0x70664D53, kV, -1, 106, kP, 0),
      ROW(KivMultiMeasRestPrefsBase, 0x70664F65, kV, -1, 22, kP, 0),
      ROW(KivMusicCharsPrefsRecord, 0x70666D63, kV, -1, 322, kP, 0),
      ROW(KivMusicSpacingPrefsBase, 0x70664F51, kV, -1, 38, kP, 0),
      ROW(KivNoteRestPrefsRecord, 0x70664F72, kV, -1, 90, kP, 0),
      ROW(KivPageFormatPrefsBase, 0x70664F61, kV, -1, 112, kP, 0),
      ROW(KivSmartShapePrefsBase, 0x70664F68, kV, -1, 458, kP, 0),
      ROW(KivStaffPrefsBase, 0x70664F53, kV, -1, 34, kP, 0),
      ROW(KivStemPrefsRecord, 0x70664F73, kV, -1, 1810, kP, 0),
      ROW(KivTextPrefsRecord, 0x70664F54, kV, -1, 138, kP, 0),
      ROW(KivTiePrefsBase, 0x70664F74, kV, -1, 158, kP, 0),
      ROW(KivTimeSignaturePrefsRecord, 0x70664F75, kV, -1, 28, kP, 0),
      ROW(KivTupletPrefsBase, 0x70665450, kV, -1, 38, kP, 0),
      ROW(KivAcciPrefsBase, 0x70664F41, 0, -1, 12, kN, 0),
      ROW(KivBarlinePrefsBase, 0x70664F42, 0, -1, 32, kN, 0),
      ROW(KivBeamPrefsBase, 0x70664F62, 0, -1, 16, kN, 0),
      ROW(KivChordPrefsBase, 0x70666370, 0, -1, 30, kN, 0),
      ROW(KivClefPrefsBase, 0x70664F5A, 0, -1, 18, kN, 0),
      ROW(KivDotPrefsBase, 0x70664F44, 0, -1, 10, kN, 0),
      ROW(KivGraceNotePrefsBase, 0x70664F47, 0, -1, 12, kN, 0),
      ROW(KivKeySigPrefsBase, 0x70664F4B, 0, -1, 24, kN, 0),
      ROW(KivLinesPrefsBase, 0x70664F6C, 0, -1, 34, kN, 0),
      ROW(KivMusicCharsPrefsBase, 0x70666D63, 0, -1, 6, kN, 0),
      ROW(KivNotesRestsPrefsBase, 0x70664F72, 0, -1, 94, kN, 0),
      ROW(KivStemsPrefsBase, 0x70664F73, 0, -1, 18, kN, 0),
      ROW(KivTextPrefsBase, 0x70664F54, 0, -1, 38, kN, 0),
      ROW(KivTimeSigPrefsBase, 0x70664F75, 0, -1, 52, kN, 0),
      ROW(KivClefChangeBase, 0x6F744345, kV, 0, 12, kO, 0x0),
      ROW(KivMultimeasureRestBase, 0x4F025849, kV, 0, 24, kO, 0x0),
      ROW(KivSmartShapeMeasBase, 0x6F744D78, kV, 1, 12, kO, 0x2000),
      ROW(KivBeatChartElementBase, 0x6F744243, kV, 0, 20, kO, 0x0),
      ROW(KivScoreExprBase, 0x534F4459, kV, 0, 44, kO, 0x4000),
      ROW(KivChordBase, 0x53444368, kV, 2, 30, kD, 0x8),
      ROW(KivMeasureTextBase, 0x64746D74, kV, 0, 10, kD, 0x100),
      ROW(KivStaffStyleAssignBase, 0x4F025379, kV, -1, 24, kO, 0x1000),
      ROW(KivBeamStubDirectionBase, 0x65647562, kV, 0, 10, kE, 0x80),
      ROW(KivBeamExtensionBase, 0x65645545, kV, 0, 10, kE, 0x4000),
      ROW(KivNoteAltsBase, 0x65644153, kV, 0, 10, kE, 0x400000),
      ROW(KivArticulationBase, 0x6564494D, kV, 0, 14, kE, 0x200000),
      ROW(KivCustomStemBase, 0x65645355, kV, 0, 10, kE, 0x80),
      ROW(KivEntryPartFieldDetailBase, 0x65644550, kV, 0, 10, kE, 0x0),
      ROW(KivLyricEntryInfoBase, 0x65644C45, kV, 0, 10, kE, 0x100000),
      ROW(KivSecondaryBeamBreakBase, 0x65647342, kV, 0, 10, kE, 0x400),
      ROW(KivSmartShapeAssignBase, 0x65644578, kV, 1, 10, kE, 0x20),
      ROW(KivTupletBase, 0x45035450, kV, 0, 30, kE, 0x80000),
      ROW(KivAccidentalModsBase, 0x45024168, kV, 0, 20, kE, 0x400000),
      ROW(KivCrossStaffBase, 0x65644344, kV, 0, 10, kE, 0x40),
      ROW(KivDotAltsBase, 0x6564646F, kV, 0, 10, kE, 0x1000),
      ROW(KivNoteheadModsBase, 0x4502636E, kV, 0, 20, kE, 0x400000),
      ROW(KivPercNoteCodeBase, 0x65646E43, kV, 0, 10, kE, 0x400000),
      ROW(KivTieBase, 0x45035473, kV, 0, 30, kE, 0x1000),
      ROW(KivNullDetailMask10Record, 0, kV, 0, 0, kE, 0x10),
      ROW(KivPrimaryBeamBreakBase, 0, kV, 0, 0, kE, 0x800),
      ROW(KivNullDetailMask101Record, 0, kV, 0, 0, kE, 0x101),
      ROW(KivNullDetailMask8Record, 0, kV, 0, 0, kE, 0x8),
  };
}

#undef ROW

class KivRecordWrappers : public kivtest::RecordTest {};

TEST_F(KivRecordWrappers, EveryInstanceMatchesTheRecordTable) {
  const std::vector<Row> rows = Rows();
  EXPECT_EQ(rows.size(), 129u);
  for (const Row& row : rows) {
    const Described& d = row.actual;
    SCOPED_TRACE(row.instance);
    EXPECT_EQ(d.tag, row.tag);
    if (row.version != 0) {
      EXPECT_EQ(d.version, row.version);
    }
    EXPECT_EQ(d.flag, row.flag);
    EXPECT_EQ(d.size, row.size);
    EXPECT_EQ(Name(d.family), std::string(Name(row.family)));
    EXPECT_EQ(d.mask, row.mask);
    EXPECT_EQ(d.clearedByReset, row.tag != standin::Tag("FGDS")) << "only the frame holder keeps its data";

    // The host keeps the record under the same key family and size (the emulated preferences and the
    // pseudo-preferences never reach it; tag 0 is set by the class).
    const bool emulated = row.tag == standin::Tag("PDfp") || row.tag == standin::Tag("SMfp");
    if (row.tag == 0 || emulated || row.family == Family::kNoKey) continue;
    const standin::RecordTag* host = standin::FindRecordTag(row.tag);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(standin::KeyBytes(host->family), row.family == kO ? 4 : row.family == kP ? 2 : 6);
    const standin::RecordLayout* layout = host->LayoutFor(row.version);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->size, row.size);
  }
}

TEST_F(KivRecordWrappers, SecondTagsAndNoteFlagsOfEntryDetails) {
  EXPECT_EQ(KivBeamExtensionBase().SecondTag(), 0x65644445u);
  EXPECT_EQ(KivCustomStemBase().SecondTag(), 0x6564736Cu);
  EXPECT_EQ(KivTupletBase().SecondTag(), 0u);
  EXPECT_EQ(KivCrossStaffBase().NoteFlagMask(), 0x10000000u);
  EXPECT_EQ(KivTieBase().NoteFlagMask(), 0x40000000u);
  EXPECT_EQ(KivTieBase().NoteFlagsUnmanaged(), 1);
  EXPECT_EQ(KivDotAltsBase().NoteFlagsUnmanaged(), 0);
  KivTieBase tie;
  tie.Record().bytes[0] = 7;
  std::unique_ptr<KivNoteDetail> copy(tie.Clone());
  EXPECT_EQ(static_cast<const uint8_t*>(copy->GetDataBuffer())[0], 7);
  for (uint32_t second : {0x65644445u, 0x6564736Cu}) EXPECT_NE(standin::FindRecordTag(second), nullptr);
}

}  // namespace
