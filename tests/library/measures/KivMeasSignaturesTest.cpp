// What a measure says about positions, time signatures (the measure's, a staff's own, the displayed one),
// keyless staves and music on a staff.
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/rc/RcEncoding.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_meas_signatures_test {

class KivMeasSignatures : public kivtest::RecordTest {
 protected:
  // Puts the three fields into one text as beats/duration flags, so one comparison covers them all
  // and a failure prints the whole signature. Durations are in EDU, 1024 to a quarter: plain 4/4
  // reads "4/1024 0".
  static std::string Sig(const KivTimeSig& sig) {
    return std::to_string(sig.beats) + "/" + std::to_string(sig.beatDuration) + " " +
           std::to_string(sig.flags);
  }
};

// The beat is 1 + position / beat length: 512 of 1024 in 4/4 gives 1.5, and 256 of 512 in 6/8
// gives 1.5 as well, since 6/8 counts eighths here. Position 1 gives 1.00098, shown with three
// decimals as 1.001. Position 0 names only the bar, and the largest position is its end.
TEST_F(KivMeasSignatures, PositionTextsNameTheBarAndTheBeat) {
  standin::Score().Staves(1).Measures(2).Time(4, 4).Time(2, 6, 8).Build(host);
  const struct {
    uint16_t measure;
    int32_t position;
    const char* text;
  } cases[] = {
      {1, 0, "Bar 1"},           {1, 0x7FFFFFFF, "Bar 1 End"}, {1, 512, "Bar 1 Beat 1.5"},
      {1, 1024, "Bar 1 Beat 2"}, {2, 256, "Bar 2 Beat 1.5"},   {1, 1, "Bar 1 Beat 1.001"},
  };
  for (const auto& c : cases) {
    char16_t buffer[1024];
    // Start and end of the region are the same point, so the text names a single position.
    EREGION region{0, 1, c.measure, c.position, 0, 1, c.measure, c.position};
    EXPECT_EQ(standin::rc::ToUtf8(MeasurePositionText(buffer, region, 0, 0)), c.text) << c.position;
  }
}

// A composite signature has beats of unequal length, so a position is measured within the beat it
// falls in. In 3+2/8 the beats last 1536 and 1024: position 2048 lies 512 into the second, hence
// 2.5.
TEST_F(KivMeasSignatures, BeatsOfCompositeSignaturesInBothLanguages) {
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(4)
                               .CompositeTime(1, "3+2/8")
                               .CompositeTime(2, "3+2/8+1/4")
                               .CompositeTime(3, "3+2/8")
                               .StaffTime(2, 1, 3, 4)
                               .Build(host);
  // Measure 3's numerator has no element at all: a signature without beats.
  standin::PutChain(doc, standin::tags::kCompositeBeats, 3, {0, 0, 0});
  // In measure 2 the beats begin at 0, 1536 and 2560. Position 2816 is 256 of 1024 into the third,
  // hence 3.25, and 3584 is its end, hence 4. In measure 1 the beats end at 2560, so 3072 counts
  // on by 512 of the last length 1024 to 3.5.
  const struct {
    uint16_t measure;
    int32_t position;
    const char* english;
    const char* spanish;
  } cases[] = {
      {1, 0, "Bar 1", "Compás 1"},
      {1, 768, "Bar 1 Beat 1.5", "Compás 1 Tiempo 1.5"},     // half of the first beat (3 eighths)
      {1, 1536, "Bar 1 Beat 2", "Compás 1 Tiempo 2"},        // the second beat (2 eighths) begins
      {1, 2048, "Bar 1 Beat 2.5", "Compás 1 Tiempo 2.5"},
      {1, 3072, "Bar 1 Beat 3.5", "Compás 1 Tiempo 3.5"},    // beyond the beats, in the last beat's length
      {1, 0x7FFFFFFF, "Bar 1 End", "Compás 1 Fin"},
      {2, 2048, "Bar 2 Beat 2.5", "Compás 2 Tiempo 2.5"},
      {2, 2816, "Bar 2 Beat 3.25", "Compás 2 Tiempo 3.25"},  // a quarter of the quarter
      {2, 3584, "Bar 2 Beat 4", "Compás 2 Tiempo 4"},
      {3, 100, "Bar 3 Beat 0", "Compás 3 Tiempo 0"},         // no beats
      {4, 1536, "Bar 4 Beat 2.5", "Compás 4 Tiempo 2.5"},
  };
  for (const auto language : {standin::win::kEnglish, standin::win::kSpanish}) {
    standin::win::SetLanguage(language);
    for (const auto& c : cases) {
      char16_t buffer[1024];
      EREGION region{0, 1, c.measure, c.position, 0, 1, c.measure, c.position};
      EXPECT_EQ(standin::rc::ToUtf8(MeasurePositionText(buffer, region, 0, 0)),
                language == standin::win::kEnglish ? c.english : c.spanish);
    }
  }
  // The language outlasts the loop, so it is set back before anything else relies on English
  // texts.
  standin::win::SetLanguage(standin::win::kEnglish);
  EXPECT_DOUBLE_EQ(KivMeas(1).BeatFromPosition(1024, 2), 2.0) << "staff 2 has its own 3/4 there";
  // The same position 1024 is a whole quarter in staff 2's 3/4, but only two thirds of the first
  // beat of 1536 in the measure's own signature, about 1.667.
  EXPECT_DOUBLE_EQ(KivMeas(1).BeatFromPosition(1024, 1), 1.0 + 1024.0 / 1536);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasSignatures, ACompositeSignatureIsReadOnceForAllItsBeats) {
  // Forty beats of an eighth: the last beat costs the host no more than the first.
  std::string forty = "1";
  for (int i = 1; i < 40; ++i) forty += "+1";
  standin::Document& doc = standin::Score().Measures(2).CompositeTime(1, forty + "/8").CompositeTime(2, "3+2/8").Build(host);
  // Gives the beat together with the number of host calls it took. The counter is cleared first,
  // so each count covers one fresh measure object and one lookup.
  const auto calls = [this](int32_t position) {
    host.ClearCalls();
    const double beat = KivMeas(1).BeatFromPosition(position, 0);
    return std::make_pair(beat, host.CallCount());
  };
  // The middle of the first and of the fortieth beat, each beat 512 long: 39 * 512 + 256 gives
  // 40.5. Equal call counts show that the walk over the beats doesn't go back to the host for each
  // one.
  const auto first = calls(256), last = calls(39 * 512 + 256);
  EXPECT_DOUBLE_EQ(first.first, 1.5);
  EXPECT_DOUBLE_EQ(last.first, 40.5);
  EXPECT_EQ(last.second, first.second);

  // As many beats as 16 bits count: the walk over them ends, beyond the last too.
  KivTimeSig sig;
  // For a composite signature, beats holds the key of the chain of beats rather than a count; it
  // is read here to replace that chain below.
  KivMeas(2).TimeSig(0, sig);
  std::vector<uint16_t> words;
  // Three words for each beat, the third set to 1 on the first beat only. 65535 is the largest
  // count 16 bits hold: a 16-bit index stepping past it would wrap to 0 and the walk would start
  // over.
  for (int i = 0; i < 65535; ++i) words.insert(words.end(), {1, 0, static_cast<uint16_t>(i == 0)});
  standin::PutChain(doc, standin::tags::kCompositeBeats, static_cast<int16_t>(sig.beats), words);
  // 256 into the last beat, which begins at 65534 * 512; the next check starts exactly where the
  // beats end and counts on to 65536.
  EXPECT_DOUBLE_EQ(KivMeas(2).BeatFromPosition(65534 * 512 + 256, 0), 65535.5);
  EXPECT_DOUBLE_EQ(KivMeas(2).BeatFromPosition(65535 * 512, 0), 65536.0);
  EXPECT_EQ(PendingText(), "");
}

// Positions scale by the ratio of the durations, 3072 / 4096, rounded to the nearest: 2048 becomes
// 1536, 1 becomes 0.75 and so 1, 2 becomes 1.5 and so 2. The end marker 0x7FFFFFFF must pass
// unscaled, or it would no longer mean the end. For 0x7FFF0000 the product with 3072 exceeds 32
// bits although the result fits.
TEST_F(KivMeasSignatures, APositionInAStaffsOwnTime) {
  // Measure 1 in 4/4 (4096), staff 2 in 3/4 of its own (3072); measure 2 alike on both.
  const standin::Document& doc = standin::Score().Staves(2).Measures(2).Time(4, 4).StaffTime(2, 1, 3, 4).Build(host);
  const KivMeas first(1), second(2);
  const struct {
    const KivMeas& measure;
    uint16_t staff;
    int32_t position, scaled;
  } cases[] = {
      {first, 2, 2048, 1536}, {first, 2, 1, 1},           {first, 2, 2, 2},
      {first, 2, 0x7FFFFFFF, 0x7FFFFFFF},                  // the end of the measure stays the end
      {first, 2, 0x7FFF0000, 0x5FFF4000},                  // no overflow on the way
      {first, 1, 2048, 2048}, {second, 2, 2048, 2048},     // equal durations
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.measure.ScaleToStaffTime(c.position, c.staff), c.scaled) << c.staff << "/" << c.position;
  // A measure the document doesn't have: the position as it is.
  KivMeas missing(9, false);
  missing.SetDocumentId(doc.Id());
  EXPECT_EQ(missing.ScaleToStaffTime(2048, 2), 2048);
}

// Staff 0 asks for the measure's own signature; a real staff gets its own if it keeps one. When a
// record needed for that is absent or contradicts the staff, the caller's signature stays
// untouched and an error is left pending.
TEST_F(KivMeasSignatures, TheTimeSignatureInForceOnAStaff) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(2).Time(4, 4).StaffTime(2, 1, 3, 4).Build(host);
  KivTimeSig sig;
  KivMeas(1).TimeSig(0, sig);
  EXPECT_EQ(Sig(sig), "4/1024 0");
  KivMeas(1).TimeSig(1, sig);
  EXPECT_EQ(Sig(sig), "4/1024 0");
  KivMeas(1).TimeSig(2, sig);
  EXPECT_EQ(Sig(sig), "3/1024 0") << "the staff's own";
  EXPECT_DOUBLE_EQ(KivMeas(1).BeatFromPosition(2560, 2), 3.5);
  KivMeas(2).TimeSig(2, sig);
  EXPECT_EQ(Sig(sig), "4/1024 0") << "the staff's own in measure 2 is the measure's";
  // The staff still says it has a time of its own, so the absent record for measure 2 is an error,
  // not a reason to fall back on the measure's 4/4. The message spells the tag with its letters
  // reversed.
  doc.Records().Remove(standin::Tag("LFDS"), {2, 2, 0});
  // Values no signature in this score has, so that any write to the result would show.
  sig = KivTimeSig{7, 7, 7};
  KivMeas(2).TimeSig(2, sig);
  EXPECT_EQ(Sig(sig), "7/7 7") << "no record of its own in measure 2: left as it was";
  EXPECT_EQ(
      PendingText(),
      "void __cdecl KivMeas::TimeSig(const short,class KivTimeSig &) const->Unable to load Enigma Data. "
      "EXTAG is 'SDFL'.");
  // The pending error is dropped so that the next check of the pending text sees only the error it
  // provokes.
  KivException::DiscardPending();

  // The staff's record says it has its own time but the measure's record of it doesn't.
  standin::Records(doc).Put(standin::Tag("LFDS"), {2, 1, 0}, standin::Filled(20, 0));
  sig = KivTimeSig{7, 7, 7};
  KivMeas(1).TimeSig(2, sig);
  EXPECT_EQ(Sig(sig), "7/7 7") << "left as it was";
  EXPECT_EQ(PendingText(),
            "Internal Application Error at void __cdecl KivMeas::TimeSig(const short,class KivTimeSig &) "
            "const->Staff has Float Time but MeasFloat does not.");
}

