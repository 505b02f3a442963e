// The guard that keeps the library's failure test whole: every public operation of the library that writes
// several records (WritingOperations.h says how the scan finds them) has a registered failure run, is held by
// the run of a registered operation that does it as a step, or is named below with why it has no run. An
// operation added to the library without one of the three fails this test; so does an entry below whose
// operation is gone or has since got a run of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "tests/library/failures/LibraryFailures.h"
#include "tests/library/failures/WritingOperations.h"

namespace kivtest::failures {
namespace failure_coverage_test {

// Steps of a registered operation: their writes are made, and failed one by one, by the run named (where
// that run is past a point of no return, as the measure-item passes are, only its answer is held).
const std::map<std::string, std::string> kStepOf = {
    {"KivEnigmaData_Commit", "KivStaffStyle_Commit"},
    {"KivEnigmaData_Create", "KivStaffStyle_Commit_new"},
    {"KivText_CommitKept", "KivStaff_Commit"},
    {"KivText_DeleteKept", "KivStaffGroup_Commit"},
    {"KivCenterShape_DeleteKept", "KivSmartShape_Delete"},
    {"KivPageText_CommitKept", "KivPageText_Commit_new"},
    {"KivPageText_CommitInPartAndScoreKept", "KivPageText_CommitInPartAndScore"},
    {"KivSmartShape_AssignToMeasures", "KivSmartShape_Commit_toOtherMeasures"},
    {"KivSmartShape_DeleteFromMeasures", "KivSmartShape_Delete"},
    {"KivSmartShapeMeas_Commit", "KivSmartShape_Commit_toOtherMeasures"},
    {"KivSmartShapeMeas_Create", "KivSmartShape_Commit_new"},
    {"KivSmartShapeMeas_Delete", "KivSmartShape_Delete"},
    {"KivSmartShapeAssign_Create", "KivSmartShapeAssign_Commit_new"},
    {"KivScoreExpr_Create", "KivMeas_CreateNewExp"},
    {"KivScoreExpr_CopyDependentStructs", "CopyMeasureItems_every_kind"},
    {"KivRegion_CommitMeasureItem", "CopyMeasureItems_every_kind"},
    {"KivMeasOther_CopyItemsFromMeasure", "CopyMeasureItems_every_kind"},
    {"KivClefChange_CopyMeasOtherAttributes", "CopyMeasureItems_every_kind"},
    {"KivMeasOther_CleanUpMeasure", "ClearMeasureItems_every_kind"},
    {"KivEntryDetail_Commit", "CopyEntryDetails_every_kind"},
    {"KivEntryDetail_CopyDetail", "CopyEntryDetails_every_kind"},
    {"KivEntryDetail_ClearDetail", "ClearEntryDetails_every_kind"},
    {"KivEntryDetail_Delete", "ClearEntryDetails_every_kind"},
    {"KivEntryDetail_DeleteRecordsOfOtherTag", "ClearEntryDetails_every_kind"},
    {"KivEntryDetail_RelinkKept", "KivSmartShapeAssign_Relink"},
    {"KivNoteDetail_CopyNoteDetail", "CopyEntryDetails_every_kind"},
    {"KivNoteDetail_DeleteAllForEntry", "ClearEntryDetails_every_kind"},
    {"KivStaffStyleAssign_DeleteInCurrentView", "KivStaffStyleAssign_Delete_everyView"},
    {"KivRecordUndo_Undo", "KivStaff_Delete"},
    {"KivEnigmaVarArray_Create", "KivScoreExprStaffList_Commit_new"},
    {"KivStaffSystem_SetMeasureCount", "KivPage_CopyPageRangeLayout"},
    {"KivKeyNonStandard_Create", "KivKeyNonStandard_Commit_new"},
    {"KivStaffView_SetAndCommitName", "KivFileInfo_Save"},
    {"KivEntryDetail_Create", "KivNoteDetail_CommitForNote_new"},
    {"KivInstrumentUsed_CommitList", "KivStaffSystem_ApplyCachedSystems"},
};

// Operations with no run of their own, and why.
const std::map<std::string, std::string> kWithoutARun = {
    // Not writers of document records: the scan counts their calls by name.
    {"KivModeless_LoadPosition", "a window's stored position: reads the settings store, creates controls"},
    {"KivModeless_OnGo", "a window's button: runs the command, whose own failure test holds it"},
    {"KivPartSelectDlg_OnCommand", "a dialog's button: changes its list, writes nothing"},
    {"KivPlugInMenu_BuildPlugInMenu", "builds the host's menu: creates menu items, writes no record"},
    {"KivKeyFormat_Commit", "writes one record; its loop only looks for a free number"},
    {"KivLyricBaseline_Commit", "writes one record; its loop looks for the record of its lyric number"},
    {"KivRegion_WalkEntries", "walks the entries and calls back; the caller's writes are the caller's"},
    {"KivSaveSettingsDlg_AddEntry",
     "fills the dialog's list; its writes to the settings store are its OK's, held "
     "by the Save Settings dialog's refused-OK tests"},
    {"KivSaveSettingsDlg_OnInitializeWindow", "fills the dialog's controls"},
    // Past the point of no return of Insert/Delete Measures and Systems: the host's measure edit is taken,
    // what follows it is checked for its answer only (their rows' pointOfNoReturn).
    {"KivBeatChartElement_Delete", "behind Delete Measures, past its point of no return"},
    {"KivBeatChartElement_ConvertOlderChart", "behind Insert Measures, past its point of no return"},
    {"KivNoteSpacing_Commit", "behind Insert Measures, past its point of no return"},
    {"KivNoteSpacing_Delete", "behind Delete Measures, past its point of no return"},
    {"KivRegion_RestoreMeasureSpacing", "behind Insert Measures, past its point of no return"},
    {"KivFreezeSystem_DeleteRecordsOf", "behind Insert/Delete Systems, past their point of no return"},
    {"KivInstrumentUsed_PutList", "behind Insert/Delete Systems, past their point of no return"},
    {"KivSystemBaselinesMove_Apply", "behind Insert/Delete Systems, past their point of no return"},
    {"KivClefChange_Delete", "behind the measure-item passes, past Delete Measures' point of no return"},
    {"KivMeasureText_Delete", "behind the measure-item passes, past Delete Measures' point of no return"},
    {"KivMeasOther_UpdateMeasureFlags",
     "a measure's flags after a measure item's write: behind every item's row"},
    {"KivStaffOther_UpdateMeasureFlags",
     "a measure's flags after a staff item's write: behind every item's row"},
    {"KivMeasNumberSeparate_SyncMeasureFlag", "the measure's flag after a separate number's write"},
};

bool HasRun(const std::set<std::string>& runs, const std::string& operation) {
  for (const std::string& run : runs)
    if (run == operation || run.rfind(operation + "_", 0) == 0) return true;
  return false;
}

TEST(LibraryFailuresCoverage, EveryOperationThatWritesSeveralRecordsHasAFailureRunOrSaysWhyNot) {
  std::set<std::string> runs;
  for (const Operation& operation : AllOperations()) runs.insert(operation.name);
  const std::set<WritingOperation> found = ScanWritingOperations(std::string(KIV_SOURCE_DIR) + "/library");
  ASSERT_GT(found.size(), 50u) << "the scan found too little to be right";

  std::set<std::string> names;
  for (const WritingOperation& operation : found) {
    const std::string name = operation.Name();
    names.insert(name);
    const bool ran = HasRun(runs, name);
    const bool step = kStepOf.count(name) != 0;
    const bool excused = kWithoutARun.count(name) != 0;
    EXPECT_TRUE(ran || step || excused)
        << operation.className << "::" << operation.method << " (library/" << operation.file << ") writes "
        << operation.writes << (operation.inLoop ? " time(s), in a loop" : " times")
        << ": register a failure run for it (tests/library/failures/) or name it here with why it has none";
    EXPECT_FALSE(ran && (step || excused)) << name << " has a run of its own: take it off the lists";
    EXPECT_FALSE(step && excused) << name << " is on both lists";
  }
  for (const auto& [name, run] : kStepOf) {
    EXPECT_TRUE(names.count(name)) << name << " is no longer an operation that writes several records";
    EXPECT_TRUE(runs.count(run)) << name << " is held by " << run << ", which is not registered";
  }
  for (const auto& [name, why] : kWithoutARun)
    EXPECT_TRUE(names.count(name)) << name << " is no longer an operation that writes several records";
}

// The scan itself, on a class of its own making: it finds what writes twice or in a loop, and nothing else.
TEST(LibraryFailuresCoverage, TheScanFindsAnOperationThatWritesSeveralRecords) {
  const std::string dir = testing::TempDir() + "kiv-writing-scan";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/measures");
  std::ofstream(dir + "/measures/KivSample.h") << "class KivSample : public KivEnigmaData {\n public:\n"
                                                  "  uint16_t Commit() override;\n  uint16_t Purge();\n"
                                                  "  uint16_t Touch();\n  int Count() const;\n"
                                                  " private:\n  uint16_t Hidden();\n};\n";
  std::ofstream(dir + "/measures/KivSample.cpp")
      << "// KivSample::Count() { Delete(); Delete(); }\n"
         "uint16_t KivSample::Commit() {\n  if (!KivEnigmaData::Commit()) return 0;\n"
         "  return name_.CommitKept(undo_);\n}\n"
         "uint16_t KivSample::Purge() {\n  for (auto& item : items_)\n    if (!item.Delete()) return 0;\n"
         "  return 1;\n}\n"
         "uint16_t KivSample::Touch() { return FX_SaveEData(tag, &key, &data, 4, 0); }\n"
         "int KivSample::Count() const { const char* text = \"Delete( Delete(\"; return 2; }\n"
         "uint16_t KivSample::Hidden() { Delete(); return Delete(); }\n";
  std::set<std::string> names;
  for (const WritingOperation& operation : ScanWritingOperations(dir)) names.insert(operation.Name());
  EXPECT_EQ(names, (std::set<std::string>{"KivSample_Commit", "KivSample_Purge"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kivtest::failures
