/*
 * Builds a random score in two stages: the time signatures and music are first described to a
 * score builder as text, then records are added to the document that comes out of it. The table of
 * measure durations links the stages: it is filled before any music is drawn, and the shapes,
 * expressions and later records use it to stay inside their measures. All decisions come from one
 * shared source of choices, so adding, removing or moving a draw changes what the later draws
 * decide. The byte generator at the end turns a seed into repeatable bytes.
 */
#include "tests/support/RandomScore.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/RandomLayerPairs.h"
#include "tests/support/RandomMusic.h"
#include "tests/support/RandomRecords.h"
#include "tests/support/RandomScoreExtras.h"
#include "tests/support/RunnerUserHabits.h"

namespace kivtest {
namespace {

struct Signature {
  int beats, beatValue;
  // A whole note counts 4096 units, so 4/4 gives 4096, 6/8 gives 3072 and 7/8 gives 3584.
  int Duration() const { return beats * 4096 / beatValue; }
};
// The order matters: BuildOne draws a score's common signature from the first three, and single
// measures or staves draw from the whole table.
constexpr std::array<Signature, 7> kSignatures = {{{4, 4}, {3, 4}, {2, 4}, {6, 8}, {5, 4}, {2, 2}, {7, 8}}};

// The duration of each staff's measure (index staff - 1, measure - 1).
using Durations = std::vector<std::vector<int>>;

void AddShapes(standin::Document& document, Choices& choices, const Durations& durations) {
  static constexpr std::array<int16_t, 7> kTypes = {1, 3, 4, 5, 6, 12, 14};
  const int staves = static_cast<int>(durations.size());
  const int measures = static_cast<int>(durations[0].size());
  for (unsigned count = choices.Below(4), i = 0; i < count; ++i) {
    const int staff = choices.Between(1, staves);
    const int first = choices.Between(1, measures);
    // Capped so that a shape begun near the end of the score still ends in an existing measure.
    const int last = std::min(measures, first + choices.Between(0, 3));
    EDTSmartShape shape{};
    shape.type = kTypes[choices.Below(kTypes.size())];
    shape.startStaff = shape.endStaff = static_cast<int16_t>(staff);
    shape.startMeasure = static_cast<int16_t>(first);
    shape.endMeasure = static_cast<int16_t>(last);
    const int startLength = durations[staff - 1][first - 1];
    // Starts fall on a grid of 256 units, strictly before the barline: in a 4/4 measure the draw
    // is 0 to 15, so the latest start is 3840.
    shape.start = static_cast<uint32_t>(choices.Below(static_cast<unsigned>(startLength / 256)) * 256);
    const int endLength = durations[staff - 1][last - 1];
    // Within one measure the end is counted from the start so that it can't come before it; in a
    // later measure it is counted from the barline.
    const int from = first == last ? static_cast<int>(shape.start) : 0;
    // The added 1 lets the end reach the barline itself: from 3840 in a measure of 4096 the draw
    // is 0 or 1, giving 3840 or 4096.
    shape.end = static_cast<uint32_t>(
        from + static_cast<int>(choices.Below(static_cast<unsigned>((endLength - from) / 256 + 1))) * 256);
    shape.end = std::min<uint32_t>(shape.end, static_cast<uint32_t>(endLength));
    standin::PutSmartShape(document, shape);
  }
}

void AddExpressions(standin::Document& document, Choices& choices, int staves, const Durations& durations) {
  if (!choices.Chance(60)) return;
  // Both expressions are put in before the loop, since an assignment picks id 1 or 2 without
  // checking that it exists.
  standin::PutCategory(document, 1, {.type = 1, .name = u"Dynamics"});
  standin::PutText(document, 1, 1, u"mf");
  standin::PutTextExpression(document, 1, standin::TextExpression(1, 1), u"mezzo forte");
  standin::PutText(document, 2, 2, u"rit.");
  standin::PutTextExpression(document, 2, standin::TextExpression(2, 1), u"ritardando");
  const bool list = staves > 1 && choices.Chance(40);
  if (list) standin::PutStaffList(document, 1, {-1, 1, -2}, {-1, 1, -2}, u"Top and bottom");
  const int measures = static_cast<int>(durations[0].size());
  for (unsigned count = choices.Between(1, 4), i = 0; i < count; ++i) {
    const int staff = choices.Between(1, staves);
    const int measure = choices.Between(1, measures);
    // Positions fall on eighths (512 units) before the barline; a measure of 7/8 gives 0 to 3072.
    const int position =
        static_cast<int>(choices.Below(static_cast<unsigned>(durations[staff - 1][measure - 1] / 512))) * 512;
    EDTScoreExpression2009 assignment = standin::Assignment(static_cast<uint16_t>(choices.Between(1, 2)),
                                                            static_cast<int16_t>(staff), position);
    if (list && choices.Chance(50)) {
      assignment.staffList = 1;
      assignment.staff = -2;
    }
    standin::PutMeasureItem(document, standin::Tag("YDOS"), static_cast<uint16_t>(measure),
                            standin::AssignmentRecord(assignment));
  }
}

void AddRegions(standin::Document& document, Choices& choices, int measures) {
  if (measures > 2 && choices.Chance(30)) {
    const int first = choices.Between(1, measures - 1);
    // The end may be one past the last measure: with 8 measures and a first of 7, it is 8 or 9.
    const int end = choices.Between(first + 1, measures + 1);
    standin::PutMultimeasureRest(document, static_cast<uint16_t>(first), static_cast<uint16_t>(end));
  }
}

standin::Document& BuildOne(standin::Host& host, Choices& choices, int maxStaves, int maxMeasures,
                            RandomScoreShape* shape) {
  const int staves = choices.Between(1, maxStaves);
  const int measures = choices.Between(2, maxMeasures);
  standin::Score score;
  score.Staves(staves).Measures(measures);
  Durations durations(static_cast<std::size_t>(staves), std::vector<int>(static_cast<std::size_t>(measures)));
  const Signature common = kSignatures[choices.Below(3)];
  score.Time(common.beats, common.beatValue);
  for (int measure = 1; measure <= measures; ++measure) {
    // Starting again from the common signature makes a change count for this measure's durations
    // alone.
    Signature time = common;
    if (choices.Chance(25)) {
      time = kSignatures[choices.Below(kSignatures.size())];
      score.Time(measure, time.beats, time.beatValue);
    }
    for (int staff = 1; staff <= staves; ++staff) {
      Signature own = time;
      if (staves > 1 && choices.Chance(10)) {
        own = kSignatures[choices.Below(kSignatures.size())];
        score.StaffTime(staff, measure, own.beats, own.beatValue);
      }
      durations[staff - 1][measure - 1] = own.Duration();
    }
    if (measure > 1 && choices.Chance(20)) score.SystemBreak(measure);
  }
  if (choices.Chance(30)) score.Key(choices.Between(-7, 7));
  std::vector<std::string> above;  // the first layer of the staff above, by measure
  for (int staff = 1; staff <= staves; ++staff) {
    // Now and then the staff above doubled, colla parte (RunnerUserHabits.h): the same rhythms on two staves.
    std::vector<std::string> layer(static_cast<std::size_t>(measures));
    // Doubling needs equal durations in all measures, as the copied text would otherwise not fill
    // the staff's measures. Testing the staff number first keeps the index of the staff above in
    // range.
    const bool doubles = staff > 1 && DoublesStaffAbove(choices) && durations[staff - 1] == durations[staff - 2];
    for (int measure = 1; doubles && measure <= measures; ++measure) {
      layer[measure - 1] = above[measure - 1];
      if (!layer[measure - 1].empty()) score.Music(staff, measure, layer[measure - 1]);
    }
    if (doubles) {
      // The copy becomes the staff above in its turn, so several staves in a row can double the
      // same music.
      above = layer;
      continue;
    }
    RandomLayer first(choices, {});
    // One generator serves the whole staff because it remembers the notes tied out of a measure
    // and starts the next with them; its measures must be asked for in order.
    ExtraLayer extra(choices);
    const bool unisons = UseExtraLayer(choices);
    const bool twoLayers = choices.Chance(40);
    RandomLayer second(
        choices, {.rests = 25, .ties = 10, .tuplets = 5, .graces = 3, .secondVoice = 0, .emptyMeasure = 40});
    LayerPair pair(choices);  // both layers made together (RandomLayerPairs.h), now and then
    const bool paired = UseLayerPair(choices);
    for (int measure = 1; measure <= measures; ++measure) {
      const int duration = durations[staff - 1][measure - 1];
      // A layer pair takes the whole staff and overrides the draws for unisons and for a second
      // layer, which are made all the same.
      if (paired) {
        const auto [one, two] = pair.Measure(duration);
        layer[measure - 1] = one;
        if (!one.empty()) score.Music(staff, measure, one);
        if (!two.empty()) score.Music(staff, measure, 2, two);
        continue;
      }
      const std::string music = unisons ? extra.Measure(duration) : first.Measure(duration);
      layer[measure - 1] = music;
      if (!music.empty()) score.Music(staff, measure, music);
      if (!twoLayers) continue;
      const std::string other = second.Measure(duration);
      if (!other.empty()) score.Music(staff, measure, 2, other);
    }
    above = layer;
  }
  int16_t part = 0;
  if (choices.Chance(50)) {
    part = 1;
    std::vector<uint16_t> shown;
    // Staff 1 is always shown, since the list is still empty when its turn comes; a part therefore
    // never lacks staves.
    for (int staff = 1; staff <= staves; ++staff)
      if (shown.empty() || choices.Chance(50)) shown.push_back(static_cast<uint16_t>(staff));
    score.Part(1, u"Part", shown, choices.Between(0, 4));
  }
  standin::Document& document = score.Build(host);
  AddShapes(document, choices, durations);
  AddExpressions(document, choices, staves, durations);
  AddRegions(document, choices, measures);
  AddRandomRecords(document, choices, durations);
  ArticulateAfterSecondVoices(document, choices);
  // Comes after the shapes and expressions because the part's own versions are made from the
  // records already in the document. Without a part (0) it adds just the lyric shapes.
  AddScoreExtras(document, choices, durations, part);
  if (shape) *shape = {staves, measures, part};
  return document;
}

}  // namespace

standin::Document& BuildRandomScore(standin::Host& host, Choices& choices, bool second,
                                    RandomScoreShape* shape, RandomScoreShape* secondShape) {
  // Smaller limits apply here: at most 2 staves and 4 measures. Without a second document, the
  // caller's second shape is left as it was.
  standin::Document* other = second ? &BuildOne(host, choices, 2, 4, secondShape) : nullptr;
  standin::Document& document = BuildOne(host, choices, 4, 8, shape);
  if (other) host.SetCurrentDocument(document.Id());
  return document;
}

std::vector<uint8_t> SeedBytes(uint32_t seed, std::size_t count) {
  std::vector<uint8_t> bytes(count);
  // The product wraps at 32 bits, which is well defined for unsigned values. Adding 1 makes seed 0
  // start from state 1; from state 0 the shifts below would yield nothing but zeros.
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Each byte is the top 8 bits of the state, which itself carries on in full to the next round.
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace kivtest
