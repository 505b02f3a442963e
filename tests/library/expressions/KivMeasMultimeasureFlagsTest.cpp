// What stops a multimeasure rest at a measure: music, shown signatures, the measure's break bits, its text
// repeats, and the expressions on the staves of its system (a break flag, or the description "Hiatus: skip").
#include <string>

#include "library/base/KivFx.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_meas_multimeasure_flags_test {

constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");
// The answers are bits and can be joined, as the flag word 0x000C gives both kMayNotContinue and
// kMustEnd; 0 means that nothing found for the measure stops the rest.
constexpr uint16_t kMayNotContinue = KivMeas::kRestMayNotContinue;
constexpr uint16_t kMustEnd = KivMeas::kRestMustEnd;
constexpr uint16_t kNoRest = KivMeas::kNoRest;

// Three staves, four empty measures of 4/4 (music on staff 3 in measure 4). Text definitions: 1 "Hiatus:
// skip", 2 with the flag that breaks a rest, 3 an ordinary one; shape definition 1.
class MultimeasureFlagsTest : public kivtest::RecordTest {
 protected:
  MultimeasureFlagsTest() {
    standin::PutTextExpression(doc, 1, standin::TextExpression(0, 0), u"Hiatus: skip");
    EDTTextExpression2012 breaking = standin::TextExpression(0, 0);
    breaking.flags = 0x0400;
    standin::PutTextExpression(doc, 2, breaking, u"");
    standin::PutTextExpression(doc, 3, standin::TextExpression(0, 0), u"Fast");
    standin::PutShapeExpression(doc, 1, EDTShapeExpression2004{});
  }
  // The flags of measure 2 with an assignment of a definition on a staff, or the measure's flag word 14.
  uint16_t WithAssignment(const EDTScoreExpression2009& assignment, uint16_t system = 0,
                          uint16_t ignoreHidden = 0) {
    // The key is the same for each call, so an assignment takes the place of the one before it and
    // the cases of a test don't add up.
    doc.Records().Put(kAssignmentTag, {2, -1, 0}, standin::AssignmentRecord(assignment));
    KivMeas measure(2);
    // The bit is added and the rest of the word kept, where WithFlagWord replaces the whole word;
    // the answer is then read through a new KivMeas, after the commit.
    measure.Record().flags14 |= 0x4000;
    measure.Commit();
    return KivMeas(2).GetMultimeasureFlags(system, ignoreHidden);
  }
  uint16_t WithFlagWord(uint16_t word) {
    KivMeas measure(2);
    measure.Record().flags14 = word;
    measure.Commit();
    return KivMeas(2).GetMultimeasureFlags(0);
  }

  standin::Document& doc = standin::Score().Staves(3).Measures(4).Time(4, 4).Music(3, 4, "1").Build(host);
};

TEST_F(MultimeasureFlagsTest, MusicSignaturesAndTheMeasuresOwnBits) {
  EXPECT_EQ(KivMeas(2).GetMultimeasureFlags(0), 0) << "an empty measure like the one before";
  EXPECT_EQ(KivMeas(1).GetMultimeasureFlags(0), kMayNotContinue) << "its time signature is shown";
  EXPECT_EQ(KivMeas(4).GetMultimeasureFlags(0), kNoRest) << "music on a staff";
  // The bits aren't simply translated one by one: 0x0002 alone gives kMayNotContinue and 0x0004
  // alone kMustEnd, yet 0x0006, which holds both, gives kMustEnd only. 0x000C is 0x0008 and
  // 0x0004, and there both answers stay.
  const struct {
    uint16_t word, flags;
  } cases[] = {
      {0x0008, kMayNotContinue}, {0x0002, kMayNotContinue}, {0x0006, kMustEnd},
      {0x0004, kMustEnd},        {0x2000, kMustEnd},        {0x000C, kMayNotContinue | kMustEnd},
  };
  for (const auto& c : cases) EXPECT_EQ(WithFlagWord(c.word), c.flags) << std::hex << c.word;
}

TEST_F(MultimeasureFlagsTest, TextRepeatsByTheirDefinitions) {
  EDTTextRepeatStyle2005 ends{}, jumps{};
  ends.flags = kTextRepeatEndsRest;
  jumps.flags = 2;
  standin::Records(doc).Put(standin::Tag("SROS"), {1, 0}, standin::ToBytes(ends));
  standin::Records(doc).Put(standin::Tag("SROS"), {2, 0}, standin::ToBytes(jumps));
  const auto repeat = [](uint16_t definition) {
    EDTTextRepeat2005 record{};
    record.definition = definition;
    return standin::ToBytes(record);
  };
  standin::PutMeasureItem(doc, standin::Tag("UROS"), 2, repeat(1));
  EXPECT_EQ(KivMeas(2).GetMultimeasureFlags(0), kMustEnd);
  // Measure 3 gets two repeats, and the one whose definition is absent must neither hide the
  // answer of the other nor change it.
  standin::PutMeasureItem(doc, standin::Tag("UROS"), 3, repeat(2));
  standin::PutMeasureItem(doc, standin::Tag("UROS"), 3, repeat(9));  // a definition that doesn't load
  EXPECT_EQ(KivMeas(3).GetMultimeasureFlags(0), kMayNotContinue);
}

