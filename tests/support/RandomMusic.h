// The music of one staff's layer at random, measure after measure, in the compact notation of the host's
// music (standin/host/MusicNotation.h): entries that fill each measure exactly, chords up to the host's limit
// of 12 notes, rests, tuplets, grace notes, a second voice launched now and then, and ties that go on into
// the next entry (over the barline too). Measures may be left empty.
#pragma once

#include <string>
#include <vector>

#include "tests/support/Choices.h"

namespace kivtest {

struct LayerStyle {
  unsigned rests = 15;        // percent of entries
  unsigned ties = 15;         // percent of notes that start a tie
  unsigned tuplets = 10;      // percent of places where a tuplet may begin
  unsigned graces = 8;        // percent of places where grace notes may come first
  unsigned secondVoice = 8;   // percent of places where a second voice may be launched
  unsigned emptyMeasure = 10; // percent of measures left without music
};

class RandomLayer {
 public:
  RandomLayer(Choices& choices, LayerStyle style) : choices_(choices), style_(style) {}
  // The next measure of the layer, `duration` EDU long ("" for an empty measure).
  std::string Measure(int duration);

 private:
  std::string Entry(int value, bool allowTies);
  std::string Chord(bool allowTies);
  std::string Tuplet(int left, int* used);
  std::string SecondVoice(int left, int* used);
  int Value(int left);

  Choices& choices_;
  LayerStyle style_;
  std::vector<int> pending_;  // displacements (with alterations) whose ties start in the last entry
};

}  // namespace kivtest
