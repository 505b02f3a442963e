// The error classes, the pending error and its report in the host's alert box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/host/KivTag.h"
#include "standin/host/Host.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/framework/FrameworkTestStrings.h"

namespace kiv_exception_test {

constexpr uint32_t kTagFGTa = KivTag("FGTa");

// The pending error and the language outlive a test, while the host is built anew for each one.
// The slot is therefore emptied on both sides of a test, so an error left by a failed check can't
// be reported in the next.
class KivExceptions : public testing::Test {
 protected:
  void SetUp() override { KivException::DiscardPending(); }
  void TearDown() override {
    KivException::DiscardPending();
    standin::win::SetLanguage(standin::win::kEnglish);
  }

  // The text of the one alert the report showed.
  std::u16string ReportedText() {
    // Earlier alerts go first, so the count of one below covers this report alone.
    host.ClearAlerts();
    KivException::ReportPending();
    EXPECT_EQ(host.Alerts().size(), 1u);
    // EXPECT_EQ lets the test run on after a failure, and back() on an empty list would be
    // undefined behaviour.
    if (host.Alerts().empty()) return u"<nothing shown>";
    const standin::Alert& alert = host.Alerts().back();
    EXPECT_EQ(alert.owner, nullptr);
    EXPECT_EQ(alert.kind, 0);
    // The error has a StringId of its own, yet the alert carries 0: the host is handed finished
    // text, not an id to look up.
    EXPECT_EQ(alert.stringId, 0u);
    return alert.text;
  }

