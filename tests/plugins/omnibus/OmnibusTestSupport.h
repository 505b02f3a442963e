// The Omnibus tests' fixture: the parts fixture (a trio with two linked parts whose layouts differ,
// tests/fixtures/documents/omnibus.json) and a second document for the copies, the menu and the windows as
// the user reaches them, and the layout records read back; the controls of the copy windows.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/host/KivLayoutRecords.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {

using standin::DialogUser;

constexpr uint32_t kSystemTag = standin::Tag("SSOS");
constexpr uint32_t kEnductionTag = standin::Tag("PLtd");
constexpr uint16_t kResizeWindow = 21405;
constexpr int32_t kPercent = 1071;

class OmnibusTest : public PluginTest {
 protected:
  OmnibusTest() : PluginTest("omnibus", u"Miscellaneous") {}

  standin::Document& Open(const char* fixture = "documents/omnibus.json") {
    std::string error;
    standin::Document* opened = standin::OpenDocumentFile(host, Fixture(fixture), &error);
    if (!opened) Abandon(error);
    return *opened;
  }
  // The second document: the fixture's trio without the layout changes, as "Copy.musx".
  standin::Document& OpenCopy() {
    std::ifstream file(Fixture("documents/parts.json"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    const std::string path = "Trio with parts.musx";
    json.replace(json.find(path), path.size(), "Copy.musx");
    std::string error;
    standin::Document* opened = standin::OpenDocumentText(host, json, &error);
    if (!opened) Abandon(error);
    return *opened;
  }
  // The fixture as a document never saved: it has no file, and the host gives no path for it.
  standin::Document& OpenUntitled() {
    std::ifstream file(Fixture("documents/omnibus.json"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    const std::string path = "C:\\\\Scores\\\\Trio with parts.musx";
    json.replace(json.find(path), path.size(), "");
    std::string error;
    standin::Document* opened = standin::OpenDocumentText(host, json, &error);
    if (!opened) Abandon(error);
    return *opened;
  }
  // The staff sizes of a view's system, slot by slot (0: no enduction record).
  static std::vector<uint16_t> Sizes(standin::Document& doc, int16_t part, int16_t system) {
    std::vector<uint16_t> sizes;
    for (uint16_t staff : standin::StaffList(doc, static_cast<uint16_t>(system), part)) {
      auto record = standin::ReadRecord<EDTStaffEnduction>(doc.ViewRecords(part), kEnductionTag,
                                                           {system, static_cast<int16_t>(staff), 0});
      sizes.push_back(record ? record->percent : 0);
    }
    return sizes;
  }
  static EDTStaffSystemSpec2005 System(standin::Document& doc, int16_t part, int16_t system) {
    return standin::ReadRecord<EDTStaffSystemSpec2005>(doc.ViewRecords(part), kSystemTag, {system, -1, 0})
        .value_or(EDTStaffSystemSpec2005{});
  }
};

constexpr uint16_t kSystemsWindow = 21402;
constexpr uint16_t kPagesWindow = 21403;
constexpr uint16_t kAlertDialog = 20001;
constexpr uint16_t kRestoreItem = 4;  // Restore System Staff Layout
constexpr uint32_t kPageTag = standin::Tag("SPOS");
constexpr uint32_t kVerseBaselineTag = standin::Tag("vbtd");
constexpr uint32_t kGeneralPrefsTag = standin::Tag("pgfp");
enum SystemControl : int32_t {
  kSysSourceDoc = 1015,
  kSysAll = 1016,
  kSysSingle = 1017,
  kSysRangeFirst = 1019,
  kSysRangeLast = 1020,
  kSysTargetDoc = 1021,
  kSysLyrics = 1022,
  kSysTargetFirst = 1023,
  kSysSourceRange = 1024,
  kSysByName = 1031,
  kSysMatchLabel = 1034,
  kSysSourcePart = 1035,
  kSysTargetPart = 1036,
  kSysSingleNumber = 1038,
  kSysReplicate = 1083,
  kSysTimes = 1084,
  kSysMargins = 1086,
};
enum PageControl : int32_t {
  kPageSourceRange = 1038,
  kPageAll = 1039,
  kPageRange = 1041,
  kPageRangeFirst = 1042,
  kPageSingleNumber = 1043,
  kPageRangeLast = 1045,
  kPageTargetDoc = 1047,
  kPageTargetFirst = 1049,
  kPageTargetPart = 1055,
  kPageReplicate = 1056,
  kPageTimes = 1057,
  kPageMeasureLayout = 1059,
  kPageSpacing = 1060,
  kPageRests = 1061,
  kPageBaselines = 1076,
  kPageStaffStyles = 1089,
};

}  // namespace kivtest
