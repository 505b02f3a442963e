// What the scores at random hold beside RandomScore.h's own content, and the sequences of steps the runner
// draws more often than its choices alone would:
//   - a staff's first layer now and then of unisons (two notes of one pitch in a chord, both tied or one of
//     them, over the barline too) and of second voices that hold grace notes (ExtraLayer);
//   - smart shapes on lyric syllables (word extensions, hyphens and slurs from a syllable) with their marks
//     as the host keeps them: "xLde" at the start, and at the end "xEde" for a word extension, else "xLde";
//     the entry's mark bit only where an "xEde" stays;
//   - a linked part's own versions of smart shapes (other adjustments, and for shapes attached to measures
//     other ends: the part's version reaches further than the score's, or the score's further than the
//     part's, the links in every measure either crosses) and of measure-attached records (expression
//     assignments, numbers placed separately);
//   - sequences (SequenceBias): after an edit in a part, one in the score over the same measures; after a
//     command that moves systems, the host's layout update (kept as the host's own edit and often undone at
//     once) or a command that lays the document out itself in the same view (Copy Page Layout most often,
//     whose opener lays the document out outside any edit as it turns the automatic update off), then an
//     undo; a command run again in a part; an edit in the score, then the same command in the document's
//     linked part (the plug-in's settings as the score's run stored them) over measures of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "tests/support/Choices.h"

namespace kivtest {

// A layer of unisons tied over barlines and second voices with grace notes, in the notation of RandomMusic.h.
class ExtraLayer {
 public:
  explicit ExtraLayer(Choices& choices) : choices_(choices) {}
  std::string Measure(int duration);

 private:
  std::string Chord(bool tie);
  std::string SecondVoice(int left, int* used);

  Choices& choices_;
  std::vector<int> pending_;  // the pitches (a unison twice) whose ties start in the last entry
};

// Whether a staff's first layer is an ExtraLayer (asked once a staff).
bool UseExtraLayer(Choices& choices);

// Adds the lyric shapes and the part's own versions to a built score; `part` is its linked part (0: none),
// `durations` each staff's measure durations (index staff - 1, measure - 1).
void AddScoreExtras(standin::Document& document, Choices& choices,
                    const std::vector<std::vector<int>>& durations, int16_t part);

// What the runner tells of a step that ran a command, for the sequences made likelier.
struct StepRan {
  std::string plugIn;
  std::u16string item;
  uint16_t document = 0;
  int16_t part = 0;
  std::optional<EREGION> selection;
  bool kept = false;  // it kept an edit
  int16_t linkedPart = 0;  // the document's linked part (0: none)
};

class SequenceBias {
 public:
  void Clear() {
    last_.reset();
    updated_ = false;
    next_ = Next::kNone;
    copyAsked_ = false;
  }
  void Ran(const StepRan& step) {
    last_ = step;
    updated_ = false;
    next_ = Next::kNone;
    copyAsked_ = false;
  }
  void Forget() { Clear(); }
  // The host laid the last command's document out after it.
  void Updated() { updated_ = true; }
  // The next command copies the layout of the last command's view (RunnerUserHabits.h).
  void AskLayoutCopy() { copyAsked_ = true; }
  const std::optional<StepRan>& Last() const { return last_; }

  // Whether the next step is the host's layout update (after a command that moves systems).
  bool LayoutUpdateNext(Choices& choices) const;
  // Whether the next step is an undo of the last command (after a layout update of its own).
  bool UndoNext(Choices& choices) const;
  // The plug-in and item the next command takes, when the sequence asks for one: a command that lays the
  // document out after one that moved systems, the command of the part run again there, the command of the
  // score run in the linked part.
  bool PickItem(Choices& choices, std::string* plugIn, std::u16string* item);
  // The document, view and selection of the next command, when the sequence asks for them: the view of the
  // command that moved systems, for the command that lays it out; the linked part, for the score's command
  // run there; the score over the measures of the edit in a part, or the part again.
  bool PickPlace(Choices& choices, uint16_t* document, int16_t* part, std::optional<EREGION>* selection,
                 std::string* text) const;
  // Whether the next command's user does in its windows what the user did in the last command's (the
  // score's command run in the linked part).
  bool DoesAsBefore() const { return next_ == Next::kInThePart; }

 private:
  enum class Next { kNone, kLaysOut, kInThePart };  // the sequence PickItem chose
  std::optional<StepRan> last_;
  bool updated_ = false;
  bool copyAsked_ = false;
  Next next_ = Next::kNone;
};

// Whether a command moves systems (Vellum's, Omnibus's system, resize and layout commands).
bool MovesSystems(const std::string& plugIn, const std::u16string& item);
// Whether a command lays the document out itself outside its edit (Omnibus's page-layout copies).
bool LaysOut(const std::string& plugIn, const std::u16string& item);
// Whether a command is Omnibus's Copy Page Layout.
bool CopiesPages(const std::string& plugIn, const std::u16string& item);

// The host's Update Layout of the view in view of the current document, kept as an edit of the host's own
// ("Update Layout"); answers whether it kept an undo step.
bool HostUpdateLayout(standin::Host& host, uint16_t document, int16_t part);

// The index of a module's item whose menu path ends in a word that begins with `word` (none: the menu holds no such item).
std::optional<uint16_t> ItemOf(standin::Host& host, const standin::PluginModule& module,
                               const std::u16string& word);

}  // namespace kivtest
