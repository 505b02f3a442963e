// Every dialog and string of every module's resources (the library's included) exists in English and
// Spanish, and every text fits its control in both.
#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/rc/Translations.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/DialogFit.h"
#include "tests/support/TestModules.h"

namespace {

class Resources : public testing::TestWithParam<std::string> {};

TEST_P(Resources, AreCompleteInBothLanguagesAndFitTheirControls) {
  standin::Host host;
  standin::PluginModule* module = host.Load(kivtest::BuiltModule(GetParam()));
  ASSERT_NE(module, nullptr);
  const standin::rc::ResFile* resources = standin::win::ModuleResources(module->Handle());
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->Languages(), (std::vector<standin::rc::LangId>{0x0409, 0x0C0A}));
  EXPECT_EQ(standin::rc::MissingTranslations(*resources), std::vector<std::string>{});
  EXPECT_EQ(kivtest::TextsThatDoNotFit(*resources), std::vector<std::string>{});
  ASSERT_NE(resources->FindDialog(20001, 0x0C0A), nullptr) << "the library's question dialog";
}

INSTANTIATE_TEST_SUITE_P(BuiltModules, Resources, testing::ValuesIn(kivtest::BuiltModuleNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