// The displayed signature may differ from the actual one, for the whole measure or for a single
// staff with its own time. Without a display of its own, the staff shows its actual signature.
TEST_F(KivMeasSignatures, TheDisplayedTimeSignature) {
  standin::Score().Staves(2).Measures(2).Time(4, 4).StaffTime(2, 2, 3, 4).Build(host);
  KivMeas first(1);
  first.Record().flags20 |= 0x0004 | 0x0002;
  first.Record().displayedBeats = 2;
  first.Record().displayedBeatDuration = 2048;
  // The checks below build new measure objects, which read the stored record, so the change has to
  // be committed first.
  ASSERT_EQ(first.Commit(), 1);
  KivTimeSig sig;
  KivMeas(1).VisibleTimeSig(1, sig);
  EXPECT_EQ(Sig(sig), "2/2048 2") << "the measure shows 2/2 as a symbol";

  KivMeasFloat own(2, 2);
  ASSERT_EQ(own.Load(), 1);
  KivMeas(2).VisibleTimeSig(2, sig);
  EXPECT_EQ(Sig(sig), "3/1024 0") << "the staff's own actual signature";
  // This flag makes the staff's displayed fields count; before it is set, the same staff shows its
  // actual 3/4.
  own.Record().flags |= KivMeasFloat::kIndependentDisplay | 0x0001;
  own.Record().displayedBeats = 5;
  own.Record().displayedBeatDuration = 512;
  ASSERT_EQ(own.Commit(), 1);
  KivMeas(2).VisibleTimeSig(2, sig);
  EXPECT_EQ(Sig(sig), "5/512 128") << "the staff's own displayed one";
}

