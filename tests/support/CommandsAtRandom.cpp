#include "tests/support/CommandsAtRandom.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

#include "standin/host/DialogUser.h"
#include "standin/host/HostCommands.h"
#include "standin/host/HostDialogs.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PluginModule.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/Selection.h"
#include "standin/host/TextBuilders.h"
#include "standin/rc/RcEncoding.h"
#include "standin/rc/ResFile.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/RandomSelection.h"
#include "tests/support/WindowActions.h"
#include "tests/support/RunnerPasteBias.h"
#include "tests/support/RunnerPasteBiasOthers.h"
#include "tests/support/RunnerUserHabits.h"

namespace kivtest {
namespace {

using Item = std::pair<std::string, std::u16string>;  // (plug-in, the item's last menu word)

// What a command the user repeats at once with the same choices must leave. Every command makes no new
// record of any kind and no new entry when repeated, except those named below with why; the commands of
// kSameDocument must leave the very same document.
//
// The same document: a merge, a positioning, a clear, a create that finds what it made: nothing is left to
// do the second time.
const std::set<Item>& SameDocument() {
  static const std::set<Item> same = {
      {"braid", u"Braid..."},
      {"rafter", u"Rafter"},
      {"hiatus", u"Create"},
      {"hiatus", u"Delete"},
      {"hiatus", u"Refresh"},
      {"omnibus", u"Position Rolled Chord Marks"},
      {"omnibus", u"Position Page-Oriented Expressions"},
  };
  return same;
}

// Commands whose repeat rightly adds records: each run makes a new thing by design.
//   Insert Measures...: each run inserts the measures asked for.
//   Addendum...: each Go adds the blank pages asked for.
const std::set<Item>& AddsWhenRepeated() {
  static const std::set<Item> adds = {
      {"addendum", u"Addendum..."},
      {"omnibus", u"Insert Measures..."},
  };
  return adds;
}

// Commands whose run again moves on, by design, what its first run moved and left where it moves things from:
// the shapes whose ends it moves cross further measures, and their links and centre shapes (which follow a
// shape's measures, as the integrity check holds them to) grow with them; the records of every other kind
// must still not grow.
//   Move Expressions...: with Shift All, every item of its one-measure selection moves by the distance from
//   the From point to the To point, which is the selection's end; a shape's end moved there stays at the end
//   of the measure, which the selection holds, and the run again moves it on into the next measure.
const std::set<Item>& MovesWhenRepeated() {
  static const std::set<Item> moves = {
      {"omnibus", u"Move Expressions..."},
  };
  return moves;
}

// A second run that changes the document again by design, though the command is one the user may repeat:
// Braid in Replace In Target clears the destination layer's music of the selection before it merges, so a
// second run clears what the first merged there (and finds nothing left to merge), which is what Replace
// means. The host's log of the menu commands the second run had it run (from `logged` on) says whether it
// cleared: the mode the window last stored is no witness, since a saved setting made active in the window
// takes the settings in place of the plug-in's own record.
bool RepeatChangesByDesign(const std::string& name, standin::Host& host, std::size_t logged) {
  if (name != "braid") return false;
  const std::vector<uint32_t>& commands = host.MenuCommands();
  return logged < commands.size() && std::find(commands.begin() + static_cast<std::ptrdiff_t>(logged),
                                               commands.end(), standin::kClearSelection) != commands.end();
}

// What choosing an item does, for the items whose run can change it; a command that changed it is not run
// again as a repeat, since the same choice of the item now does another thing, as the user means it to:
//   Stride's box "Shift-Select Opens Dialog" (its settings' word at 2) swaps the item with and without Shift
//   between its window and a run at once: ticked, the next choice runs where the first opened the window.
//   Omnibus's Copy Page Layout asks to turn the document's automatic layout update off ('pgfp' word at 54)
//   while it is on: answered Yes, the next choice opens the window without the question, and the user's
//   choices meant for the question act on the window instead.
uint16_t WhatTheItemDoes(const std::string& plugIn, const std::u16string& item,
                         const standin::Document* document) {
  if (plugIn == "stride") {
    const auto stored =
        standin::win::RegistryValue("Software\\VLM\\Finale Plugin Prefs\\Stride", "VLCF21800");
    if (!stored || stored->size() < 4) return 0;
    return static_cast<uint16_t>((*stored)[2] | (*stored)[3] << 8);
  }
  if (plugIn == "omnibus" && item == u"Copy Page Layout..." && document) {
    const standin::Bytes* prefs = standin::RecordOf(*document, standin::Tag("pgfp"), {0});
    if (!prefs || prefs->size() < 56) return 0;
    return static_cast<uint16_t>((*prefs)[54] | (*prefs)[55] << 8);
  }
  return 0;
}

// The commands that rewrite the music or the measures themselves, where a slip loses what the user wrote:
// each is one item among some sixty, and the runner picks among them as often as among all the items.
// The empty word stands for every item of the plug-in.
bool RewritesMusic(const std::string& plugIn, const std::u16string& item) {
  static const std::vector<std::pair<std::string, std::u16string>> rewrites = {
      {"braid", u""},
      {"capo", u""},
      {"ferry", u""},
      {"keepsake", u""},
      {"courier", u""},
      {"omnibus", u"Delete Measures"},
      {"omnibus", u"Delete Systems"},
      {"omnibus", u"Insert Measures"},
      {"omnibus", u"Move Expressions"},
  };
  for (const auto& [name, word] : rewrites)
    if (name == plugIn && item.compare(0, word.size(), word) == 0) return true;
  return false;
}

// What an undo leaves by design, by command: the tag of a record whose change is no part of the command's
// edit. Omnibus's Copy Page Layout between two documents asks whether to turn the host's automatic layout
// update off; a Yes is a preference the user answered for (the general preferences, 'pgfp'), written
// outside the copy's undoable edit and kept when the copy is undone.
const std::map<Item, std::string>& KeptByUndo() {
  static const std::map<Item, std::string> kept = {
      {{"omnibus", u"Copy Page Layout..."}, "pgfp"},
  };
  return kept;
}

// A document's file text without the lines of the records of one tag, and without the commas that end lines
// (a record left out leaves the one before it last in its list). A list left empty goes whole: the file
// leaves out a list without records (the records of a document that had none but the one left out).
std::string WithoutRecords(const std::string& text, const std::string& tag) {
  const std::string mark = "{\"tag\":\"" + tag + "\",";
  std::string out;
  std::size_t opened = std::string::npos;  // where the line that opened the list last kept starts in `out`
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end;
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.find(mark) != std::string_view::npos) continue;
    if (!line.empty() && line.back() == ',') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(' ');
    if (opened != std::string::npos && first != std::string_view::npos && line.substr(first) == "]") {
      out.resize(opened);  // the list emptied
      opened = std::string::npos;
      continue;
    }
    opened = !line.empty() && line.back() == '[' ? out.size() : std::string::npos;
    out.append(line);
    out += '\n';
  }
  return out;
}

