// Every record wrapper instance of the library against the stand-in host's own table of the records it
// keeps (standin/host/RecordTags.cpp): the host must know each wrapper's tag under the wrapper's key family,
// with a layout for the wrapper's version word of the wrapper's size. Neither table is restated here: a
// wrapper describes itself, and the host's table is written apart from the library's.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "library/base/KivEmulatedPrefs.h"
#include "library/enigma/KivMiscPrefs.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivTag.h"
#include "library/measures/KivStaffDependents.h"
#include "library/measures/KivTextRepeatDef.h"
#include "library/notes/KivPercussionNoteDef.h"
#include "standin/host/RecordTags.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_record_wrappers_test {

// The key family that FillKey writes for keys 0x0102, 0x0304, 0x0506 (an entry detail: entry 0x00020001);
// none for a wrapper without a key block.
enum class Family { kOther, kDetail, kPref, kEntry, kNoKey, kUnknown };

const char* Name(Family family) {
  switch (family) {
    case Family::kOther:
      return "cmper1, inci";
    case Family::kDetail:
      return "cmper1, cmper2, inci";
    case Family::kPref:
      return "cmper1";
    case Family::kEntry:
      return "entry, inci";
    case Family::kNoKey:
      return "no key";
    case Family::kUnknown:
      break;
  }
  return "?";
}

Family FamilyOf(const KivEnigmaKey& key, uint16_t length) {
  if (length == 4 && key.Word(0) == 0x0102 && key.Word(1) == 0x0506) return Family::kOther;
  if (length == 6 && key.Word(0) == 0x0102 && key.Word(1) == 0x0304 && key.Word(2) == 0x0506)
    return Family::kDetail;
  if (length == 2 && key.Word(0) == 0x0102) return Family::kPref;
  if (length == 0) return Family::kNoKey;
  return Family::kUnknown;
}

Family FamilyOf(standin::KeyFamily family) {
  switch (family) {
    case standin::KeyFamily::kOther:
      return Family::kOther;
    case standin::KeyFamily::kDetail:
      return Family::kDetail;
    case standin::KeyFamily::kPref:
      return Family::kPref;
    case standin::KeyFamily::kEntry:
      return Family::kEntry;
    case standin::KeyFamily::kStaffPosition:
      break;
  }
  return Family::kUnknown;
}

// What an instance shows of itself.
struct Described {
  std::string instance;
  uint32_t tag = 0;
  uint32_t secondTag = 0;  // an entry detail's tag for entries whose stem is not up
  uint32_t version = 0;
  uint32_t size = 0;
  Family family = Family::kUnknown;
  bool pseudo = false;  // a pseudo-preference: no record of its own reaches the host
  bool clearedByReset = true;
};

template <typename T>
Described Describe(const char* instance) {
  Described d;
  d.instance = instance;
  KivEnigmaKey key;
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
    d.family = FamilyOf(key, record->FillKey(key));
    d.pseudo = d.family == Family::kNoKey;
    std::memset(record->GetDataBuffer(), 0xFF, record->DataSizeRaw());
    record->Reset(0);
    d.clearedByReset = static_cast<const uint8_t*>(record->DataBuffer())[0] == 0;
  } else {
    T detail;
    d.tag = detail.Tag();
    d.secondTag = detail.SecondTag();
    d.version = detail.Version();
    d.size = detail.DataSize();
    detail.SetInci(0x0506);
    const uint16_t length = detail.FillKey(0x00020001, key);
    if (length == 6 && key.Word(0) == 1 && key.Word(1) == 2 && key.Word(2) == 0x0506)
      d.family = Family::kEntry;
  }
  return d;
}

#define ROW(T) Describe<T>(#T)

