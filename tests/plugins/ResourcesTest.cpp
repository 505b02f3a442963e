// Every dialog and string of every module's resources (the library's included) exists in English and
// Spanish, and every text fits its control in both and holds no two blanks in a row.
#include <gtest/gtest.h>

#include "standin/host/Host.h"
#include "standin/rc/Translations.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/DialogFit.h"
#include "tests/support/TestModules.h"

namespace resources_test {

class Resources : public testing::TestWithParam<std::string> {};

// What Spanish keeps as it is: the plug-ins' names (Omnibus's submenu carries the name its folder has in
// every language, "Miscellaneous", which also keeps a second copy from loading beside it) and the host's;
// words Spanish writes as English does (the Italian terms, paper sizes, the unit); and the names of the
// expression categories the plug-ins find in a document by name, which a translation would make twice.
const std::vector<std::u16string> kKept = {u"Kiv",           u"Addendum",     u"Braid",
                                           u"Capo",          u"Contour",      u"Courier",
                                           u"Ferry",         u"Hiatus",       u"Keepsake",
                                           u"Omnibus",       u"Rafter",       u"Roster",
                                           u"Stride",        u"Tally",        u"Tether",
                                           u"Vellum",        u"Warble",       u"Finale",
                                           u"Miscellaneous", u"Crescendo",    u"Decrescendo",
                                           u"Glissando",     u"Legal",        u"Octavo",
                                           u"Folio",         u"EDU",          u"Multimeasure Rest Numbers",
                                           u"Meas Nums",     u"Page-Oriented"};

TEST_P(Resources, AreCompleteInBothLanguagesAndFitTheirControls) {
  standin::Host host;
  standin::PluginModule* module = host.Load(kivtest::BuiltModule(GetParam()));
  ASSERT_NE(module, nullptr);
  const standin::rc::ResFile* resources = standin::win::ModuleResources(module->Handle());
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->Languages(), (std::vector<standin::rc::LangId>{0x0409, 0x0C0A}));
  EXPECT_EQ(standin::rc::MissingTranslations(*resources), std::vector<std::string>{});
  EXPECT_EQ(kivtest::TextsThatDoNotFit(*resources), std::vector<std::string>{});
  EXPECT_EQ(kivtest::TextsWithDoubledBlanks(*resources), std::vector<std::string>{});
  EXPECT_EQ(standin::rc::UntranslatedStrings(*resources, 0x0C0A, kKept), std::vector<std::string>{});
  ASSERT_NE(resources->FindDialog(20001, 0x0C0A), nullptr) << "the library's question dialog";
}

INSTANTIATE_TEST_SUITE_P(BuiltModules, Resources, testing::ValuesIn(kivtest::BuiltModuleNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
