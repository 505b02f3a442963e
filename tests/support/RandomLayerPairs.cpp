#include "tests/support/RandomLayerPairs.h"

#include <algorithm>
#include <array>

namespace kivtest {
namespace {

struct Value {
  int edu;
  const char* text;
};
constexpr std::array<Value, 6> kValues = {
    {{2048, "2"}, {1536, "4."}, {1024, "4"}, {768, "8."}, {512, "8"}, {256, "16"}}};

const char* ValueText(int edu) {
  for (const Value& value : kValues)
    if (value.edu == edu) return value.text;
  return "4";
}

// Pitches are naturals by displacement (c4 = 0), a few of them, so that the two layers share them.
constexpr int kLowest = 0;
constexpr int kHighest = 5;

std::string NoteText(int displacement) {
  const int step = ((displacement % 7) + 7) % 7;
  const int octave = 4 + (displacement - step) / 7;
  return std::string(1, "cdefgab"[step]) + std::to_string(octave);
}

}  // namespace

int LayerPair::Value(int left) {
  std::vector<int> fitting;
  for (const kivtest::Value& value : kValues)
    if (value.edu <= left) fitting.push_back(value.edu);
  if (fitting.empty()) return 0;
  return fitting[choices_.Below(static_cast<unsigned>(fitting.size()))];
}

std::vector<int> LayerPair::Split(int span) {
  // Mostly in two or more parts: the first shorter than the span where a value is.
  std::vector<int> parts;
  int first = Value(span);
  if (first == span && span > 256 && choices_.Chance(80)) first = Value(span - 256);
  for (int part = first, rest = span; part > 0; part = Value(rest)) {
    parts.push_back(part);
    rest -= part;
    if (rest == 0) break;
  }
  return parts;
}

std::string LayerPair::Chord(Ties& ties, bool last) {
  // The pitches tied into this entry (each with the end of its tie), then a new pitch or a unison, and a
  // few others; none that a tie reaching nothing started on just before.
  std::vector<int> pitches = ties.pending;
  const auto free = [&](int pitch) {
    return !ties.avoid.count(pitch) && std::find(pitches.begin(), pitches.end(), pitch) == pitches.end();
  };
  if (pitches.empty()) {
    for (unsigned tries = 0; tries < 8 && pitches.empty(); ++tries) {
      const int pitch = choices_.Between(kLowest, kHighest);
      if (!free(pitch)) continue;
      pitches.push_back(pitch);
      if (choices_.Chance(45)) pitches.push_back(pitch);
    }
    // None free among the few: the first above them that no tie reaching nothing started on.
    for (int pitch = kHighest + 1; pitches.empty(); ++pitch)
      if (!ties.avoid.count(pitch)) pitches.push_back(pitch);
  }
  for (unsigned extra = choices_.Below(3), i = 0; i < extra; ++i) {
    const int pitch = choices_.Between(kLowest, kHighest);
    if (free(pitch)) pitches.push_back(pitch);
  }
  std::sort(pitches.begin(), pitches.end());
  std::vector<int> ending = ties.pending;
  Ties next;
  const unsigned tieChance = last ? 40 : 20;
  int unisonTies = 0;  // of the unison just begun: both its notes tied, the first alone, or neither
  std::string text;
  for (std::size_t k = 0; k < pitches.size(); ++k) {
    const int pitch = pitches[k];
    const auto ended = std::find(ending.begin(), ending.end(), pitch);
    const bool tieEnds = ended != ending.end();
    if (tieEnds) ending.erase(ended);
    text += (text.empty() ? "" : "+") + std::string(tieEnds ? "~" : "") + NoteText(pitch);
    bool starts = false;
    if (k + 1 < pitches.size() && pitches[k + 1] == pitch) {
      unisonTies = choices_.Chance(tieChance + 20) ? (choices_.Chance(75) ? 2 : 1) : 0;
      starts = unisonTies > 0;
    } else if (k > 0 && pitches[k - 1] == pitch) {
      starts = unisonTies == 2;
    } else {
      const unsigned how = choices_.Below(100);
      starts = how < tieChance;
      if (!starts && how < tieChance + 10) {
        // A tie that reaches no note: the next entry of the voice leaves its pitch out.
        text += "~";
        next.avoid.insert(pitch);
      }
    }
    if (starts) {
      text += "~";
      next.pending.push_back(pitch);
    }
  }
  ties = next;
  return text;
}

std::string LayerPair::Entry(Ties& ties, int value, bool last) {
  if (ties.pending.empty() && choices_.Chance(25)) {
    ties.avoid.clear();
    return std::string(ValueText(value)) + "r";
  }
  return std::string(ValueText(value)) + ":" + Chord(ties, last);
}

std::string LayerPair::SecondVoiceEntry(int value) {
  if (choices_.Chance(20)) return "_" + std::string(ValueText(value)) + "r";
  const int low = choices_.Between(kLowest, kHighest);
  std::string text = "_" + std::string(ValueText(value)) + ":" + NoteText(low);
  const int high = choices_.Between(kLowest, kHighest);
  if (high > low && choices_.Chance(30)) text += "+" + NoteText(high);
  return text;
}

void LayerPair::Voiced(std::string (&text)[2], int voiced, int span, int left) {
  const auto add = [&text](int layer, const std::string& entry) {
    text[layer] += (text[layer].empty() ? "" : " ") + entry;
  };
  // The second voice's rhythm, and the first voice's under it: the whole span launching it, or parts.
  const std::vector<int> second = Split(span);
  const std::vector<int> first = choices_.Chance(50) ? std::vector<int>{span} : Split(span);
  const bool lastSegment = span == left;
  add(voiced, "^" + Entry(ties_[voiced], first[0], lastSegment && first.size() == 1));
  for (const int value : second) add(voiced, SecondVoiceEntry(value));
  for (std::size_t i = 1; i < first.size(); ++i)
    add(voiced, Entry(ties_[voiced], first[i], lastSegment && i + 1 == first.size()));
  // The other layer's entries meet the second voice's, or the first voice's.
  const int other = 1 - voiced;
  const std::vector<int>& meets = choices_.Chance(75) ? second : first;
  for (std::size_t i = 0; i < meets.size(); ++i)
    add(other, Entry(ties_[other], meets[i], lastSegment && i + 1 == meets.size()));
}

std::pair<std::string, std::string> LayerPair::Measure(int duration) {
  // A layer's measure left empty now and then, where no tie comes into it.
  bool empty[2];
  for (int layer = 0; layer < 2; ++layer)
    empty[layer] = ties_[layer].pending.empty() && ties_[layer].avoid.empty() && choices_.Chance(10);
  std::string text[2];
  for (int left = duration; left > 0;) {
    const int span = Value(left);
    if (span == 0) {
      // What the values can't fill: a rest in both, where no tie reaches.
      for (int layer = 0; layer < 2; ++layer) {
        text[layer] += (text[layer].empty() ? "" : " ") + std::string("d") + std::to_string(left) + "r";
        ties_[layer] = {};
      }
      break;
    }
    const unsigned kind = choices_.Below(100);
    if (kind < 25) {
      Voiced(text, kind < 12 ? 0 : 1, span, left);
    } else {
      // Either layer first; where it ties a unison on, the other rests there as often as not (a rest the
      // unison may fill, leaving its tie's end behind).
      const int first = choices_.Chance(50) ? 0 : 1;
      for (const int layer : {first, 1 - first}) {
        const std::vector<int>& pending = ties_[1 - layer].pending;
        const bool tiedUnison = layer != first && pending.size() >= 2 &&
                                std::adjacent_find(pending.begin(), pending.end()) != pending.end();
        const std::string entry = tiedUnison && ties_[layer].pending.empty() && choices_.Chance(50)
                                      ? std::string(ValueText(span)) + "r"
                                      : Entry(ties_[layer], span, span == left);
        if (entry.back() == 'r') ties_[layer].avoid.clear();
        text[layer] += (text[layer].empty() ? "" : " ") + entry;
      }
    }
    left -= span;
  }
  for (int layer = 0; layer < 2; ++layer)
    if (empty[layer]) {
      text[layer].clear();
      ties_[layer] = {};
    }
  return {text[0], text[1]};
}

bool UseLayerPair(Choices& choices) {
  return choices.Chance(35);
}

}  // namespace kivtest