// The fields the user typed into and the lists they chose from in a command's windows, by dialog and
// control, from its lines of kivhost's script ("type 20100:1030=1", "choose 22000:1005=Layer 1"); the
// buttons they pressed (other than Cancel), and the boxes and radio buttons they set after pressing
// another button of the window ("press 21900:1035", then "press 21900:1018" or "tick 21900:1018").
struct TypedAndChosen {
  std::set<std::pair<uint16_t, int32_t>> typed;
  std::set<std::pair<uint16_t, int32_t>> chosen;
  std::set<uint16_t> pressedIn;
  std::set<std::pair<uint16_t, int32_t>> setLate;
};
TypedAndChosen TypedAndChosenIn(std::string_view acted) {
  TypedAndChosen controls;
  std::set<std::pair<uint16_t, int32_t>> set;  // the buttons pressed and the boxes set so far
  while (!acted.empty()) {
    const std::size_t end = acted.find('\n');
    const std::string line(acted.substr(0, end));
    acted = end == std::string_view::npos ? std::string_view() : acted.substr(end + 1);
    const std::size_t blank = line.find(' ');
    const std::size_t colon = line.find(':', blank);
    if (blank == std::string::npos || colon == std::string::npos) continue;
    const std::string verb = line.substr(0, blank);
    const std::pair<uint16_t, int32_t> control{
        static_cast<uint16_t>(std::strtoul(line.c_str() + blank + 1, nullptr, 10)),
        static_cast<int32_t>(std::strtol(line.c_str() + colon + 1, nullptr, 10))};
    if (verb == "type" || verb == "choose") {
      (verb == "type" ? controls.typed : controls.chosen).insert(control);
    } else if (verb == "press" || verb == "tick" || verb == "untick") {
      if (control.second == IDCANCEL) continue;
      // Set after another button of its window: what the user did before acted under the state it had.
      const auto other = std::find_if(set.begin(), set.end(), [&control](const auto& before) {
        return before.first == control.first && before.second != control.second;
      });
      if (set.count(control) == 0 && other != set.end()) controls.setLate.insert(control);
      set.insert(control);
      if (verb == "press") controls.pressedIn.insert(control.first);
    }
  }
  return controls;
}

// The window of the dialog that opened the n-th time (from 0) among those shown, or none.
const standin::ShownDialog* NthShown(const std::vector<standin::ShownDialog>& shown, uint16_t id, std::size_t n) {
  for (const standin::ShownDialog& dialog : shown)
    if (dialog.id == id && n-- == 0) return &dialog;
  return nullptr;
}

// The item a list opened on ("" when none was chosen).
std::u16string OpenedOn(const standin::ShownControl& list) {
  return list.selected >= 0 && static_cast<std::size_t>(list.selected) < list.items.size()
             ? list.items[static_cast<std::size_t>(list.selected)]
             : std::u16string();
}

// Whether the windows of a run again opened offering the user less, or other things, where the first run
// typed or chose: a field it typed into that opened enabled then and opened disabled or hidden again, or
// a list it chose from that opened with other items. Each window is compared with the one of its dialog
// that opened as often before in the first run. What a control shows (a box ticked, a number) is no other
// offer: it follows the settings the first run stored, and the user sets it as they did then.
bool OfferedOtherwise(const std::vector<standin::ShownDialog>& first,
                      const std::vector<standin::ShownDialog>& again, const TypedAndChosen& acted) {
  const auto differs = [&](uint16_t id, int32_t control, bool list) {
    for (std::size_t n = 0;; ++n) {
      const standin::ShownDialog* was = NthShown(first, id, n);
      const standin::ShownDialog* now = NthShown(again, id, n);
      if (!was || !now) return false;
      const standin::ShownControl* a = was->Control(control);
      const standin::ShownControl* b = now->Control(control);
      if (!a || !b) continue;
      if (list ? a->items != b->items : a->enabled && a->visible && !(b->enabled && b->visible)) return true;
    }
  };
  for (const auto& [id, control] : acted.typed)
    if (differs(id, control, false)) return true;
  for (const auto& [id, control] : acted.chosen)
    if (differs(id, control, true)) return true;
  return false;
}

// Whether the windows of a run again opened otherwise where the first run acted on what they opened with,
// so that the same actions act on other things: a box or radio button that the first run set after pressing
// another button of its window opened in the other state (the settings the first run stored as its window
// closed; Contour's "Apply Beat Position" ticked, so that a Flip pressed before setting it carries the
// typed measure to every shape listed), or a list the user did not choose from opened on another item where
// the user pressed the window's buttons (Contour's list of the shapes of the selection, whose first shape
// the first run moved out of it: the same Flip then turns another shape). Each window is compared with the
// one of its dialog that opened as often before in the first run.
bool OpenedOtherwise(const std::vector<standin::ShownDialog>& first,
                     const std::vector<standin::ShownDialog>& again, const TypedAndChosen& acted) {
  const auto anyWindow = [&](uint16_t id, const auto& differs) {
    for (std::size_t n = 0;; ++n) {
      const standin::ShownDialog* was = NthShown(first, id, n);
      const standin::ShownDialog* now = NthShown(again, id, n);
      if (!was || !now) return false;
      if (differs(*was, *now)) return true;
    }
  };
  for (const auto& [id, control] : acted.setLate)
    if (anyWindow(id, [control = control](const standin::ShownDialog& was, const standin::ShownDialog& now) {
          const standin::ShownControl* a = was.Control(control);
          const standin::ShownControl* b = now.Control(control);
          return a && b && a->checked != b->checked;
        }))
      return true;
  for (const uint16_t id : acted.pressedIn)
    if (anyWindow(id, [&acted, id = id](const standin::ShownDialog& was, const standin::ShownDialog& now) {
          for (const standin::ShownControl& list : was.controls) {
            const standin::ShownControl* b = now.Control(list.id);
            if (list.items.empty() || !b || b->items.empty() || acted.chosen.count({id, list.id})) continue;
            if (OpenedOn(list) != OpenedOn(*b)) return true;
          }
          return false;
        }))
      return true;
  return false;
}

// Whether the user pressed other actions of a window of named actions (WindowActions.h) in the run again
// than in the first run, in order, from their lines of kivhost's script.
bool PressedOtherActions(const std::string& plugIn, std::string_view first, std::string_view again) {
  const auto actions = [&plugIn](std::string_view acted) {
    std::vector<std::pair<unsigned long, long>> pressed;
    while (!acted.empty()) {
      const std::size_t end = acted.find('\n');
      const std::string line(acted.substr(0, end));
      acted = end == std::string_view::npos ? std::string_view() : acted.substr(end + 1);
      const std::size_t colon = line.find(':');
      if (line.rfind("press ", 0) != 0 || colon == std::string::npos) continue;
      const long control = std::strtol(line.c_str() + colon + 1, nullptr, 10);
      if (IsNamedAction(plugIn, static_cast<int32_t>(control)))
        pressed.emplace_back(std::strtoul(line.c_str() + 6, nullptr, 10), control);
    }
    return pressed;
  };
  return actions(first) != actions(again);
}