// Built inside the test (the records ask the host for the current document as they are made).
std::vector<Described> Instances() {
  return {
      ROW(KivNamePosBase),
      ROW(KivShapeExpressionBase),
      ROW(KivStaffViewBase),
      ROW(KivStaffRawBase),
      ROW(KivFretInstrumentInciRecord),
      ROW(KivMiscPrefsBase),
      ROW(KivArticulationDefinitionBase),
      ROW(KivBackwardRepeatRecord),
      ROW(KivBookmarkBase),
      ROW(KivCustomLineDefinitionBase),
      ROW(KivDrumStaffBase),
      ROW(KivEnclosureBase),
      ROW(KivEndingRepeatRecord),
      ROW(KivFileInfo2004Base),
      ROW(KivFileInfoBase),
      ROW(KivFreezeSystemBase),
      ROW(KivFretInstrumentBase),
      ROW(KivInstrumentUsedBase),
      ROW(KivKeyAttributesBase),
      ROW(KivKeyFormatBase),
      ROW(KivMarkingCategoryBase),
      ROW(KivMarkingCategoryRawBase),
      ROW(KivMeasNumberRegionBase),
      ROW(KivMeasBase),
      ROW(KivArticulationMetatoolBase),
      ROW(KivExpressionMetatoolBase),
      ROW(KivClefMetatoolBase),
      ROW(KivSmartShapeMetatoolBase),
      ROW(KivKeySigMetatoolBase),
      ROW(KivStaffStyleMetatoolBase),
      ROW(KivMultiStaffInstGroupBase),
      ROW(KivPageBase),
      ROW(KivPartPrefsBase),
      ROW(KivPercussionNoteDefBase),
      ROW(KivRawShapeBase),
      ROW(KivSmartShapeBase),
      ROW(KivSmartShapeMeasSimpleBase),
      ROW(KivStaffBase),
      ROW(KivStaffStyleBase),
      ROW(KivStaffSystemBase),
      ROW(KivPageTextBase),
      ROW(KivTextBlockRecord),
      ROW(KivTextBase),
      ROW(KivTextRepeatRecord),
      ROW(KivTextRepeatDefBase),
      ROW(KivTimeSigMetatoolBase),
      ROW(KivTupletMetatoolBase),
      ROW(KivPartVoicingBase),
      ROW(KivGfholdBase),
      ROW(KivCenterShapeBase),
      ROW(KivStaffGroupBase),
      ROW(KivMeasNumberSeparateBase),
      ROW(KivMeasFloatBase),
      ROW(KivShapeNoteAttributesRecord),
      ROW(KivShapeNotes2012Base),
      ROW(KivStaffEnductionBase),
      ROW(KivBaselineBase),
      ROW(KivLyricFloatRecord),
      ROW(KivFontBase),
      ROW(KivAccidentalPrefsRecord),
      ROW(KivAugmentationDotPrefsRecord),
      ROW(KivBarlinePrefsRecord),
      ROW(KivBeamPrefsRecord),
      ROW(KivChordPrefsRecord),
      ROW(KivClefBase),
      ROW(KivClefPrefsRecord),
      ROW(KivDistancePrefsRecord),
      ROW(KivGeneralPrefsBase),
      ROW(KivGraceNotePrefsRecord),
      ROW(KivGridGuidePrefsBase),
      ROW(KivKeySignaturePrefsRecord),
      ROW(KivLayerBase),
      ROW(KivLineCurvePrefsRecord),
      ROW(KivMiscDocPrefsBase),
      ROW(KivMultiMeasRestPrefsBase),
      ROW(KivMusicCharsPrefsRecord),
      ROW(KivMusicSpacingPrefsBase),
      ROW(KivNoteRestPrefsRecord),
      ROW(KivPageFormatPrefsBase),
      ROW(KivSmartShapePrefsBase),
      ROW(KivStaffPrefsBase),
      ROW(KivStemPrefsRecord),
      ROW(KivTextPrefsRecord),
      ROW(KivTiePrefsBase),
      ROW(KivTimeSignaturePrefsRecord),
      ROW(KivTupletPrefsBase),
      ROW(KivAcciPrefsBase),
      ROW(KivBarlinePrefsBase),
      ROW(KivBeamPrefsBase),
      ROW(KivChordPrefsBase),
      ROW(KivClefPrefsBase),
      ROW(KivDotPrefsBase),
      ROW(KivGraceNotePrefsBase),
      ROW(KivKeySigPrefsBase),
      ROW(KivLinesPrefsBase),
      ROW(KivMusicCharsPrefsBase),
      ROW(KivNotesRestsPrefsBase),
      ROW(KivStemsPrefsBase),
      ROW(KivTextPrefsBase),
      ROW(KivTimeSigPrefsBase),
      ROW(KivClefChangeBase),
      ROW(KivMultimeasureRestBase),
      ROW(KivSmartShapeMeasBase),
      ROW(KivBeatChartElementBase),
      ROW(KivScoreExprBase),
      ROW(KivChordBase),
      ROW(KivMeasureTextBase),
      ROW(KivStaffStyleAssignBase),
      ROW(KivBeamStubDirectionBase),
      ROW(KivBeamExtensionBase),
      ROW(KivNoteAltsBase),
      ROW(KivArticulationBase),
      ROW(KivCustomStemBase),
      ROW(KivEntryPartFieldDetailBase),
      ROW(KivLyricEntryInfoBase),
      ROW(KivSecondaryBeamBreakBase),
      ROW(KivBeamAltBase),
      ROW(KivStemAltBase),
      ROW(KivLyricAssignBase),
      ROW(KivSmartShapeAssignBase),
      ROW(KivTupletBase),
      ROW(KivAccidentalModsBase),
      ROW(KivCrossStaffBase),
      ROW(KivDotAltsBase),
      ROW(KivNoteheadModsBase),
      ROW(KivPercNoteCodeBase),
      ROW(KivTieBase),
      ROW(KivNullDetailMask10Record),
      ROW(KivPrimaryBeamBreakBase),
      ROW(KivNullDetailMask101Record),
      ROW(KivNullDetailMask8Record),
  };
}

#undef ROW

