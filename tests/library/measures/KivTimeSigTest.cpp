// Time signatures: beats and their lengths over composite numerators and denominators, the comparison with
// its abbreviation rule, the alternate lists; keys: scale steps and tonal centres of standard and
// nonstandard keys.
#include "library/measures/KivTimeSig.h"

#include "library/measures/KivAltTimeSig.h"
#include "library/measures/KivKeyFormat.h"
#include "library/measures/KivMeas.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_time_sig_test {

constexpr uint16_t kBoth = KivTimeSig::kCompositeBeats | KivTimeSig::kCompositeDuration;

class KivTimeSigTest : public kivtest::RecordTest {
 protected:
  // The signature of a measure as the measure record holds it.
  static KivTimeSig Of(int16_t measure) {
    KivTimeSig sig;
    KivMeas(measure).MeasureTimeSig(sig);
    return sig;
  }
};

TEST_F(KivTimeSigTest, BeatsAndTheirLengths) {
  standin::Document& doc = standin::Score()
                               .Measures(5)
                               .Time(1, 6, 8)
                               .CompositeTime(2, "3+2/4")
                               .CompositeTime(3, "3+2/8+1/4")
                               .Build(host);
  // Measure 4: 2 beats over a composite denominator of two groups, (8+16) and 4.
  standin::PutChain(doc, standin::tags::kCompositeDurations, 7, {512, 1, 256, 0, 1024, 1});
  // The record is read, patched and written back whole, so the measure's other fields keep their
  // values. The 7 put into beatDuration is the id of the list stored above, and the flag is what
  // marks it as an id instead of a length.
  auto record = *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::Tag("SMOS"), {4, -1, 0});
  record.beats = 2;
  record.beatDuration = 7;
  record.flags12 |= KivTimeSig::kCompositeDuration;
  standin::WriteRecord(doc.Records(), standin::Tag("SMOS"), {4, -1, 0}, record);

  // In measure 2 the counts 3 and 2 times a quarter of 1024 give 3072 and 2048. In measure 3 the 3
  // and 2 share the eighth of 512, giving 1536 and 1024, and the last group is 1 times 1024. In
  // measure 4 the first group adds 512 and 256 to 768.
  const struct {
    int16_t measure;
    uint16_t count;
    std::vector<uint16_t> lengths;  // beats 0 .. count + 1
  } cases[] = {
      {1, 6, {512, 512, 512}},            // plain: every beat the beat duration, whatever its number
      {2, 2, {0, 3072, 2048, 0}},         // numerator only: none beyond the numerator's elements
      {3, 3, {1536, 1024, 1024}},         // both: each count times its group's total
      {4, 2, {0, 768, 1024, 0}},          // denominator only: a beat per group
  };
  for (const auto& c : cases) {
    const KivTimeSig sig = Of(c.measure);
    EXPECT_EQ(sig.BeatCount(), c.count) << c.measure;
    EXPECT_EQ(sig.LoadAltNumDem(), c.count) << c.measure;
    // A row with more lengths than beats starts at beat 0, so it also covers the beats just
    // outside: measure 2 has four lengths for 2 beats and checks 0 to 3. The other rows start at
    // beat 1. Measure 3 has to be one of them, because a beat out of range there leaves an error
    // and would break the check after the loop.
    const int16_t first = c.lengths.size() > c.count ? 0 : 1;
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
      EXPECT_EQ(sig.BeatLength(static_cast<int16_t>(first + i)), c.lengths[i]) << c.measure << " beat " << first + i;
  }
  EXPECT_EQ(PendingText(), "") << "beats beyond one-sided composites give 0 without an error";

  // With both lists present a beat outside 1 to 3 is an error as well as a 0, unlike the one-sided
  // composites above.
  const KivTimeSig both = Of(3);
  EXPECT_EQ(both.BeatLength(4), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at short __cdecl KivTimeSig::BeatLength(const short) const->Beat Number "
            "Out Of Range");
  // Dropped here so that the check after beat 0 can pass only on an error of its own.
  KivException::DiscardPending();
  EXPECT_EQ(both.BeatLength(0), 0);
  EXPECT_NE(PendingText(), "");
  KivException::DiscardPending();

  // Groups are numbered from 0, while beats are numbered from 1. An index past either end gives a
  // total of 0, and the static form must agree with the member.
  KivTimeAltDenominator groups(7);
  ASSERT_EQ(groups.Load(), 1);
  EXPECT_EQ(groups.GroupTotal(0), 768);
  EXPECT_EQ(KivTimeSig::GroupTotal(groups, 1), 1024);
  EXPECT_EQ(groups.GroupTotal(2), 0);
  EXPECT_EQ(groups.GroupTotal(-1), 0);
}