  standin::Host host;
};

struct MessageCase {
  const char* name;
  std::function<std::unique_ptr<KivException>()> make;
  uint32_t id;
  std::u16string shown;
};

// Arguments are taken by value, so string literals arrive as pointers and the lambda keeps copies
// that outlast this call. The typed arguments in the table, such as int16_t{-1}, reach the
// constructor with exactly that type.
template <typename Error, typename... Args>
std::function<std::unique_ptr<KivException>()> Make(Args... args) {
  return [=] { return std::unique_ptr<KivException>(new Error(args...)); };
}

TEST_F(KivExceptions, EveryClassShowsItsMessage) {
  // Tags appear with their letters reversed: FGTa is shown as 'aTGF'. The layer is counted from 0
  // in the constructor and from 1 in the text, so 0 reads "Layer 1", while entry 3, staff 2 and
  // measure 14 are shown unchanged.
  const MessageCase cases[] = {
      {"App", Make<KivAppError>("Kiv::Invoke", "Saved settings for menu item not found."), 29999,
       u"Internal Application Error at Kiv::Invoke->Saved settings for menu item not found."},
      {"Load", Make<KivLoadEDataFailed>("KivEnigmaData::Load", kTagFGTa), 29998,
       u"KivEnigmaData::Load->Unable to load Enigma Data. EXTAG is 'aTGF'."},
      {"Create", Make<KivCreateEDataFailed>("C", kTagFGTa), 29997,
       u"C->Unable to create Enigma Data. EXTAG is 'aTGF'."},
      {"Save", Make<KivSaveEDataFailed>("S", KivTag("SMOS")), 29996,
       u"S->Unable to save Enigma Data. EXTAG is 'SOMS'."},
      {"Delete", Make<KivDeleteEDataFailed>("D", kTagFGTa), 29995,
       u"D->Unable to delete Enigma Data. EXTAG is 'aTGF'."},
      {"EntryMetrics",
       Make<KivNoEntryMetrics>("KivTie::Length", uint16_t{3}, int16_t{2}, int16_t{14}, int16_t{0}), 29992,
       u"KivTie::Length->Unable to get Entry Metrics for Entry 3 in Inst 2, Meas 14, Layer 1"},
      {"Memory", Make<KivMemoryError>("M"), 29991, u"M->Out of Memory."},
      {"ConfigWrite", Make<KivConfigWriteError>("W"), 29990, u"W->Unable to write to configuration data."},
      {"SerialVersion", Make<KivSerialVersionError>("V"), 29989,
       u"V->Stored item is not compatible with this version of Velmora Plug-Ins."},
      {"SerialVersionFinale", Make<KivSerialVersionFinaleError>("KivEnigmaData::PutField"), 29988,
       u"KivEnigmaData::PutField->Stored item is not compatible with this version of Finale."},
      {"NoOpenDocument", Make<KivNoOpenDocumentError>(), 29987, u"No open document."},
      {"NotPageViewVisible", Make<KivNotPageViewVisibleError>(), 29986,
       u"Cannot process measures that are not visible in Page View. To avoid this, turn off Special Part "
       u"Extraction and/or re-optimize your staff systems."},
      {"EntryNotVisible", Make<KivEntryNotVisibleError>(), 29985,
       u"Cannot process notes that are invisible. To avoid this, turn off the Ignore bit (Speedy 'O') and/or "
       u"remove Alternate Notation."},
      {"StaffMapping", Make<KivStaffMappingError>(), 29984,
       u"Unable to map source staves to destination staves. Please review your options for matching and the "
       u"number of staves in each."},
      {"UnderlyingShape", Make<KivUnderlyingShapeDefinitionNotFound>("L", int16_t{5}, int16_t{-1}), 29983,
       u"L->Error loading underlying Smart Shape in Staff 5, Measure -1."},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<KivException> error = c.make();
    EXPECT_EQ(error->StringId(), c.id);
    EXPECT_EQ(error->Abort(), 1);
    KivException::Raise(*error);
    // An ASSERT, because the pending pointer is dereferenced below.
    ASSERT_TRUE(KivException::IsPending());
    const KivException* pending = KivException::Pending();
    // The slot holds its own copy, which is why other tests can raise temporaries.
    EXPECT_NE(pending, error.get());
    EXPECT_EQ(typeid(*pending), typeid(*error));  // Clone keeps the class
    EXPECT_EQ(ReportedText(), c.shown);
    EXPECT_FALSE(KivException::IsPending());
  }
}

TEST_F(KivExceptions, FirstErrorWinsAndTheReportEmptiesTheSlot) {
  KivException::Raise(KivLoadEDataFailed("first", kTagFGTa));
  KivException::Raise(KivLoadEDataFailed("second", KivTag("SMOS")));
  EXPECT_STREQ(KivException::Pending()->Context(), "first");
  EXPECT_EQ(ReportedText(), u"first->Unable to load Enigma Data. EXTAG is 'aTGF'.");
  // ReportedText leaves its alert in the host's list, which would spoil the check for emptiness.
  host.ClearAlerts();
  EXPECT_FALSE(KivException::ReportPending());  // nothing pending: nothing shown
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(KivExceptions, ReportAnswersWhetherTheRunMustStop) {
  KivMemoryError quiet("q");
  // Set before Raise, since the slot takes a copy. The report then returns false although it shows
  // the alert, the same answer as for an empty slot; the two alerts counted below are this one and
  // "r".
  quiet.SetAbort(0);
  KivException::Raise(quiet);
  EXPECT_EQ(KivException::Pending()->Abort(), 0);
  EXPECT_FALSE(KivException::ReportPending());
  EXPECT_TRUE(KivException::RaiseAndReport(KivMemoryError("r")));
  EXPECT_EQ(host.Alerts().size(), 2u);
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivExceptions, DiscardShowsNothing) {
  KivException::Raise(KivNoOpenDocumentError());
  KivException::DiscardPending();
  EXPECT_FALSE(KivException::IsPending());
  EXPECT_EQ(KivException::Pending(), nullptr);
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(KivExceptions, ContextAndTextAreCut) {
  const std::string context(150, 'c');
  const std::string text(300, 't');
  const KivAppError error(context.c_str(), text.c_str());
  // The limits are 99 characters of context and 255 of text: 150 and 300 go in, and the rest is
  // dropped without an error.
  EXPECT_EQ(std::string(error.Context()), context.substr(0, 99));
  EXPECT_EQ(std::string(error.Text()), text.substr(0, 255));
}

TEST_F(KivExceptions, PercentSignsInTextsAreShownAsTheyAre) {
  // Context and text must be inserted as data. Used as a format, %s, %d and %n would consume
  // arguments that don't exist.
  KivException::Raise(KivAppError("Kiv%s::Run%d", "100% of %n"));
  EXPECT_EQ(ReportedText(), u"Internal Application Error at Kiv%s::Run%d->100% of %n");
  KivException::Raise(KivConfigWriteError("50%"));
  EXPECT_EQ(ReportedText(), u"50%->Unable to write to configuration data.");
}

TEST_F(KivExceptions, MessagesFollowTheUsersLanguage) {
  const KivSerialVersionFinaleError error("x");  // message loaded in English
  // The switch comes after construction but before Raise, so the wording has to be looked up again
  // later than the constructor.
  standin::win::SetLanguage(standin::win::kSpanish);
  KivException::Raise(error);
  EXPECT_EQ(ReportedText(), u"x->El elemento guardado no es compatible con esta versi\u00F3n de Finale.");
}

TEST_F(KivExceptions, AlertMessagesAnswerTheUsersButton) {
  host.TheUser().Answer(2);
  EXPECT_EQ(ShowAlertMessage("%s: %d%%", "caf\xC3\xA9", 5), 2);
  EXPECT_EQ(host.Alerts().back().text, u"caf\u00E9: 5%");
  HWND owner = host.Window();
  // The answer of 2 served the first alert; this one returns 1. The string is loaded and filled in
  // before the host sees it, hence the id of 0 below.
  EXPECT_EQ(ShowAlertMessageId(owner, 1, IDS_TEST_GREETING, "Bo", 2), 1);
  EXPECT_EQ(host.Alerts().back().owner, owner);
  EXPECT_EQ(host.Alerts().back().kind, 1);
  EXPECT_EQ(host.Alerts().back().stringId, 0u);
  EXPECT_EQ(host.Alerts().back().text, u"Hello, Bo: 2 items");
}

}  // namespace