// Whether Courier's window opened for the run again showing other than the first run's did, in a control
// that the user set (typed into, chose from, ticked) only after one of the window's actions. Every field of
// Courier's window opens on the settings its Close stored, and its Paste and Clear read them all: the first
// run's window stored what the user set after its action (the "to" page typed after a Paste), and the run
// again's window opened on it, so that its first action acted on that value, where the first run's acted on
// what its window opened with: another command. A control the user set before the window's first action is
// set so again before it. The other windows of several actions are held to their runs again: Contour's
// fields show the chosen shape as the document holds it, and one that opens otherwise tells what the first
// run did to that shape.
bool OpenedOnWhatWasSetAfterAnAction(const std::string& plugIn, std::string_view acted,
                                     const std::vector<standin::ShownDialog>& first,
                                     const std::vector<standin::ShownDialog>& again) {
  if (plugIn != "courier") return false;
  std::set<uint16_t> actedOn;  // the windows where the user pressed an action
  std::set<std::pair<uint16_t, int32_t>> before, after;
  while (!acted.empty()) {
    const std::size_t end = acted.find('\n');
    const std::string line(acted.substr(0, end));
    acted = end == std::string_view::npos ? std::string_view() : acted.substr(end + 1);
    const std::size_t blank = line.find(' ');
    const std::size_t colon = line.find(':', blank);
    if (blank == std::string::npos || colon == std::string::npos) continue;
    const std::string verb = line.substr(0, blank);
    const auto dialog = static_cast<uint16_t>(std::strtoul(line.c_str() + blank + 1, nullptr, 10));
    const auto control = static_cast<int32_t>(std::strtol(line.c_str() + colon + 1, nullptr, 10));
    if (verb == "press") {
      if (IsNamedAction(plugIn, control)) actedOn.insert(dialog);
    } else if (verb == "type" || verb == "choose" || verb == "tick" || verb == "untick") {
      (actedOn.count(dialog) ? after : before).insert({dialog, control});
    }
  }
  const auto nth = [](const std::vector<standin::ShownDialog>& shown, uint16_t id, std::size_t n) {
    for (const standin::ShownDialog& dialog : shown)
      if (dialog.id == id && n-- == 0) return &dialog;
    return static_cast<const standin::ShownDialog*>(nullptr);
  };
  for (const auto& [dialog, control] : after) {
    if (before.count({dialog, control})) continue;
    for (std::size_t n = 0;; ++n) {
      const standin::ShownDialog* was = nth(first, dialog, n);
      const standin::ShownDialog* now = nth(again, dialog, n);
      if (!was || !now) break;
      const standin::ShownControl* a = was->Control(control);
      const standin::ShownControl* b = now->Control(control);
      if (a && b && (a->text != b->text || a->checked != b->checked)) return true;
    }
  }
  return false;
}

// A document's page titles: (the view whose version it is, 0 for the score's; its page key; the text its
// text block shows), each as often as the document holds it.
std::multiset<PageTitle> TitlesOf(const standin::Document& document) {
  std::multiset<PageTitle> titles;
  const auto add = [&](const standin::RecordStore::Records& records, int16_t view) {
    for (const auto& [tagKey, bytes] : records) {
      if (tagKey.first != standin::Tag("Tp\2O")) continue;
      EDTPageText title{};
      std::memcpy(&title, bytes.data(), std::min(bytes.size(), sizeof title));
      titles.insert(
          {view, tagKey.second.cmper1, standin::rc::ToUtf8(standin::ShownText(document, title.textBlock))});
    }
  };
  add(document.Records().Score(), 0);
  for (const auto& [part, records] : document.Records().Parts()) add(records, part);
  return titles;
}

// Whether a Courier paste run again made only titles that copy, further on, titles its first run pasted:
// nothing but titles and their texts made, and each new title on a page where no title of its text stood,
// in a view where the first run made a title of that text. A paste into the very view its titles come from
// finds the titles it pasted there among its source's: the run again copies them too.
bool CopiesWhatItPasted(const std::multiset<PageTitle>& before, const std::multiset<PageTitle>& once,
                        const std::multiset<PageTitle>& again,
                        const std::map<std::string, std::size_t>& countsOnce,
                        const std::map<std::string, std::size_t>& countsAgain) {
  const std::set<std::string> titleKinds = {standin::TagText(standin::Tag("Tp\2O")),
                                            standin::TagText(standin::Tag("XTOS")),
                                            standin::TagText(standin::Tag("lbxt"))};
  for (const auto& [kind, count] : countsAgain) {
    const auto was = countsOnce.find(kind);
    if (count > (was == countsOnce.end() ? 0 : was->second) && !titleKinds.count(kind)) return false;
  }
  std::vector<PageTitle> made, copied;
  std::set_difference(once.begin(), once.end(), before.begin(), before.end(), std::back_inserter(made));
  std::set_difference(again.begin(), again.end(), once.begin(), once.end(), std::back_inserter(copied));
  if (copied.empty()) return false;
  for (const PageTitle& title : copied) {
    const bool stood = once.count(title) != 0;
    const bool pasted = std::any_of(made.begin(), made.end(), [&title](const PageTitle& other) {
      return std::get<0>(other) == std::get<0>(title) && std::get<2>(other) == std::get<2>(title);
    });
    if (stood || !pasted) return false;
  }
  return true;
}

std::vector<uint16_t> DialogIds(const standin::PluginModule& module) {
  std::set<uint16_t> ids;
  if (const standin::rc::ResFile* resources = standin::win::ModuleResources(module.Handle()))
    for (const standin::rc::Resource& resource : resources->Resources())
      if (resource.type.isOrdinal && resource.type.ordinal == standin::rc::kDialogType &&
          resource.name.isOrdinal)
        ids.insert(resource.name.ordinal);
  return {ids.begin(), ids.end()};
}

// Where two texts first differ, as a line of each.
std::string FirstDifference(const std::string& before, const std::string& after) {
  std::size_t at = 0;
  while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
  const auto line = [at](const std::string& text) {
    const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(from, std::min<std::size_t>(text.find('\n', at) - from, 240));
  };
  return "was: " + line(before) + "\n  now: " + line(after);
}

std::map<uint16_t, std::string> Texts(standin::Host& host) {
  std::map<uint16_t, std::string> texts;
  for (const auto& document : host.Documents()) texts[document->Id()] = standin::DocumentText(*document);
  return texts;
}

