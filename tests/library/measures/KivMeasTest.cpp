// Measure records and the display text of measure numbers.
#include <gtest/gtest.h>

#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivHostBinding.h"
#include "library/measures/KivMeas.h"
#include "standin/host/ScoreBuilder.h"

namespace kiv_meas_test {

// Checks the text MeasureNumberString writes into a buffer, and what a KivMeas reports about being
// loaded and being last. Each test first builds a score in the fixture's host, from which the
// measures are then read. TearDown discards any pending exception, so an error that one test
// provokes can't reach the next.
class KivMeasTest : public testing::Test {
 protected:
  void TearDown() override { KivException::DiscardPending(); }
  static std::u16string Number(int16_t measure, uint16_t length) {
    char16_t buffer[32];
    // Nothing here ends the text but the terminator the call writes; a missing one would show as
    // trailing question marks.
    std::fill(std::begin(buffer), std::end(buffer), u'?');
    return MeasureNumberString(measure, buffer, length);
  }
  standin::Host host;
};

TEST_F(KivMeasTest, TheHostsDisplayTextOrTheNumber) {
  standin::Score().Staves(1).Measures(130).Build(host);
  EXPECT_EQ(Number(12, 25), u"12");
  EXPECT_EQ(Number(123, 3), u"12") << "cut to the buffer";
  EXPECT_EQ(Number(12, 1), u"") << "only the terminator";
  EXPECT_EQ(Number(131, 25), u"#131") << "no such measure: the host gives no text";
  host.Hide("FX_GetMeasureNumberString");
  KivHostBinding::Forget();
  EXPECT_EQ(Number(-5, 25), u"#-5");
  // The length counts the terminator: 4 leaves room for "#12".
  EXPECT_EQ(Number(1234, 4), u"#12");
}

TEST_F(KivMeasTest, AMeasureThatCannotBeLoadedLeavesAnErrorOnlyWhenItWasToBeLoaded) {
  standin::Score().Staves(1).Measures(3).Build(host);
  EXPECT_EQ(KivMeas(2).IsLoaded(), 1);
  EXPECT_EQ(KivMeas(-1).IsLoaded(), 0);
  // With false the constructor loads nothing, so even a missing measure leaves no error.
  EXPECT_EQ(KivMeas(9, false).IsLoaded(), 0);
  EXPECT_FALSE(KivException::IsPending());
  EXPECT_EQ(KivMeas(9).IsLoaded(), 0);
  ASSERT_TRUE(KivException::IsPending());
  EXPECT_EQ(std::string(KivException::Pending()->MessageText().Text()),
            "KivMeas::KivMeas->Unable to load Enigma Data. EXTAG is 'SOMS'.");
}

TEST_F(KivMeasTest, TheLastMeasureIsTheEndOfTheWholeDocument) {
  standin::Score().Staves(1).Measures(3).Build(host);
  EXPECT_EQ(KivMeas(2).IsLastMeasure(), 0);
  EXPECT_EQ(KivMeas(3).IsLastMeasure(), 1);
}

}  // namespace
