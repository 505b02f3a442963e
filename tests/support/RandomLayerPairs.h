// Two layers of one staff made together, in the notation of RandomMusic.h, so that a merge of one into the
// other meets what it pairs, fills and ties:
//   - the layers' entries start at the same times, mostly with the same values: a note entry of one lies at
//     the time of a note entry of the other (notes to join as a chord) or of a rest (a run of rests to fill);
//   - now and then one layer launches a second voice whose entries meet the other layer's first-voice
//     entries at their times and values (a note of one voice at the time of the other voice's);
//   - a few pitches only, so that the layers share them: a pitch in both at one time, or one layer's pitch in
//     the other's next entry;
//   - unisons (a pitch twice in a chord) tied into unisons, both notes or one;
//   - ties that reach no note of their pitch: a tie start before a rest or before other pitches.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Choices.h"

namespace kivtest {

class LayerPair {
 public:
  explicit LayerPair(Choices& choices) : choices_(choices) {}
  // The next measure of the first and of the second layer, `duration` EDU long ("" for an empty measure).
  std::pair<std::string, std::string> Measure(int duration);

 private:
  // What a layer's first voice carries into its next entry: the pitches whose ties end there (a unison's
  // twice), and those whose ties reach no note there (the entry leaves them out).
  struct Ties {
    std::vector<int> pending;
    std::set<int> avoid;
  };
  int Value(int left);
  std::vector<int> Split(int span);
  std::string Entry(Ties& ties, int value, bool last);
  std::string Chord(Ties& ties, bool last);
  std::string SecondVoiceEntry(int value);
  // A segment of `span` EDU where layer `voiced` launches a second voice and the other layer's entries meet
  // it; `left` is what is left of the measure from the segment on.
  void Voiced(std::string (&text)[2], int voiced, int span, int left);

  Choices& choices_;
  Ties ties_[2];
};

// Whether a staff's two layers are a LayerPair (asked once a staff).
bool UseLayerPair(Choices& choices);

}  // namespace kivtest