// The documents' records and frames as a fingerprint (what an undo puts back), to compare without copying
// them: two documents with the same records and frames have the same fingerprint, and two that differ
// have different ones but for a chance of one in 2^64.
class Fingerprint {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ull;
  }
  template <typename T>
  void AddValue(const T& value) {
    Add(&value, sizeof value);
  }
  uint32_t skip = 0;  // a tag left out
  void Add(const standin::RecordStore::Records& records) {
    for (const auto& [tagKey, bytes] : records) {
      if (tagKey.first == skip) continue;
      AddValue(tagKey.first);
      AddValue(tagKey.second.cmper1);
      AddValue(tagKey.second.cmper2);
      AddValue(tagKey.second.inci);
      AddValue(bytes.size());
      Add(bytes.data(), bytes.size());
    }
  }
  void Add(const standin::RecordStore& store) {
    Add(store.Score());
    for (const auto& [part, records] : store.Parts()) {
      AddValue(part);
      Add(records);
    }
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

uint64_t FingerprintOf(const standin::Document& document, uint32_t skip = 0) {
  Fingerprint print;
  print.skip = skip;
  print.Add(document.Records());
  for (const int16_t part : document.Parts()) {
    print.AddValue(part);
    print.Add(document.ViewRecords(part));
  }
  for (const auto& [key, frame] : document.Frames().All()) {
    print.AddValue(key.staff);
    print.AddValue(key.measure);
    print.AddValue(key.layer);
    print.AddValue(frame.number);
    print.AddValue(frame.entries.size());
    print.Add(frame.entries.data(), frame.entries.size() * sizeof(EXENTRY));
  }
  return print.Value();
}

// The record a command leaves by design when undone (KeptByUndo), as a tag; 0 for none.
uint32_t KeptTag(const Item& item) {
  const auto kept = KeptByUndo().find(item);
  if (kept == KeptByUndo().end() || kept->second.size() != 4) return 0;
  char bytes[5] = {};
  kept->second.copy(bytes, 4);
  return standin::Tag(bytes);
}

// How many records of each tag a document holds (the score's, the parts' own versions and layouts), and
// its entries (under the tag "entries").
std::map<std::string, std::size_t> CountsIn(const standin::Document& document) {
  std::map<uint32_t, std::size_t> byTag;
  const auto add = [&byTag](const standin::RecordStore& store) {
    for (const auto& [tagKey, bytes] : store.Score()) ++byTag[tagKey.first];
    for (const auto& [part, records] : store.Parts())
      for (const auto& [tagKey, bytes] : records) ++byTag[tagKey.first];
  };
  add(document.Records());
  for (const int16_t part : document.Parts()) add(document.ViewRecords(part));
  std::map<std::string, std::size_t> counts;
  for (const auto& [tag, count] : byTag) counts[standin::TagText(tag)] = count;
  for (const auto& [key, frame] : document.Frames().All()) counts["entries"] += frame.entries.size();
  return counts;
}

// The kinds of which `after` holds more than `before`, as "'MIde' 3 -> 4".
std::string Grown(const std::map<std::string, std::size_t>& before,
                  const std::map<std::string, std::size_t>& after) {
  std::string grown;
  for (const auto& [tag, count] : after) {
    const auto was = before.find(tag);
    const std::size_t old = was == before.end() ? 0 : was->second;
    if (count > old)
      grown += (grown.empty() ? "" : ", ") + tag + " " + std::to_string(old) + " -> " + std::to_string(count);
  }
  return grown;
}

// Where the records of the kinds that grew stand now (their keys, a dozen at most, each view's own marked),
// to tell what was made again.
std::string KeysOfGrown(const standin::Document& document, const std::string& grown) {
  std::string keys;
  int shown = 0;
  const auto add = [&](const standin::RecordStore& store, int16_t view) {
    for (const auto& [tagKey, bytes] : store.Score()) {
      const std::string tag = standin::TagText(tagKey.first);
      if (grown.find(tag + " ") == std::string::npos || ++shown > 12) continue;
      keys += tag + " (" + std::to_string(tagKey.second.cmper1) + ", " +
              std::to_string(tagKey.second.cmper2) + ", " + std::to_string(tagKey.second.inci) + ")" +
              (view ? " in part " + std::to_string(view) : "") + "; ";
    }
  };
  add(document.Records(), 0);
  for (const int16_t part : document.Parts())
    if (part != 0) add(document.ViewRecords(part), part);
  return keys;
}

}  // namespace

const std::vector<std::string>& PlugInNames() {
  static const std::vector<std::string> names = {
      "addendum", "braid",  "capo",   "contour", "courier", "ferry",  "hiatus", "keepsake",
      "omnibus",  "rafter", "roster", "stride",  "tally",   "tether", "vellum", "warble"};
  return names;
}

// What a document was last seen to be is known again while its change stamps are the ones it had then: a
// document that no step changed is neither fingerprinted, counted nor checked again.
uint64_t CommandsAtRandom::Fingerprint(const standin::Document& document, uint32_t skip) {
  Seen<uint64_t>& seen = prints_[{document.Id(), skip}];
  std::vector<uint64_t> stamps = document.ChangeStamps();
  if (!seen.stamps.empty() && seen.stamps == stamps) return seen.value;
  seen = {std::move(stamps), FingerprintOf(document, skip)};
  return seen.value;
}

std::map<uint16_t, uint64_t> CommandsAtRandom::Fingerprints(uint32_t skip) {
  std::map<uint16_t, uint64_t> prints;
  for (const auto& document : host_.Documents()) prints[document->Id()] = Fingerprint(*document, skip);
  return prints;
}

const std::map<std::string, std::size_t>& CommandsAtRandom::Counts(const standin::Document& document) {
  Seen<std::map<std::string, std::size_t>>& seen = counts_[document.Id()];
  std::vector<uint64_t> stamps = document.ChangeStamps();
  if (seen.stamps.empty() || seen.stamps != stamps) seen = {std::move(stamps), CountsIn(document)};
  return seen.value;
}

std::vector<std::string> CommandsAtRandom::CheckDocument(const standin::Document& document) {
  std::vector<uint64_t> stamps = document.ChangeStamps();
  const auto sound = sound_.find(document.Id());
  if (sound != sound_.end() && sound->second == stamps) return {};
  std::vector<std::string> violations = standin::CheckIntegrity(document);
  if (violations.empty())
    sound_[document.Id()] = std::move(stamps);
  else
    sound_.erase(document.Id());
  return violations;
}

standin::PluginModule* CommandsAtRandom::Module(const std::string& name) {
  auto found = modules_.find(name);
  if (found != modules_.end()) return found->second;
  standin::PluginModule* module = nullptr;
  const std::filesystem::path file = find_(name);
  if (!file.empty()) module = host_.Start(file);
  if (module)
    for (const uint16_t id : DialogIds(*module)) windowOwners_[id] = name;
  return modules_[name] = module;
}

void CommandsAtRandom::Show(const Command& command) {
  host_.SetCurrentDocument(command.document);
  standin::Document& document = *host_.FindDocument(command.document);
  document.SetPartInView(command.part);
  document.SetCurrentPart(command.part);
  document.Select(command.selection);
}