// The instances that the wrapper headers declare ("using Name = ...").
std::set<std::string> DeclaredInstances() {
  std::set<std::string> names;
  const std::regex declaration(R"(^using (Kiv\w+) =)");
  for (const char* header :
       {"library/enigma/KivRecordWrappers.h", "library/measures/KivMeasureRecordWrappers.h",
        "library/layout/KivLayoutRecordWrappers.h", "library/notes/KivEntryRecordWrappers.h",
        "library/regions/KivRegionRecordWrappers.h", "library/shapes/KivShapeRecordWrappers.h",
        "library/expressions/KivExpressionRecordWrappers.h"}) {
    std::ifstream in(std::string(KIV_SOURCE_DIR) + "/" + header);
    EXPECT_TRUE(in.good()) << header;
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_search(line, match, declaration)) names.insert(match[1]);
  }
  return names;
}

// The host keeps a tag under this family and has a layout of this size for this version word.
void ExpectHostKeeps(uint32_t tag, Family family, uint32_t version, uint32_t size) {
  const standin::RecordTag* host = standin::FindRecordTag(tag);
  ASSERT_NE(host, nullptr) << standin::TagText(tag) << " is not a record of the host";
  EXPECT_EQ(Name(FamilyOf(host->family)), std::string(Name(family))) << standin::TagText(tag);
  const standin::RecordLayout* layout = host->LayoutFor(version);
  ASSERT_NE(layout, nullptr) << standin::TagText(tag) << " under version word " << std::hex << version;
  EXPECT_EQ(layout->size, size) << standin::TagText(tag);
}

class KivRecordWrappers : public kivtest::RecordTest {};

TEST_F(KivRecordWrappers, EveryInstanceIsARecordOfTheHostUnderItsKeyAndSize) {
  const std::vector<Described> instances = Instances();
  std::set<std::string> listed;
  for (const Described& d : instances) {
    SCOPED_TRACE(d.instance);
    listed.insert(d.instance);
    EXPECT_NE(d.family, Family::kUnknown);
    EXPECT_EQ(d.clearedByReset, d.tag != KivTag("FGDS")) << "only the frame holder keeps its data";
    if (d.tag == 0) continue;  // the class sets its tag at run time
    if (d.pseudo) {
      // Under the tag of its main host record, a preference of the host.
      const standin::RecordTag* host = standin::FindRecordTag(d.tag);
      ASSERT_NE(host, nullptr);
      EXPECT_EQ(host->family, standin::KeyFamily::kPref);
      continue;
    }
    if (KivIsEmulatedPrefTag(d.tag)) {
      // Built by the library from small source records: the host keeps none of its own.
      EXPECT_EQ(standin::FindRecordTag(d.tag), nullptr);
      continue;
    }
    ExpectHostKeeps(d.tag, d.family, d.version, d.size);
    if (d.secondTag != 0) ExpectHostKeeps(d.secondTag, d.family, d.version, d.size);
  }
  EXPECT_EQ(listed, DeclaredInstances()) << "every instance of the wrapper headers is listed here, once";
}

TEST_F(KivRecordWrappers, NoteDetailsCarryTheNotesOwnFlagBits) {
  EXPECT_EQ(KivCrossStaffBase().NoteFlagMask(), kNoteCrossStaff);
  EXPECT_EQ(KivTieBase().NoteFlagMask(), kNoteTieStart);
  EXPECT_EQ(KivTieBase().NoteFlagsUnmanaged(), 1);
  EXPECT_EQ(KivDotAltsBase().NoteFlagsUnmanaged(), 0);
  KivTieBase tie;
  tie.Record().noteId = 7;
  std::unique_ptr<KivNoteDetail> copy(tie.Clone());
  EXPECT_EQ(static_cast<const uint8_t*>(copy->GetDataBuffer())[0], 7);
}

// The classes named after the records they hold, built as their classes build them (the tag of an instance
// without one set by the class): each is a record of the host under its key and size.
TEST_F(KivRecordWrappers, TheNamedRecordsAreRecordsOfTheHost) {
  const Described named[] = {
      Describe<KivNamePos>("KivNamePos"),
      Describe<KivDrumStaff>("KivDrumStaff"),
      Describe<KivFretInstrument>("KivFretInstrument"),
      Describe<KivStaffRaw>("KivStaffRaw"),
      Describe<KivMiscPrefs>("KivMiscPrefs"),
      Describe<KivPercussionNoteDef>("KivPercussionNoteDef"),
      Describe<KivTextRepeatDef>("KivTextRepeatDef"),
      Describe<KivShapeNoteDoubleWhole>("KivShapeNoteDoubleWhole"),
  };
  for (const Described& d : named) {
    SCOPED_TRACE(d.instance);
    ExpectHostKeeps(d.tag, d.family, d.version, d.size);
  }
  EXPECT_EQ(KivNamePos(1, KivNamePos::kAbbreviatedTag).Tag(), KivTag("snto"));
  EXPECT_EQ((std::vector<int16_t>{KivShapeNoteDoubleWhole(3).Cmper2(), KivShapeNoteWhole(3).Cmper2(),
                                  KivShapeNoteHalf(3).Cmper2(), KivShapeNoteQuarter(3).Cmper2()}),
            (std::vector<int16_t>{0, 1, 2, 3}));
}

}  // namespace
