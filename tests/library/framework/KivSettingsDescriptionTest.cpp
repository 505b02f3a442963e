// The undo text of a run: the plug-in's text and the host's number texts of the region's first and last
// measures, as far as the buffer has room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/framework/Kiv.h"
#include "standin/host/Host.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/support/TestModules.h"

namespace kiv_settings_description_test {

// Checks how the undo text is put together from a plug-in's name and a range of measures. Named
// supplies a fixed name of six units and Measures the range; the test passes both to
// SettingsDescription with buffers of differing size. Plain measure numbers come first, then a
// number region that is stored, read back and rewritten with a longer prefix.
class Named : public Kiv {
 public:
  Named() : Kiv(nullptr, 21600, 0) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Tether"; }
};

// The bounds pass through unchecked, which the cases with measures 0 and 20 rely on in a score of
// 16.
EREGION Measures(uint16_t first, uint16_t last) {
  return EREGION{0, 1, first, 0, 0, 1, last, 0x7FFFFFFF};
}

TEST(SettingsDescription, NamesTheFirstAndLastMeasuresAsFarAsThereIsRoom) {
  standin::Host host;
  standin::Document& doc = standin::Score().Measures(16).Build(host);
  struct Case {
    const char* what;
    uint16_t first, last;
    uint32_t capacity;
    std::u16string text;
  };
  // The closing zero takes a unit of the capacity. With 10, "Tether" leaves three free units and "
  // 12" fits; with 9 it leaves two and nothing is added. The space belongs to the first number and
  // the hyphen to the last, hence "Tether-3" when measure 0 has no text.
  const Case cases[] = {
      {"a selection of measures 12 to 15", 12, 15, 256, u"Tether 12-15"},
      {"inside one measure", 12, 12, 256, u"Tether 12"},
      {"fewer than three free units", 12, 15, 9, u"Tether"},
      {"room for the first measure only", 12, 15, 10, u"Tether 12"},
      {"fewer than three units left for the last measure", 12, 15, 12, u"Tether 12"},
      {"just room for the last measure", 12, 15, 13, u"Tether 12-15"},
      {"a last measure the document lacks", 12, 20, 256, u"Tether 12"},
      {"a first measure the document lacks", 0, 3, 256, u"Tether-3"},
  };
  Named plugin;
  for (const Case& c : cases) {
    // Filled with x, so the text compared ends where the call itself wrote a zero.
    std::vector<char16_t> buffer(c.capacity, u'x');
    plugin.SettingsDescription(buffer.data(), c.capacity, Measures(c.first, c.last), 0);
    EXPECT_EQ(std::u16string(buffer.data()), c.text) << c.what;
  }

  // Measures 10 to 16 are shown as "[m10]" to "[m16]".
  standin::PutNumberRegion(doc, 1, 10, 17, 9, standin::NumberStyle::Plain(), u"[m", u"]");
  auto region = *standin::ReadRecord<EDTMeasNumberRegion25_4>(doc.Records(), standin::tags::kNumberRegion,
                                                              standin::RecordKey{1, -1, 0});
  char16_t buffer[256] = {};
  plugin.SettingsDescription(buffer, 256, Measures(9, 12), 0);
  EXPECT_EQ(std::u16string(buffer), u"Tether 9-[m12]") << "the host's number texts";
  // The full text has 14 units and 13 leave room for 12, so a number may be cut in its middle. The
  // buffer still holds the longer text, whose "2]" would show if no new zero were written.
  plugin.SettingsDescription(buffer, 13, Measures(9, 12), 0);
  EXPECT_EQ(std::u16string(buffer), u"Tether 9-[m1") << "cut to the room left";

  // Thirty units of prefix pass the limit by themselves, so neither the digits nor the suffix
  // appear.
  std::fill_n(region.prefix, 30, u'p');
  standin::WriteRecord(doc.Records(), standin::tags::kNumberRegion, standin::RecordKey{1, -1, 0}, region);
  plugin.SettingsDescription(buffer, 256, Measures(12, 12), 0);
  EXPECT_EQ(std::u16string(buffer), u"Tether " + std::u16string(23, u'p'))
      << "a number text of 23 units at most";
}

}  // namespace