void CommandsAtRandom::Script(const std::string& plugIn, const std::vector<uint16_t>& dialogs,
                              Choices& choices, bool close) {
  // A window meets the user's script for it (a modeless one at the host's next turn), every time it opens:
  // a window that opens another may open it again and again (Ferry's "Notehead-Related..." pressed at each
  // of its steps). A modal window is always closed; a modeless one as `close` says.
  for (const uint16_t id : dialogs)
    host_.TheUser().OnEveryDialog(id, [this, &choices, plugIn, close](standin::DialogUser& window) {
      bool modal = true;
      const auto& shown = host_.Dialogs().Shown();
      for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->id == window.Id()) {
          modal = it->modal;
          break;
        }
      if (plugIn == "ferry") SetPasteKinds(window, choices, false, &actions_);  // RunnerPasteBias.h
      if (plugIn == "courier" || plugIn == "omnibus") SetCopyChoices(window, choices, false, &actions_);
      ActOnWindow(host_, window, choices, modal || close, &actions_, plugIn, &memory_);
    });
}

void CommandsAtRandom::Unscript(const std::vector<uint16_t>& dialogs) {
  for (const uint16_t id : dialogs) host_.TheUser().ForgetDialogScripts(id);
}

void CommandsAtRandom::RunItem(const Command& command, Choices& choices, bool close) {
  const std::vector<uint16_t> dialogs = DialogIds(*command.module);
  Script(command.plugIn, dialogs, choices, close);
  paste_.Invoked(command.plugIn, command.shift);
  host_.TheUser().HoldShift(command.shift);
  host_.Choose(host_.MenuPathOf(*command.module, command.index));
  host_.TheUser().HoldShift(false);
  host_.Pump(100);
  // The windows it left open that no script met: acted on and closed, unless the user leaves them open.
  for (int round = 0; close && round < 4; ++round) {
    const auto open = host_.Dialogs().OpenWindows();
    if (open.empty()) break;
    bool acted = false;
    for (const auto& [window, id] : open) {
      if (!host_.Dialogs().IsOpen(id) || std::find(dialogs.begin(), dialogs.end(), id) == dialogs.end())
        continue;
      acted = true;
      standin::DialogUser user = host_.Dialogs().Open(id);
      ActOnWindow(host_, user, choices, true, &actions_, command.plugIn, &memory_);
      host_.Pump(100);
    }
    if (!acted) break;
  }
  Unscript(dialogs);
  host_.Pump(20);
}

void CommandsAtRandom::Check(const std::string& when, std::vector<std::string>& faults) {
  for (const std::string& violation : host_.TakeViolations()) faults.push_back(when + ": host: " + violation);
  // A kept edit that made a definition equal in every byte to one the document held (the host asks at the
  // end of each edit).
  for (const std::string& twice : host_.TakeDefinitionsMadeTwice())
    faults.push_back(when + ": made twice: " + twice);
  if (host_.Dialogs().OpenWindows().empty() && host_.Loaded().Count() != 0)
    faults.push_back(when + ": frames handed out and never freed");
  for (const auto& open : host_.Documents())
    for (const std::string& violation : CheckDocument(*open))
      faults.push_back(when + ": document " + std::to_string(open->Id()) + ": " + violation);
  roundTrip_.Check(host_, when, faults);
  paste_.Settle(when, faults);
}

void CommandsAtRandom::RunAgain(const Command& command, Choices& choices) {
  // The user knows what they knew then and types what they typed then.
  const WindowMemory now = memory_;
  memory_ = command.memory;
  memory_.replay = 0;
  RunItem(command, choices, true);
  memory_ = now;
}

bool CommandsAtRandom::OwnWindowOpen(const Command& command) const {
  for (const auto& [window, id] : host_.Dialogs().OpenWindows()) {
    const auto owner = windowOwners_.find(id);
    if (owner != windowOwners_.end() && owner->second == command.plugIn) return true;
  }
  return false;
}

int16_t CommandsAtRandom::LinkedPart(uint16_t document) const {
  for (const Scene& scene : scenes_)
    if (scene.id == document) return scene.shape.part;
  return 0;
}

std::size_t CommandsAtRandom::UndoStepsSince(std::size_t kept) const {
  return host_.KeptEdits().size() - kept;
}

void CommandsAtRandom::Repeat(Command& command, Choices& choices, std::vector<std::string>& faults) {
  const Item item{command.plugIn, command.item};
  if (AddsWhenRepeated().count(item) ||
      WhatTheItemDoes(command.plugIn, command.item, host_.FindDocument(command.document)) != command.itemDoes)
    return;
  const bool same = SameDocument().count(item) != 0;
  // What the first run left: the documents themselves (copied) for a command that must leave the same, the
  // count of each kind of record for the others.
  std::map<uint16_t, standin::Document::Snapshot> once;
  std::map<uint16_t, std::map<std::string, std::size_t>> counts;
  std::map<uint16_t, std::multiset<PageTitle>> titles;  // Courier's, as the first run left them
  for (const auto& document : host_.Documents())
    if (same) {
      once.emplace(document->Id(), document->TakeSnapshot());
    } else {
      counts.emplace(document->Id(), Counts(*document));
      if (command.plugIn == "courier") titles.emplace(document->Id(), TitlesOf(*document));
    }
  Choices again = choices;
  again.Rewind(command.choicesAt);
  const std::size_t logged = host_.MenuCommands().size();
  const std::size_t kept = host_.KeptEdits().size();
  // The first run made nothing when it kept no edit, or when the edits it kept left every document as it
  // found it (a Clear of titles on a page that has none, a page given the width it has: the host keeps the
  // edit all the same).
  const bool madeNothing =
      command.undoSteps == 0 || Fingerprints(KeptTag({command.plugIn, command.item})) == command.before;
  const std::size_t actedFrom = actions_.size();
  const std::size_t shownFrom = host_.Dialogs().Shown().size();
  Show(command);
  RunAgain(command, again);
  const std::size_t steps = UndoStepsSince(kept);
  command.undoSteps += steps;
  pendingUndo_ += steps;
  Check("run again", faults);
  // A first run that made nothing (its window closed without a run, or its run changed nothing) made
  // nothing that a second could make twice; when the same choices then acted otherwise on the window, which
  // opened on the settings the first one stored as it closed (a box ticked there), the run again is another
  // command.
  if (madeNothing && actions_.compare(actedFrom, std::string::npos, command.acted) != 0) return;
  // A run again whose windows opened offering the user less, or other things, where the first run typed or
  // chose, and where the user then did otherwise, is another command: the first run changed what its
  // windows offer. A field it typed into, disabled by what it chose after (Tally's "Beginning With
  // Measure", off under the "System Left" the first run stored): the texts typed again go into the fields
  // after it. A list of what the document holds (Contour's shapes of the selection, one of which the first
  // run moved out of it): the same choice takes another item. The Save Settings dialog, which lists the
  // setting the first run saved: the same choices act otherwise there and in the window after it (Braid
  // merging into another layer). A first run whose user did as then is held to its run again.
  const std::string_view actedAgain = std::string_view(actions_).substr(actedFrom);
  const std::vector<standin::ShownDialog> shownAgain(
      host_.Dialogs().Shown().begin() + static_cast<std::ptrdiff_t>(shownFrom),
      host_.Dialogs().Shown().end());
  const TypedAndChosen acted = TypedAndChosenIn(command.acted);
  if (actedAgain != command.acted && OfferedOtherwise(command.shown, shownAgain, acted)) return;
  // A run again whose windows opened otherwise where the first run acted on what they opened with (a box it
  // set after pressing another button, a list it acted on without choosing) is another command too, whether
  // or not the user then did otherwise.
  if (OpenedOtherwise(command.shown, shownAgain, acted)) return;
  // A window of several actions whose run again carried out other actions than the first run: which of
  // them the window offers when the user picks one follows what the first run left (Ferry's Paste, enabled
  // once a source is set, which Ferry keeps from one opening of its window to the next), so the same choices
  // ran another command (a Clear and a Paste in the part where the first run set the source and relinked).
  if (actedAgain != command.acted && PressedOtherActions(command.plugIn, command.acted, actedAgain)) return;
  // Courier's window opened again on what its user set after an action the first time: the run again's
  // actions before that acted on other values.
  if (OpenedOnWhatWasSetAfterAnAction(command.plugIn, command.acted, command.shown, shownAgain)) return;
  for (const auto& document : host_.Documents()) {
    const std::string which = "run again: document " + std::to_string(document->Id());
    if (const auto was = once.find(document->Id()); was != once.end()) {
      const standin::Document::Snapshot now = document->TakeSnapshot();
      const bool equal = was->second.records == now.records && was->second.views == now.views &&
                         was->second.frames == now.frames;
      if (!equal && !RepeatChangesByDesign(command.plugIn, host_, logged))
        faults.push_back(which + " changed again\n  " +
                         (was->second.records != now.records   ? standin::DiffStores(was->second.records, now.records)
                          : was->second.frames != now.frames ? "its music\n" + standin::DiffFrames(was->second.frames, now.frames)
                                                             : std::string("its views")));
    }
    if (const auto was = counts.find(document->Id()); was != counts.end()) {
      std::map<std::string, std::size_t> before = was->second;
      std::map<std::string, std::size_t> after = Counts(*document);
      if (MovesWhenRepeated().count(item))
        for (const uint32_t tag : {standin::tags::kSmartShapeLink, standin::tags::kCentreShape}) {
          before.erase(standin::TagText(tag));
          after.erase(standin::TagText(tag));
        }
      const std::string grown = Grown(before, after);
      // Courier's paste into the view it copies from: the run again copies on what the first pasted there.
      const auto first = command.titles.find(document->Id());
      const auto pasted = titles.find(document->Id());
      if (!grown.empty() && first != command.titles.end() && pasted != titles.end() &&
          CopiesWhatItPasted(first->second, pasted->second, TitlesOf(*document), was->second,
                             Counts(*document)))
        continue;
      if (!grown.empty())
        faults.push_back(which + " made again: " + grown + "\n  " + KeysOfGrown(*document, grown));
    }
  }
}