TEST_F(MultimeasureFlagsTest, ExpressionsOnTheStavesInQuestion) {
  const uint16_t system = KivStaffSystem::FindSystemOfMeasure(2, 0, 1);
  standin::SetStaffList(doc, system, {1, 3});  // the system shows staves 1 and 3
  EXPECT_EQ(WithAssignment(standin::Assignment(1, 3, 0), system), kNoRest) << "Hiatus: skip";
  EXPECT_EQ(WithAssignment(standin::Assignment(1, 2, 0), system), 0) << "on a staff the system doesn't show";
  EXPECT_EQ(WithAssignment(standin::Assignment(1, 2, 0)), kNoRest) << "in the document's order";
  EXPECT_EQ(WithAssignment(standin::Assignment(2, 1, 0)), kMayNotContinue)
      << "a definition that breaks rests";
  EXPECT_EQ(WithAssignment(standin::Assignment(3, 1, 0)), 0);
  EXPECT_EQ(WithAssignment(standin::Assignment(1, 1, 0, kAssignPartsOnly)), 0) << "not shown in the score";
  EXPECT_EQ(WithAssignment(standin::Assignment(1, 1, 0, kAssignHidden)), kNoRest);
  EXPECT_EQ(WithAssignment(standin::Assignment(1, 1, 0, kAssignHidden), 0, 1), 0) << "hidden ones ignored";
  EXPECT_EQ(WithAssignment(standin::Assignment(1, 1, 0, kAssignShape)), 0)
      << "shape expression 1 has no description, whatever text definition 1 says";
  // The score list has a single member, -1, which stands for the top staff; it takes a system to
  // turn that into a real staff, here staff 1 of {1, 3}.
  standin::PutStaffList(doc, 1, {-1}, {}, u"Top");
  EDTScoreExpression2009 top = standin::Assignment(1, -1, 0);
  top.staffList = 1;
  top.group = 1;
  EXPECT_EQ(WithAssignment(top, system), kNoRest) << "the top staff of the system";
  EXPECT_EQ(WithAssignment(top), 0) << "no system: no top staff";
  // The record of the last WithAssignment call is still in the document, so this static form is
  // asked about the same assignment as the call with the system above and must agree with it.
  EXPECT_EQ(KivMeas::MultimeasureRestBreakFlags(2, system, 0), kNoRest);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(MultimeasureFlagsTest, ARefusedReadLeavesItsErrorRatherThanAnotherAnswer) {
  const uint16_t system = KivStaffSystem::FindSystemOfMeasure(2, 0, 1);
  // A text repeat with definition 0 gives the function repeat records to read as well, so that
  // their reads are among those refused below.
  standin::PutMeasureItem(doc, standin::Tag("UROS"), 2, standin::ToBytes(EDTTextRepeat2005{}));
  const uint16_t clean = WithAssignment(standin::Assignment(1, 3, 0), system);
  ASSERT_EQ(clean, kNoRest) << "Hiatus: skip on the system's last staff";
  for (const char* function : {"FX_LoadEData", "FX_SlotToInst", "FX_InstToSlot"}) {
    host.ClearCalls();
    EXPECT_EQ(KivMeas(2).GetMultimeasureFlags(system), clean);
    const std::size_t calls = CallCount(function);
    for (std::size_t n = 1; n <= calls; ++n) {
      // An error left by the round before would make IsPending true and let a wrong answer pass.
      KivException::DiscardPending();
      // The measure is made before the failure is armed, so that only calls made by
      // GetMultimeasureFlags can be refused. If it makes fewer than n, nothing is refused and the
      // clean answer is expected.
      const KivMeas measure(2);
      host.ArmFailure(function, n);
      const uint16_t flags = measure.GetMultimeasureFlags(system);
      host.ArmFailure(function, 0);
      // Either outcome will do: the right answer in spite of the refusal, or another answer with
      // an error pending. A different answer without an error fails.
      EXPECT_TRUE(flags == clean || KivException::IsPending()) << function << " call " << n << " refused";
    }
  }
  KivException::DiscardPending();
}

}  // namespace