TEST_F(KivTimeSigTest, TheShortestBeatOfEachKindOfSignature) {
  standin::Document& doc = standin::Score()
                               .Measures(6)
                               .Time(1, 6, 8)
                               .CompositeTime(2, "3+2/4")
                               .CompositeTime(3, "3+2/8+1/4")
                               .Build(host);
  // Measure 4: a composite denominator alone, groups of 768 and 1024; measure 5: both lists without a group
  // start.
  standin::PutChain(doc, standin::tags::kCompositeDurations, 7, {512, 1, 256, 0, 1024, 1});
  // A numerator element takes three words with the group start in the third; a denominator element
  // takes two with the start in the second. All of those are 0 here, so both lists load but
  // neither offers a group to work with.
  standin::PutChain(doc, standin::tags::kCompositeBeats, 8, {3, 0, 0, 2, 0, 0});
  standin::PutChain(doc, standin::tags::kCompositeDurations, 9, {512, 0});
  // Points a measure at stored lists. The flags are added with OR, so bits the record already has
  // survive.
  const auto composite = [&](int16_t measure, uint16_t beats, uint16_t duration, uint16_t flags) {
    auto record = *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::Tag("SMOS"), {measure, -1, 0});
    record.beats = beats;
    record.beatDuration = duration;
    record.flags12 |= flags;
    standin::WriteRecord(doc.Records(), standin::Tag("SMOS"), {measure, -1, 0}, record);
  };
  composite(4, 2, 7, KivTimeSig::kCompositeDuration);
  composite(5, 8, 9, kBoth);

  // A plain signature answers with its beat duration. The composites take the smallest product:
  // 2048 out of 3072 and 2048 in measure 2, and 1024 out of 1536, 1024 and 1024 in measure 3.
  EXPECT_EQ(Of(1).MinBeatLength(), 512);
  EXPECT_EQ(Of(2).MinBeatLength(), 2 * 1024) << "the numerator's smallest count times the beat";
  EXPECT_EQ(Of(3).MinBeatLength(), 1024) << "2 eighths, and 1 quarter";
  EXPECT_EQ(Of(4).MinBeatLength(), 768) << "the smallest group total";
  EXPECT_EQ(PendingText(), "");
  EXPECT_EQ(Of(5).MinBeatLength(), 0);
  EXPECT_EQ(PendingText(), "Internal Application Error at KivTimeSig::MinBeatLength->No Chains Found");
  KivException::DiscardPending();
  // No list is stored under id 40, so this is a failed load, a different error from lists that
  // load without a group start.
  const KivTimeSig missing{40, 1024, KivTimeSig::kCompositeBeats};
  EXPECT_EQ(missing.MinBeatLength(), 0);
  EXPECT_NE(PendingText().find("Unable to load Enigma Data. EXTAG is 'otTU'"), std::string::npos) << PendingText();
}

TEST_F(KivTimeSigTest, ListsEndAtTheirFirstElementWithoutValueAndMustLoad) {
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  // Four elements of three words: 3 starting a group, 2 continuing it, an empty one, and a 4 that
  // is never reached.
  standin::PutChain(doc, standin::tags::kCompositeBeats, 3, {3, 0, 1, 2, 0, 0, 0, 0, 0, 4, 0, 0});
  KivTimeAltNumerator numerator(3);
  ASSERT_EQ(numerator.Load(), 1);
  EXPECT_EQ(numerator.Count(), 2u) << "the element after the empty one doesn't count";
  EXPECT_EQ(numerator.StartsGroup(0), 1);
  EXPECT_EQ(numerator.StartsGroup(1), 0);
  EXPECT_EQ(numerator.StartsGroup(2), 0) << "beyond the list";

  const KivTimeSig missing{9, 1024, KivTimeSig::kCompositeBeats};
  KivTimeAltDenominator denominator;
  EXPECT_FALSE(missing.LoadAltNumDem(numerator, denominator, 0));
  EXPECT_EQ(PendingText(),
            "short __cdecl KivTimeSig::LoadAltNumDem(class KivTimeAltNumerator &,class KivTimeAltDenominator "
            "&,c->Unable to load Enigma Data. EXTAG is 'otTU'.")
      << "the context cut to 99 bytes";
  KivException::DiscardPending();
  // Both turn the failed load into a plain 0, so only the pending error tells it from a real
  // result.
  EXPECT_EQ(missing.BeatCount(), 0);
  EXPECT_EQ(missing.BeatLength(1), 0);
  KivException::DiscardPending();
  // Equal ids are no shortcut: the list has to load before anything compares equal, even a
  // signature with itself.
  EXPECT_FALSE(missing.IsSame(missing));
  EXPECT_EQ(PendingText(),
            "short __cdecl KivTimeSig::IsSame(const class KivTimeSig &) const->Unable to load Enigma Data. EXTAG "
            "is 'otTU'.");
}