void CommandsAtRandom::NewCommand(Choices& choices, std::vector<std::string>& faults, std::string* what) {
  Command command;
  host_.SetPageView(false);  // the user works in page view only for the copies picked for it below
  // Often the plug-in of the command before (a copy, then a paste; a saved setting, then its item); else a
  // plug-in, or one item among all the plug-ins' items (an item of a plug-in of many items as often as one of
  // a plug-in of one).
  std::optional<uint16_t> picked;
  const unsigned how = choices.Below(20);
  std::u16string wanted;
  if (bias_.PickItem(choices, &command.plugIn, &wanted)) {
    if (standin::PluginModule* module = Module(command.plugIn)) picked = ItemOf(host_, *module, wanted);
  } else if (PicksFerry(choices)) {  // a paste the paste check judges (RunnerPasteBias.h)
    command.plugIn = "ferry";
  } else if (bool pageView = false; PicksCopy(choices, &command.plugIn, &wanted, &pageView)) {
    host_.SetPageView(pageView);  // a copy the paste checks judge (RunnerPasteBiasOthers.h)
    if (standin::PluginModule* module = Module(command.plugIn)) picked = ItemOf(host_, *module, wanted);
  } else if (last_ && how < 8) {
    command.plugIn = last_->plugIn;
  } else if (how < 12) {
    command.plugIn = PlugInNames()[choices.Below(static_cast<unsigned>(PlugInNames().size()))];
  } else {
    // One item among all the plug-ins' items, or, as often, among those that rewrite the music or the
    // measures themselves.
    const bool rewrites = how >= 16;
    // Now and then one that moves systems (RunnerUserHabits.h): a layout changed, then copied.
    const bool layout = rewrites && DrawsLayoutChange(how, choices);
    for (const std::string& name : PlugInNames())
      Module(name);  // every module started, its items in the menu
    const auto paths = host_.MenuPaths();
    std::vector<std::pair<std::string, uint16_t>> all;
    for (const std::string& name : PlugInNames())
      if (standin::PluginModule* module = Module(name))
        for (const standin::PluginModule::MenuItem& entry : module->Items()) {
          const auto path = paths.find({module, static_cast<uint16_t>(entry.index)});
          if (path != paths.end() && !path->second.empty() &&
              (layout ? MovesSystems(name, path->second.back())
                      : !rewrites || RewritesMusic(name, path->second.back())))
            all.emplace_back(name, static_cast<uint16_t>(entry.index));
        }
    if (all.empty()) return;
    const auto& [name, index] = all[choices.Below(static_cast<unsigned>(all.size()))];
    command.plugIn = name;
    picked = index;
  }
  command.module = Module(command.plugIn);
  *what += command.plugIn;
  if (!command.module) {
    faults.push_back(command.plugIn + " did not start");
    return;
  }
  const Scene& scene = scenes_[scenes_.size() > 1 && choices.Chance(30) ? 1 : 0];
  command.document = scene.id;
  standin::Document& document = *host_.FindDocument(scene.id);
  command.part = scene.shape.part != 0 && choices.Chance(25) ? scene.shape.part : 0;
  std::string selectionText;
  command.selection = PickSelection(document, scene.shape, choices, &selectionText);
  bool placed = false;  // by a sequence
  {
    // A sequence's selection is an earlier command's: kept only while the document still has what it names
    // (a Delete Measures between them may have taken its measures), else the place drawn stays.
    const Command drawn = command;
    const std::string drawnText = selectionText;
    placed = bias_.PickPlace(choices, &command.document, &command.part, &command.selection, &selectionText);
    if (placed && command.selection &&
        !standin::SelectionFits(*host_.FindDocument(command.document), *command.selection)) {
      command.document = drawn.document;
      command.part = drawn.part;
      command.selection = drawn.selection;
      selectionText = drawnText;
    }
  }
  // A Ferry source where a paste is asked most of (RunnerPasteBias.h).
  if (command.plugIn == "ferry" && command.document == scene.id && command.part == 0)
    PickPasteSource(document, scene.shape, choices, &command.selection, &selectionText);
  // A transposition at a chord whose unison ties on (RunnerUserHabits.h).
  if (command.plugIn == "capo" && command.document == scene.id && !placed)
    PickTransposedUnison(document, scene.shape, choices, &command.selection, &selectionText);
  const auto paths = host_.MenuPaths();
  std::vector<uint16_t> items;
  for (const standin::PluginModule::MenuItem& entry : command.module->Items()) {
    const auto path = paths.find({command.module, static_cast<uint16_t>(entry.index)});
    if (path != paths.end() && !path->second.empty()) items.push_back(static_cast<uint16_t>(entry.index));
  }
  if (items.empty()) return;
  command.index = picked ? *picked : items[choices.Below(static_cast<unsigned>(items.size()))];
  command.item = paths.at({command.module, command.index}).back();
  command.shift = choices.Chance(15);
  // The score's command in the linked part (SequenceBias): the user does in its windows what they did in the
  // score's, so that its run in the part, and the run again there, act as that one did.
  const bool asBefore = bias_.DoesAsBefore() && last_ && last_->plugIn == command.plugIn &&
                        last_->item == command.item && last_->closes;
  if (asBefore) command.shift = last_->shift;
  const bool close = !LeavesWindowOpen(command.plugIn, choices) || asBefore;
  *what += ": " + standin::rc::ToUtf8(command.item) + (command.shift ? " (Shift)" : "") + " in document " +
           std::to_string(command.document) + (command.part ? " (its part)" : "") + " on " + selectionText +
           (close ? "" : ", its window left open");
  const std::size_t kept = host_.KeptEdits().size();
  command.choicesAt = asBefore ? last_->choicesAt : choices.Position();
  command.closes = close;
  command.before = Fingerprints(KeptTag({command.plugIn, command.item}));
  command.itemDoes = WhatTheItemDoes(command.plugIn, command.item, host_.FindDocument(command.document));
  memory_.typed.clear();
  memory_.replay = SIZE_MAX;
  command.memory = memory_;
  if (asBefore) command.memory.typed = last_->memory.typed;
  ++commands_;
  // A window of the plug-in that an earlier step left open holds what the user did in it then; the command
  // acts on it as it stands, and a run again would open it afresh from the stored settings: another command,
  // not a repeat of this one.
  const bool windowWasOpen = OwnWindowOpen(command);
  const std::size_t actedFrom = actions_.size();
  const std::size_t shownFrom = host_.Dialogs().Shown().size();
  if (command.plugIn == "courier")
    for (const auto& open : host_.Documents()) command.titles.emplace(open->Id(), TitlesOf(*open));
  const std::size_t menuCommandsFrom = host_.MenuCommands().size();
  oracles_.Before(host_, command.plugIn, command.item);
  Show(command);
  if (asBefore) {
    Choices again = choices;
    again.Rewind(command.choicesAt);
    RunAgain(command, again);
  } else {
    RunItem(command, choices, close);
  }
  command.acted = actions_.substr(actedFrom);
  command.shown.assign(host_.Dialogs().Shown().begin() + static_cast<std::ptrdiff_t>(shownFrom),
                       host_.Dialogs().Shown().end());
  if (!asBefore) command.memory.typed = memory_.typed;
  command.undoSteps = UndoStepsSince(kept);
  pendingUndo_ += command.undoSteps;
  const std::size_t before = faults.size();
  Check("the run", faults);
  // What the command must leave of the music (RunnerOracles.h), once the document is sound.
  if (faults.size() == before) {
    OracleCommand ran{command.plugIn, command.item, command.document, command.part, command.selection,
                      command.undoSteps, close && !OwnWindowOpen(command), windowWasOpen, {}, menuCommandsFrom};
    for (const standin::ShownDialog& dialog : command.shown) ran.dialogs.push_back(dialog.id);
    for (const std::string& fault : oracles_.After(host_, ran)) faults.push_back("the run: " + fault);
  }
  if (close && !windowWasOpen && !OwnWindowOpen(command) && faults.size() == before)
    Repeat(command, choices, faults);
  last_ = command;
}

