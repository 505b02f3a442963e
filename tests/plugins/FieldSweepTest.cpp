// The sweep of every number field of every dialog of the plug-ins (FieldSweep.h): each dialog that has
// number fields, opened as a user opens it, with the setups that reach each field; and the dialogs that have
// none checked to have none.
#include <gtest/gtest.h>

#include <set>

#include "platform/win32_constants.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/rc/DialogTemplate.h"
#include "standin/rc/ResFile.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/plugins/FieldSweep.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace field_sweep_test {

class FieldSweepTest : public testing::TestWithParam<FieldSweep> {};

TEST_P(FieldSweepTest, EachNumberFieldRefusesByNameOrTakesWhatWasTyped) {
  const SweepFigures figures = RunFieldSweep(GetParam());
  RecordProperty("fields", figures.fields);
  RecordProperty("cases", figures.cases);
  std::cout << GetParam().name << ": " << figures.fields << " fields, " << figures.cases << " cases ("
            << figures.refused << " refused, " << figures.taken << " taken)\n";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FieldSweepTest, testing::ValuesIn(AllFieldSweeps()),
                         [](const testing::TestParamInfo<FieldSweep>& info) { return info.param.name; });

// Every dialog of every module's resources is swept, or has no edit that holds a number.
TEST(FieldSweepCoverage, EveryDialogWithEditsIsSwept) {
  std::set<std::pair<std::string, uint16_t>> swept;
  for (const FieldSweep& sweep : AllFieldSweeps()) swept.insert({sweep.module, sweep.dialog});
  for (const auto& dialog : DialogsWithoutNumberFields()) swept.insert(dialog);
  int dialogs = 0;
  for (const std::string& name : BuiltModuleNames()) {
    if (name.rfind("kivtest", 0) == 0) continue;
    standin::Host host;
    standin::PluginModule* module = host.Load(BuiltModule(name));
    ASSERT_NE(module, nullptr) << name;
    const standin::rc::ResFile* resources = standin::win::ModuleResources(module->Handle());
    ASSERT_NE(resources, nullptr) << name;
    std::set<uint16_t> seen;
    for (const standin::rc::Resource& resource : resources->Resources()) {
      if (!resource.type.isOrdinal || resource.type.ordinal != standin::rc::kDialogType || !resource.name.isOrdinal ||
          !seen.insert(resource.name.ordinal).second)
        continue;
      ++dialogs;
      standin::rc::Dialog parsed;
      ASSERT_TRUE(standin::rc::ReadDialogTemplate(resource.data, &parsed, nullptr));
      bool edits = false;
      for (const standin::rc::Control& control : parsed.controls)
        if (control.windowClass == u"Edit" || control.windowClass == u"EDIT") edits = true;
      const bool known = swept.count({name, resource.name.ordinal}) || swept.count({"", resource.name.ordinal});
      EXPECT_TRUE(known || !edits) << name << ": dialog " << resource.name.ordinal << " has edits and no sweep";
    }
  }
  std::cout << dialogs << " dialogs in the modules' resources\n";
}

}  // namespace
}  // namespace kivtest
