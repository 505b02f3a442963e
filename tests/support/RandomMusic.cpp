/*
 * Writes a layer's music as text, one measure per call, with its decisions drawn from Choices.
 * Measure spends the duration piece by piece, each piece a tuplet, a second-voice launch or a
 * plain entry, and subtracts what the piece used. Ties are the state between calls: Chord leaves
 * the pitches it tied in pending_, and the next Chord ends them. While any are pending, Measure
 * and Entry choose no rest, tuplet, grace note, second voice or empty measure, so a plain chord
 * comes next.
 */
#include "tests/support/RandomMusic.h"

#include <algorithm>
#include <array>
#include <set>

#include "tests/support/RunnerUserHabits.h"

namespace kivtest {
namespace {

struct Value {
  int edu;
  const char* text;
};
// Longest first: RandomLayer::Value keeps this order when it filters, and its skew towards the
// front favours long values only because of it.
constexpr std::array<Value, 9> kValues = {{{4096, "1"},
                                           {3072, "2."},
                                           {2048, "2"},
                                           {1536, "4."},
                                           {1024, "4"},
                                           {768, "8."},
                                           {512, "8"},
                                           {256, "16"},
                                           {128, "32"}}};

const char* ValueText(int edu) {
  for (const Value& value : kValues)
    if (value.edu == edu) return value.text;
  return "4";
}

// A pitch is kept as displacement * 4 + alteration + 1 (alteration -1, 0 or 1), so that equal pitches
// compare equal and order by displacement first.
int Pitch(int displacement, int alteration) { return displacement * 4 + alteration + 1; }
// Rounds down for negative pitches, where plain division would round towards zero: displacement -1
// with a sharp is -2, and (-2 - 3) / 4 gives -1, not 0.
int Displacement(int pitch) { return (pitch >= 0 ? pitch : pitch - 3) / 4; }

std::string NoteText(int pitch) {
  const int displacement = Displacement(pitch);
  const int alteration = pitch - displacement * 4 - 1;
  // Brings the remainder into 0..6 below c4 too: displacement -1 gives step 6 and octave 4 + (-1 -
  // 6) / 7 = 3, so b3.
  const int step = ((displacement % 7) + 7) % 7;
  const int octave = 4 + (displacement - step) / 7;
  std::string text(1, "cdefgab"[step]);
  if (alteration > 0) text += "#";
  if (alteration < 0) text += "b";
  return text + std::to_string(octave);
}

}  // namespace

int RandomLayer::Value(int left) {
  std::vector<int> fitting;
  for (const kivtest::Value& value : kValues)
    if (value.edu <= left) fitting.push_back(value.edu);
  if (fitting.empty()) return 0;
  // Longer values more often than the shortest ones: the choice skews towards the front.
  const unsigned first = choices_.Below(static_cast<unsigned>(fitting.size()));
  return fitting[choices_.Below(first + 1)];
}

std::string RandomLayer::Chord(bool allowTies) {
  std::set<int> displacements;
  std::vector<int> pitches;
  for (const int pitch : pending_) {
    displacements.insert(Displacement(pitch));
    pitches.push_back(pitch);
  }
  const unsigned size = choices_.Chance(4) ? 12u : 1u + choices_.Below(choices_.Chance(30) ? 4 : 1);
  // Pending pitches count towards the size but stay even where they exceed it. A displacement
  // already in the chord is skipped, so the limit on tries can leave the chord smaller than drawn,
  // though never empty.
  for (unsigned tries = 0; pitches.size() < size && tries < 40; ++tries) {
    const int displacement = choices_.Between(-10, 14);
    if (!displacements.insert(displacement).second) continue;
    const int alteration = choices_.Chance(20) ? (choices_.Chance(50) ? 1 : -1) : 0;
    pitches.push_back(Pitch(displacement, alteration));
  }
  std::sort(pitches.begin(), pitches.end());
  std::vector<int> ties;
  std::string text;
  for (const int pitch : pitches) {
    if (!text.empty()) text += "+";
    const bool tieEnds = std::find(pending_.begin(), pending_.end(), pitch) != pending_.end();
    text += (tieEnds ? "~" : "") + NoteText(pitch);
    if (allowTies && choices_.Chance(style_.ties)) {
      text += "~";
      ties.push_back(pitch);
    }
  }
  // Replaced only now, as the loop above still looks up the old ties to mark their ends.
  pending_ = ties;
  return text;
}

std::string RandomLayer::Entry(int value, bool allowTies) {
  if (pending_.empty() && choices_.Chance(style_.rests)) return std::string(ValueText(value)) + "r";
  return std::string(ValueText(value)) + ":" + Chord(allowTies);
}

std::string RandomLayer::Tuplet(int left, int* used) {
  struct Kind {
    int n, m, unit;
  };
  static constexpr std::array<Kind, 4> kKinds = {{{3, 2, 512}, {3, 2, 1024}, {5, 4, 256}, {3, 2, 256}}};
  const Kind kind = kKinds[choices_.Below(kKinds.size())];
  // A tuplet takes m units of time, not n: 3:2 of 512 needs 1024 left. Where it doesn't fit, *used
  // is not set and Measure goes on to another kind of piece.
  if (kind.m * kind.unit > left) return "";
  std::string text = "(" + std::to_string(kind.n) + ":" + std::to_string(kind.m);
  for (int i = 0; i < kind.n; ++i) text += " " + Entry(kind.unit, false);
  *used = kind.m * kind.unit;
  return text + ")";
}

std::string RandomLayer::SecondVoice(int left, int* used) {
  bool runsOn = false;  // a short launcher under a voice that fills the measure (RunnerUserHabits.h)
  const int value = SecondVoiceLauncher(choices_, Value(left), left, &runsOn);
  if (value == 0) return "";
  std::string text = "^" + Entry(value, false);
  // The second voice runs from the launching entry's time and ends within the measure.
  for (int voice = Value(left), spent = 0; voice > 0 && spent + voice <= left; voice = Value(left - spent)) {
    spent += voice;
    text += " _" + std::string(ValueText(voice)) + (choices_.Chance(25) ? "r" : ":" + NoteText(Pitch(choices_.Between(-12, 2), 0)));
    if (!runsOn && choices_.Chance(40)) break;
  }
  *used = value;
  return text;
}

std::string RandomLayer::Measure(int duration) {
  if (pending_.empty() && choices_.Chance(style_.emptyMeasure)) return "";
  std::string text;
  const auto add = [&text](const std::string& entry) { text += (text.empty() ? "" : " ") + entry; };
  for (int left = duration; left > 0;) {
    int used = 0;
    if (pending_.empty() && choices_.Chance(style_.tuplets)) {
      const std::string tuplet = Tuplet(left, &used);
      if (!tuplet.empty()) {
        add(tuplet);
        left -= used;
        continue;
      }
    }
    if (pending_.empty() && choices_.Chance(style_.secondVoice)) {
      const std::string voices = SecondVoice(left, &used);
      if (!voices.empty()) {
        add(voices);
        left -= used;
        continue;
      }
    }
    if (pending_.empty() && choices_.Chance(style_.graces)) add("g8:" + Chord(false));
    const int value = Value(left);
    // Less than 128 EDU fits no value; without the break, left would stay as it is and the loop
    // could go on forever.
    if (value == 0) break;
    add(Entry(value, true));
    left -= value;
  }
  return text;
}

}  // namespace kivtest