void CommandsAtRandom::BackToWindow(Choices& choices, std::vector<std::string>& faults, std::string* what) {
  const auto open = host_.Dialogs().OpenWindows();
  if (open.empty()) {
    *what += "no window open";
    return;
  }
  const uint16_t id = open[choices.Below(static_cast<unsigned>(open.size()))].second;
  const std::string plugIn = windowOwners_.count(id) ? windowOwners_[id] : "";
  const Scene& scene = scenes_[scenes_.size() > 1 && choices.Chance(50) ? 1 : 0];
  standin::Document& document = *host_.FindDocument(scene.id);
  std::string selectionText;
  Command view;
  view.document = scene.id;
  view.part = scene.shape.part != 0 && choices.Chance(25) ? scene.shape.part : 0;
  view.selection = PickSelection(document, scene.shape, choices, &selectionText);
  // Back at Ferry's window: a paste the paste check can judge, now and then (RunnerPasteBias.h).
  const std::optional<std::pair<uint16_t, EREGION>> source = plugIn == "ferry" ? paste_.KnownSource() : std::nullopt;
  bool keepTimes = false, lyricShape = false;  // what the target drawn asks of the paste
  for (const Scene& other : scenes_)
    if (source && other.id == source->first) {
      const standin::Document& onto = *host_.FindDocument(other.id);
      // A lyric shape's source copied whole onto entries that take its ends (RunnerUserHabits.h), else a
      // target RunnerPasteBias.h judges.
      lyricShape =
          PickLyricShapeTarget(onto, other.shape, source->second, choices, &view.selection, &selectionText);
      if (lyricShape || PickPasteTarget(onto, other.shape, source->second, choices, &view.selection,
                                        &selectionText, &keepTimes)) {
        view.document = other.id;
        view.part = 0;
      }
    }
  const bool close = choices.Chance(50);
  *what += "back to " + (plugIn.empty() ? "a window" : plugIn + "'s window") + " with document " +
           std::to_string(view.document) + (view.part ? " (its part)" : "") + " on " + selectionText;
  const std::size_t kept = host_.KeptEdits().size();
  standin::PluginModule* module = plugIn.empty() ? nullptr : Module(plugIn);
  const std::vector<uint16_t> dialogs = module ? DialogIds(*module) : std::vector<uint16_t>{};
  // The user is at the window when its timer sees the new selection: what the window opens then (Contour's
  // note on a shape across systems) meets the user's scripts too.
  Script(plugIn, dialogs, choices, true);
  Show(view);
  host_.Pump(100);  // the window's timer sees the new selection
  if (host_.Dialogs().IsOpen(id)) {
    standin::DialogUser user = host_.Dialogs().Open(id);
    if (plugIn == "ferry") {
      if (lyricShape) TickLyricAssignments(user, &actions_);
      SetPasteKinds(user, choices, true, &actions_, keepTimes || lyricShape);
    }
    if (plugIn == "courier" || plugIn == "omnibus") SetCopyChoices(user, choices, true, &actions_);  // RunnerPasteBiasOthers.h
    ActOnWindow(host_, user, choices, close, &actions_, plugIn, &memory_);
    host_.Pump(100);
  }
  Unscript(dialogs);
  pendingUndo_ += UndoStepsSince(kept);
  last_.reset();  // a command run again after an undo is one whose windows closed
  Check("back in the window", faults);
}