TEST_F(KivTimeSigTest, SameSignatures) {
  standin::Document& doc =
      standin::Score().Measures(3).CompositeTime(1, "3+2/8").CompositeTime(2, "3+2/8").CompositeTime(3, "2+3/8").Build(host);
  const KivTimeSig first = Of(1);
  const KivTimeSig second = Of(2);
  // Without differing ids the equal-lists case below would prove nothing about comparing contents.
  ASSERT_NE(first.beats, second.beats) << "two lists with ids of their own";
  (void)doc;
  // The comparison isn't symmetric. A composite left side needs a composite right side, while a
  // plain left side looks at the numbers alone, so the same pair gives false one way and true the
  // other. Callers must mind the order. The abbreviation flag matters only for 4 beats of 1024 and
  // 2 of 2048 among these cases.
  const struct {
    KivTimeSig a, b;
    bool same;
  } cases[] = {
      {{4, 1024, 0}, {4, 1024, 0}, true},
      {{4, 1024, 0}, {4, 1024, KivTimeSig::kAbbreviated}, false},  // common time and its symbol
      {{2, 2048, KivTimeSig::kAbbreviated}, {2, 2048, 0}, false},  // cut time
      {{3, 1024, 0}, {3, 1024, KivTimeSig::kAbbreviated}, true},   // no symbol for 3/4
      {{3, 1024, 0}, {3, 512, 0}, false},
      {{3, 1024, 0}, {2, 1024, 0}, false},
      {first, second, true},  // equal lists under other ids
      {first, Of(3), false},
      {first, {first.beats, first.beatDuration, 0}, false},  // the other isn't composite
      {{first.beats, first.beatDuration, 0}, first, true},   // a plain side compares numbers only
      {{first.beats, 1024, KivTimeSig::kCompositeBeats | KivTimeSig::kAbbreviated},
       {second.beats, 1024, KivTimeSig::kCompositeBeats}, true},  // composite: no abbreviation rule
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.IsSame(c.b), c.same) << c.a.beats << "/" << c.a.beatDuration << " " << c.a.flags << " and "
                                       << c.b.beats << "/" << c.b.beatDuration << " " << c.b.flags;
    EXPECT_EQ(KivTimeSig::IsSame(c.a, c.b), c.same ? 1 : 0);
  }
  EXPECT_EQ(PendingText(), "");
  // Only the numerator of 3+2/8 becomes a list; the denominator stays a plain length.
  EXPECT_EQ(first.flags & kBoth, KivTimeSig::kCompositeBeats);
}

TEST_F(KivTimeSigTest, ScaleStepsAndTonalCentres) {
  standin::Document& doc = standin::Score().Measures(1).KeyFormat(3, 5, {2, 4}).KeyFormat(0x4005, 0).Build(host);
  (void)doc;
  // The low byte is the signed count of accidentals: 0x03 is three sharps, and 0xFD is -3, three
  // flats. Format 3 stores the centres 2 and 4, and both of its keys here get the first one. A
  // format with 0 steps falls back to 7, just as a missing one does.
  const struct {
    uint16_t key, steps, center;
  } cases[] = {
      {0x0000, 7, 0}, {0x0003, 7, 0}, {0x00FD, 7, 0},  // C, A and Eb major
      {0x0100, 7, 5}, {0x01FE, 7, 5},                  // A and B minor
      {0x0300, 5, 2}, {0x03FF, 5, 2},                  // format 3: five steps, centre 2
      {0x0200, 7, 0},                                  // format 2 is missing: 7 steps, centre 0
      {0x4005, 7, 0},                                  // a format of 0 steps, without centres
      {0x4006, 7, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyScaleStepCount(c.key), c.steps) << std::hex << c.key;
    EXPECT_EQ(KeyTonalCenter(c.key), c.center) << std::hex << c.key;
  }
  // For 0x0300 the format is the high byte, but 0x4005 is an id as a whole. The minor key 0x0105
  // belongs to no stored format and gives 0.
  EXPECT_EQ(KeyFormatId(0x0300), 3);
  EXPECT_EQ(KeyFormatId(0x4005), 0x4005);
  EXPECT_EQ(KeyFormatId(0x0105), 0);
  EXPECT_EQ(PendingText(), "") << "a missing format is not an error";
}

}  // namespace