// A signature is shown where it differs from the one in force on that staff in the measure before.
// The measure's flags can force or suppress it, and the staff can hide it, with separate settings
// for the score and for parts.
TEST_F(KivMeasSignatures, VisibleTimeSignatures) {
  standin::Document& doc = standin::Score()
                               .Staves(3)
                               .Measures(5)
                               .Time(4, 4)
                               .Time(3, 3, 4)
                               .CompositeTime(5, "2+2/4")
                               .StaffTime(3, 2, 3, 4)
                               .Parts({1})
                               .Build(host);
  // Adds bits to the stored staff record and never clears any, so a later call builds on the
  // earlier ones.
  auto setStaff = [&](int16_t staff, uint16_t flags22, uint16_t flags134) {
    auto record = *standin::ReadRecord<EDTStaffSpec2014>(doc.Records(), standin::Tag("SIOS"), {staff, -1, 0});
    record.flags22 |= flags22;
    record.flags134 |= flags134;
    standin::Records(doc).Put(standin::Tag("SIOS"), {staff, 0}, standin::ToBytes(record));
  };
  setStaff(2, 0x0010, 0);  // hides time signatures in the score
  const struct {
    int16_t measure, staff;
    bool shown;
  } cases[] = {
      {1, 1, true},   // the first measure shows its signature
      {2, 1, false},  // the same signature again
      {3, 1, true},   // 3/4
      {4, 1, true},   // 4/4 again
      {5, 1, true},   // (2+2)/4 is not 4/4
      {1, 2, false},  // the staff hides it
      {2, 3, true},   // the staff's own 3/4
      {3, 3, false},  // 3/4 on staff 3 after its own 3/4
  };
  // Measure 3 on staff 3 is the subtle case: the measure changes from 4/4 to 3/4, but the staff
  // was already in its own 3/4, so nothing new is shown.
  for (const auto& c : cases) EXPECT_EQ(KivMeas(c.measure).InstHasVisibleTimeSig(c.staff), c.shown) << c.measure << "/" << c.staff;

  KivMeas second(2);
  // Changed in the object only, without a commit: the answer uses the record this object holds.
  // The table above has the same measure and staff as not shown.
  second.Record().flags14 |= 0x0400;  // always shows its signature
  EXPECT_TRUE(second.InstHasVisibleTimeSig(1));
  KivMeas first(1);
  first.Record().flags12 |= 0x0010;  // hides its signature
  EXPECT_FALSE(first.InstHasVisibleTimeSig(1));

  // The score's hiding bit remains set on staff 2 but doesn't count while a part is current; the
  // bit in flags134 set next does.
  FX_SetCurrentPartID(1);
  EXPECT_TRUE(KivMeas(1).InstHasVisibleTimeSig(2)) << "in a part the staff hides nothing";
  setStaff(2, 0, 0x0002);
  EXPECT_FALSE(KivMeas(1).InstHasVisibleTimeSig(2));
  // Makes the score current again, so that the part doesn't stay selected after the checks.
  FX_SetCurrentPartID(0);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasSignatures, KeylessStavesAndStavesWithMusic) {
  standin::Document& doc = standin::Score().Staves(2).Measures(2).Music(1, 2, 3, "1").Build(host);
  KivMeas second(2);
  EXPECT_FALSE(second.GetKeylessAttributes(1));
  EXPECT_TRUE(second.StaffHasMusic(1));
  EXPECT_FALSE(second.StaffHasMusic(2));
  EXPECT_FALSE(KivMeas(1).StaffHasMusic(1));
  // Set in the object alone and left set below, where it must not count for staff 2 once that
  // staff keeps its own key.
  second.Record().keyless[1] = 1;
  EXPECT_TRUE(second.GetKeylessAttributes(1));

  // Staff 2 keeps a key of its own: its own keyless attributes count, and they must be there.
  auto staff = standin::ReadRecord<EDTStaffSpec2014>(doc.Records(), standin::Tag("SIOS"), {2, -1, 0});
  // From here on the answer for staff 2 comes from its own record for the measure. None exists
  // yet, so the result is false with an error pending, not the measure's attributes.
  staff->flags22 |= kStaffIndependentKey;
  standin::Records(doc).Put(standin::Tag("SIOS"), {2, 0}, standin::ToBytes(*staff));
  EXPECT_FALSE(second.GetKeylessAttributes(2));
  EXPECT_EQ(PendingText(), "KivMeas::GetKeylessAttributes->Unable to load Enigma Data. EXTAG is 'SDFL'.");
  KivException::DiscardPending();
  EDTMeasureFloat2014 own{};
  own.keyless[0] = 1;
  standin::Records(doc).Put(standin::Tag("LFDS"), {2, 2, 0}, standin::ToBytes(own));
  // The measure object wasn't loaded again: the staff's record is looked up at the call, so the
  // one just stored is found.
  EXPECT_TRUE(second.GetKeylessAttributes(2));
}

}  // namespace