void CommandsAtRandom::UndoAndAgain(Choices& choices, std::vector<std::string>& faults, std::string* what) {
  if (!last_ || !last_->closes || last_->undoSteps == 0 || last_->undoSteps > pendingUndo_ ||
      OwnWindowOpen(*last_)) {
    NewCommand(choices, faults, what);
    return;
  }
  Command command = *last_;
  *what += "undo " + command.plugIn + ": " + standin::rc::ToUtf8(command.item) + " and run it again";
  // Its repeat's steps are undone too, then the first run's: the documents before the command.
  for (std::size_t i = 0; i < command.undoSteps; ++i)
    if (!host_.Undo()) faults.push_back("undo: an edit kept has no undo step");
  pendingUndo_ -= command.undoSteps;
  Check("the undo", faults);
  for (const auto& [id, was] : command.before)
    if (standin::Document* document = host_.FindDocument(id);
        document && Fingerprint(*document, KeptTag({command.plugIn, command.item})) != was)
      faults.push_back("the undo: document " + std::to_string(id) + " is not as before the command");
  const std::size_t kept = host_.KeptEdits().size();
  Choices again = choices;
  again.Rewind(command.choicesAt);
  Show(command);
  RunAgain(command, again);
  command.undoSteps = UndoStepsSince(kept);
  pendingUndo_ += command.undoSteps;
  Check("run after its undo", faults);
  last_ = command;
}

std::vector<std::string> CommandsAtRandom::Run(Choices& choices, std::string* what) {
  std::vector<std::string> faults;
  // The plug-ins' settings from their defaults when an input starts, so that one input makes the same run
  // again; within the input they are kept, as a user's are.
  standin::win::RegistryDeleteKey("Software\\VLM\\Finale Plugin Prefs");
  host_.KeepUndo(true);
  // What the host logs of earlier inputs is of no use here, and its walks grow with it.
  host_.LogCalls(false);
  host_.ClearCalls();
  host_.ForgetCommandLogs();
  host_.TakeViolations();
  host_.TakeDefinitionsMadeTwice();
  host_.ClearAlerts();
  actions_.clear();
  host_.SetPageView(false);
  paste_.Start();
  memory_.Clear();
  last_.reset();
  bias_.Clear();
  pendingUndo_ = 0;
  scenes_.clear();
  // What was seen of the last input's documents: their numbers are given again.
  prints_.clear();
  counts_.clear();
  sound_.clear();
  roundTrip_.Forget();
  ++inputs_;
  std::set<uint16_t> existing;
  for (const auto& document : host_.Documents()) existing.insert(document->Id());
  // The documents of the input (built, or made by a command) are closed when it ends, however it ends.
  const auto closeMade = [this, &existing] {
    std::vector<uint16_t> made;
    for (const auto& open : host_.Documents())
      if (!existing.count(open->Id())) made.push_back(open->Id());
    for (const uint16_t id : made) host_.CloseDocument(id);
    host_.Dialogs().ForgetClosed();
  };

  RandomScoreShape shape, second;
  const bool two = choices.Chance(50);
  standin::Document& score = BuildRandomScore(host_, choices, two, &shape, &second);
  scenes_.push_back({score.Id(), shape});
  for (const auto& document : host_.Documents())
    if (!existing.count(document->Id()) && document->Id() != score.Id())
      scenes_.push_back({document->Id(), second});
  documents_ += static_cast<int>(scenes_.size());
  // The scores at random are sound before any command runs.
  for (const Scene& scene : scenes_)
    for (const std::string& violation : CheckDocument(*host_.FindDocument(scene.id)))
      faults.push_back("the score at random, document " + std::to_string(scene.id) + ": " + violation);
  roundTrip_.Check(host_, "the score at random", faults);
  const std::map<uint16_t, std::string> before = Texts(host_);
  scoreBefore_.clear();
  for (const auto& [id, text] : before)
    scoreBefore_ += "document " + std::to_string(id) + ":\n" + text + "\n";
  if (!faults.empty()) {
    closeMade();
    return faults;
  }
  std::map<uint16_t, std::optional<EREGION>> selections;
  for (const auto& open : host_.Documents()) selections[open->Id()] = open->Selection();

  std::set<Item> ran;
  const int steps = choices.Between(2, 8);
  for (int step = 1; step <= steps && faults.empty(); ++step) {
    *what += (what->empty() ? "" : "\n") + std::to_string(step) + ". ";
    const unsigned kind = choices.Below(100);
    // A window left open is often gone back to (a source set here, a paste there).
    // The sequences made likelier: an undo after the host laid the last command's document out, that
    // layout update after a command that moved systems.
    const bool undo = kind < 12 || bias_.UndoNext(choices);
    // A layout changed, then copied (RunnerUserHabits.h): before the host's update and a window left open.
    const bool copiesLayout = !undo && CopiesLayoutNext(bias_, choices);
    const bool updated = !undo && !copiesLayout && bias_.LayoutUpdateNext(choices);
    if (undo)
      UndoAndAgain(choices, faults, what);
    else if (updated)
      LayoutUpdate(choices, faults, what);
    else if (!copiesLayout && GoesBackToWindow(kind, paste_.KnownSource().has_value()) &&
             !host_.Dialogs().OpenWindows().empty())
      BackToWindow(choices, faults, what);
    else
      NewCommand(choices, faults, what);
    if (last_) ran.insert({last_->plugIn, last_->item});
    if (!last_)
      bias_.Forget();
    else if (!updated)
      bias_.Ran({last_->plugIn, last_->item, last_->document, last_->part, last_->selection, last_->undoSteps > 0,
                 LinkedPart(last_->document)});
  }
  if (!host_.Dialogs().OpenWindows().empty()) {
    host_.Dialogs().CloseAll();
    host_.Pump(20);
    Check("the windows closed", faults);
  }

  for (std::size_t i = 0; i < pendingUndo_; ++i)
    if (!host_.Undo()) faults.push_back("an edit kept has no undo step");
  for (const auto& open : host_.Documents()) {
    auto selected = selections.find(open->Id());
    if (selected == selections.end()) continue;  // a document a command made
    open->Select(selected->second);
    open->SetPartInView(0);
    open->SetCurrentPart(0);
    std::string after = standin::DocumentText(*open);
    std::string was = before.at(open->Id());
    for (const Item& item : ran) {
      const auto byDesign = KeptByUndo().find(item);
      if (byDesign == KeptByUndo().end()) continue;
      after = WithoutRecords(after, byDesign->second);
      was = WithoutRecords(was, byDesign->second);
    }
    if (after != was)
      faults.push_back((pendingUndo_ ? "undo of the whole sequence: document "
                                     : "changed without an edit kept: document ") +
                       std::to_string(open->Id()) + "\n  " + FirstDifference(was, after));
  }

  closeMade();
  return faults;
}

}  // namespace kivtest
