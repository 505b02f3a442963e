// Capo as the user meets it: the Transpose window opens from the plug-in menu with the stored settings, its
// controls and their states, the "Other..." interval, Go over the selection, the whole document, the parts
// and every open document (each document one undoable edit), the notices after a run, the window following
// the host, and saved settings (the Save Settings button, items that run without the window).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/Host.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace capo_test {

using standin::DialogUser;

// The same number ends the registry value name VLCF22200, under which the window's settings are
// stored, and opens the lines that the scripted run prints for this window. A change here has to
// go through those strings too, since they spell it out.
constexpr uint16_t kWindow = 22200;
constexpr uint16_t kIntervalDialog = 22201;
constexpr uint16_t kSaveSettings = 20003;
// The underlying type is fixed at int32_t, so the enumerators convert directly to the control
// numbers DialogUser takes and can share a list with IDOK and IDCANCEL. Those two have no entry
// here: IDOK is Go, and IDCANCEL closes the window, which also stores its settings.
enum Control : int32_t {
  kUp = 1002,
  kDown = 1003,
  kDiatonic = 1005,
  kChromatic = 1006,
  kInterval = 1008,
  kPlus = 1009,
  kOctaves = 1010,
  kNth = 1012,
  kNthNumber = 1013,
  kOpposite = 1014,
  kPreserve = 1015,
  kSaveSettingsButton = 1016,
  kAlteration = 1021,
  kSimplify = 1023,
  kChords = 1024,
  kNotes = 1025,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Transpose";
// One key holds the saved settings, each as a value of its own (VLSC22201, VLSC22202), whereas the
// window's last settings are a single value under kSection. Braid's tests name this same key, so
// it isn't Capo's alone.
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";

// The 28-byte settings record, field by field.
struct Options {
  // Steps are counted from 0, so a third is 2 and a fifth 4. The alteration corrects the major or
  // perfect interval of that many steps: (2, 0) is a major third and (2, -1) a minor one. Whole
  // octaves are kept apart from the steps. With Down the window stores these numbers negated.
  int16_t interval = 0, alteration = 0, octaves = 0;
  // A nonzero nth picks one note of each chord, counted from the top with 1 the highest, and
  // opposite turns the choice round to the other notes. At 0 there is no such choice.
  uint16_t preserve = 0, nth = 0, opposite = 0, chromatically = 0;
  // What the user types into the alteration box, kept apart from the alteration that belongs to
  // the chosen interval.
  int16_t extra = 0;
  // The defaults give a run over notes but not chord symbols, by a unison. A test that names just
  // an interval therefore moves notes diatonically and leaves the chord symbols where they are.
  uint16_t down = 0, simplify = 0, enharmonic = 0, chords = 0, notes = 1;
};

// The order of the words is the layout the tests read back by byte offset: interval at 2,
// alteration at 4, octaves at 6, nth at 10, chromatically at 14, extra at 16, down at 18, chords
// at 24, notes at 26. A field inserted in the middle would shift each offset after it.
standin::Bytes Record(const Options& o) {
  // The signed fields need the casts because braces refuse a narrowing conversion. The bits stay
  // as they are, so -2 goes in as 0xFFFE and reads back as -2 through a signed 16-bit field.
  const uint16_t words[] = {28,
                            static_cast<uint16_t>(o.interval),
                            static_cast<uint16_t>(o.alteration),
                            static_cast<uint16_t>(o.octaves),
                            o.preserve,
                            o.nth,
                            o.opposite,
                            o.chromatically,
                            static_cast<uint16_t>(o.extra),
                            o.down,
                            o.simplify,
                            o.enharmonic,
                            o.chords,
                            o.notes};
  // Fourteen words of two bytes make 28, the number the first word states. Adding a word means
  // changing that first word as well.
  standin::Bytes bytes(sizeof words);
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

// A saved setting of Capo: the 160-byte header and the settings.
standin::Bytes SavedSetting(const std::string& name, uint16_t skipDialog, uint16_t submenu, const Options& o) {
  // The result is 160 + 28 = 188 bytes, so a settings field lies at 160 plus its offset in the
  // record; the interval, for example, is at 162.
  return SavedSettingRecord(name, skipDialog, submenu, Record(o));
}

class CapoTest : public PluginTest {
 protected:
  CapoTest() : PluginTest("capo") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Transpose...", kWindow); }
  static standin::Bytes Stored() { return StoredValue(kSection, "VLCF22200"); }
};

// With nothing in the registry the window falls back on its own defaults. The test then walks
// through which boxes grey which controls, and ends by reading what closing the window stored.
TEST_F(CapoTest, AFreshInstallationStartsWithAUnisonOfNotesAndTheControlsFollowTheirBoxes) {
  standin::Score().Music(1, 1, "4:c4").Build(host);
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Title(), u"Transpose");
  EXPECT_TRUE(window.IsTicked(kUp));
  EXPECT_TRUE(window.IsTicked(kDiatonic));
  EXPECT_TRUE(window.IsTicked(kNotes));
  EXPECT_FALSE(window.IsTicked(kChords));
  // The list depends on the mode: nine entries along the scale, 28 once Chromatic is ticked.
  EXPECT_EQ(window.Items(kInterval).size(), 9u);
  EXPECT_EQ(Shown(window, kInterval), u"Unison");
  EXPECT_EQ(window.Focused(), kInterval);
  // The number box can be used before its tick box is on, unlike the opposite box, which waits for
  // the tick.
  EXPECT_TRUE(window.IsEnabled(kNthNumber));
  EXPECT_FALSE(window.IsEnabled(kOpposite)) << "only with the nth note";
  window.Tick(kNth);
  EXPECT_TRUE(window.IsEnabled(kOpposite));
  EXPECT_EQ(window.Text(kNthNumber), u"1") << "the nth note is counted from 1";

  // Chords are still unticked here, so nothing is left to transpose and Go and Save Settings go
  // grey along with the controls that concern notes.
  window.Untick(kNotes);
  // The list's type is spelled out because it mixes Control enumerators with the plain integer
  // IDOK, from which no common element type could be deduced.
  for (int32_t control : std::initializer_list<int32_t>{kPlus, kOctaves, kNth, kNthNumber, kOpposite, kPreserve,
                                                         kSaveSettingsButton, IDOK})
    EXPECT_FALSE(window.IsEnabled(control)) << control;
  // Simplifying stays available without notes, as it respells chord symbols too.
  EXPECT_TRUE(window.IsEnabled(kSimplify));
  window.Tick(kChords);
  EXPECT_TRUE(window.IsEnabled(IDOK));
  EXPECT_TRUE(window.IsEnabled(kSaveSettingsButton));
  // Cancel here doesn't discard: closing the window writes the settings as they stand, and the
  // checks below read that record.
  window.Press(IDCANCEL);
  const standin::Bytes stored = Stored();
  // An assertion rather than an expectation, since the field reads that follow need all 28 bytes
  // to be there.
  ASSERT_EQ(stored.size(), 28u);
  EXPECT_EQ(Field(stored, 24), 1) << "chords";
  EXPECT_EQ(Field(stored, 26), 0) << "notes";
  EXPECT_EQ(Field(stored, 10), 1) << "the nth note";
}

// A record shorter than today's must still load: the fields it has are taken, and the notes box,
// which it lacks, comes up ticked.
TEST_F(CapoTest, ARecordFromBeforeNotesCouldBeLeftOutIncludesNotes) {
  standin::Bytes older = Record(Options{.interval = 2, .chromatically = 1, .notes = 0});
  // Cutting to 24 bytes drops the last two words, chords and notes, so the 0 given for notes is
  // gone with them. The size word inside still reads 28, which leaves the length of the value as
  // the one sign that it is short.
  older.resize(24);
  standin::win::RegistrySetValue(kSection, "VLCF22200", older);
  standin::Score().Music(1, 1, "4:c4").Build(host);
  DialogUser window = OpenWindow();
  EXPECT_TRUE(window.IsTicked(kNotes));
  EXPECT_TRUE(window.IsTicked(kChromatic));
  EXPECT_EQ(Shown(window, kInterval), u"Major Third");
}

// The sign lives in the record and not in the window: Down negates interval, octaves and extra
// alteration on the way out, and the window shows them positive again beside a ticked Down.
TEST_F(CapoTest, DownWithAMajorThirdIsStoredNegativeAndShownAgainWithDown) {
  standin::Score().Music(1, 1, "4:c4").Build(host);
  DialogUser window = OpenWindow();
  window.Tick(kDown);
  window.Tick(kChromatic);
  EXPECT_EQ(window.Items(kInterval).size(), 28u);
  window.Choose(kInterval, u"Major Third");
  window.Type(kOctaves, "1");
  // This lands in the extra field at offset 16. The field at offset 4 stays 0, because a major
  // third needs no correction of its own.
  window.Type(kAlteration, "2");
  window.Press(IDCANCEL);
  const standin::Bytes stored = Stored();
  ASSERT_EQ(stored.size(), 28u);
  EXPECT_EQ(Field(stored, 2), -2);
  EXPECT_EQ(Field(stored, 4), 0);
  EXPECT_EQ(Field(stored, 6), -1) << "octaves";
  EXPECT_EQ(Field(stored, 16), -2) << "additional alteration";
  EXPECT_EQ(Field(stored, 18), 1);

  DialogUser again = OpenWindow();
  EXPECT_TRUE(again.IsTicked(kDown));
  EXPECT_EQ(Shown(again, kInterval), u"Major Third");
  EXPECT_EQ(again.Text(kOctaves), u"1");
  EXPECT_EQ(again.Text(kAlteration), u"2");
  // Changing the mode swaps the list but keeps the two steps, so the major third becomes plainly a
  // third.
  again.Tick(kDiatonic);
  EXPECT_EQ(Shown(again, kInterval), u"Third") << "diatonically the same number of steps";
}

// The dialog counts as musicians do, a third being 3 or -3, while the record counts steps, 2 or
// -2. The test follows one interval entered there through Up, then Down, then a cancelled dialog,
// then the diatonic form.
TEST_F(CapoTest, OtherTakesAnIntervalAsAMusicianCountsIt) {
  standin::Document& doc = standin::Score().Measures(2).Music(1, 1, "4:c4").Music(1, 2, "4:c4").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  DialogUser window = OpenWindow();
  window.Tick(kChromatic);
  // The answer has to be in place before the list entry is chosen, because the dialog opens, is
  // answered and closes within that call.
  host.TheUser().OnDialog(kIntervalDialog, [](DialogUser& d) {
    EXPECT_EQ(d.Text(1017), u"3") << "the major third shown";
    EXPECT_TRUE(d.IsEnabled(1018));
    d.Type(1017, "-3");
    d.Type(1018, "1");
    d.Press(IDOK);
  });
  window.Choose(kInterval, u"Minor Third");
  window.Choose(kInterval, u"Other...");
  // Two steps down from C by a major third is A flat; the alteration of 1 raises it to A, a minor
  // third below C.
  EXPECT_EQ(Shown(window, kInterval), u"Other...") << "(-2, 1): with Up a minor third down";
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:a3");

  // Down turns the whole interval round, so (-2, 1) becomes (2, -1): from C up a major third to E,
  // then lowered by one to E flat.
  window.Tick(kDown);
  doc.Select(standin::ParseSelection(doc, "1:2.0-1:2.end"));
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(doc, 1, 2), "4:eb4") << "stored as (2, -1) with Down: a minor third up";
  EXPECT_EQ(Field(Stored(), 2), 2);
  EXPECT_EQ(Field(Stored(), 4), -1);

  host.TheUser().OnDialog(kIntervalDialog, [](DialogUser& d) { d.Press(IDCANCEL); });
  window.Choose(kInterval, u"Other...");
  EXPECT_EQ(Shown(window, kInterval), u"Other...") << "Cancel changes nothing";
  EXPECT_EQ(window.Items(kInterval).size(), 28u);

  window.Tick(kDiatonic);
  host.TheUser().OnDialog(kIntervalDialog, [](DialogUser& d) {
    EXPECT_FALSE(d.IsEnabled(1018)) << "no alteration diatonically";
    d.Type(1017, "10");
    d.Press(IDOK);
  });
  window.Choose(kInterval, u"Other...");
  EXPECT_EQ(Shown(window, kInterval), u"Other...");
  // The 2 is what the last Go stored. The tenth just entered, nine steps, is so far held by the
  // window alone.
  EXPECT_EQ(Field(Stored(), 2), 2) << "taken over only at Go";
}

// Numbers are checked when the user acts on them and not while typing. A refused one raises a
// notice naming its field, puts the focus there and keeps the text, and neither a run nor a dialog
// follows.
TEST_F(CapoTest, AValueAFieldCantTakeIsRefusedByNameAndTheWindowStaysOpen) {
  standin::Document& doc = standin::Score().Music(1, 1, "4:c4").Build(host);
  DialogUser window = OpenWindow();
  window.Tick(kChromatic);
  window.Choose(kInterval, u"Major Third");
  // The range is symmetrical, without -32768, so each number in it still fits 16 bits after Down
  // negates it.
  const std::string plus = "The field “Plus” takes a whole number from -32767 to 32767.";
  const std::string nth = "The field “Apply to Nth Note in Chord (from Top)” takes a whole number from 1 to 65535.";
  // Letters, a number beyond the field's range, a fraction, a chord's note 0: each refused at Go (and at
  // Save Settings, which opens no dialog), the box focused with its text as typed; nothing runs.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"letters", [&] { window.Type(kOctaves, "two"); }},
      {"beyond the range", [&] { window.Type(kOctaves, "40000"); }},
      {"a fraction", [&] { window.Type(kOctaves, "1.5"); }},
      {"the nth note 0",
       [&] {
         // The octaves box still holds the 1.5 of the case before. It has to be valid again, or
         // the notice would name that field and not the note number.
         window.Type(kOctaves, "0");
         window.Tick(kNth);
         window.Type(kNthNumber, "0");
       }},
  };
  // The cases share one window and build on each other's state, so their order matters.
  for (const auto& [what, typing] : cases) {
    typing();
    const std::size_t shown = host.Alerts().size();
    window.Press(IDOK);
    window.Press(kSaveSettingsButton);
    // Two more alerts: one from Go and one from Save Settings. If the button had opened its dialog
    // instead, the count would come out one short.
    ASSERT_EQ(host.Alerts().size(), shown + 2) << what;
    EXPECT_EQ(Alerts().back(), std::string(what) == std::string("the nth note 0") ? nth : plus) << what;
    EXPECT_TRUE(window.IsOpen()) << what;
    EXPECT_EQ(window.Focused(), std::string(what) == std::string("the nth note 0") ? kNthNumber : kOctaves);
  }
  EXPECT_EQ(window.Text(kNthNumber), u"0") << "kept as typed";
  EXPECT_TRUE(KeptEdits().empty());
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:c4");
  // The one dialog shown so far is the Transpose window itself.
  EXPECT_EQ(host.Dialogs().Shown().size(), 1u) << "no Save Settings dialog opened";

  // The "Other..." dialog stays open over a value it can't take, in the user's language.
  host.TheUser().UseLanguage(0x0C0A);
  // The Transpose window was opened before the language changed, yet the notice comes in Spanish,
  // so its language is settled when it is shown.
  host.TheUser().OnDialog(kIntervalDialog, [&](DialogUser& d) {
    d.Type(1017, "diez");
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(Alerts().back(), "El campo «Intervalo» admite un número entero de -32767 a 32767.");
    d.Type(1017, "10");
    d.Press(IDOK);
  });
  // The nth box is still ticked and its number 0 would stop Go. With 1 the lone C counts as its
  // chord's top note and is moved: ten is nine steps, an octave and a third, hence E5.
  window.Type(kNthNumber, "1");
  window.Choose(kInterval, u"Other...");
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:e5") << "a major tenth";
}

// One transposition set up in the window and run over the whole document.
struct Transposition {
  // The loop uses the members in order: score sets up keys on an empty score, music becomes
  // measure 1, settings works the open window, and expected is compared after Go.
  const char* what;
  std::function<void(standin::Score&)> score;
  std::string music;
  std::function<void(DialogUser&)> settings;
  std::string expected;
};

TEST_F(CapoTest, GoTransposesTheNotesAsTheWindowSays) {
  // The returned function holds just the pointer, which is fine for string literals, as they last
  // for the whole program. Widening character by character works because the interval names are
  // plain ASCII.
  const auto chromatic = [](const char* interval) {
    return [interval](DialogUser& w) {
      w.Tick(kChromatic);
      w.Choose(kInterval, std::u16string(interval, interval + std::strlen(interval)));
    };
  };
  // Expected pitches are written out in full, whatever the key signature: in D major the notes
  // come back as e4 and f#4. In the 31-division case the scale puts D at 5, E at 10 and F at 13,
  // and a minor third is 8 divisions. C therefore lands two below E, written ebb4, and D lands
  // exactly on F (5 + 8 = 13).
  const Transposition cases[] = {
      {"D major: up a major third", [](standin::Score& s) { s.Key(2); }, "4:c4 4:d4", chromatic("Major Third"),
       "4:e4 4:f#4"},
      {"E flat major: down a minor third",
       [](standin::Score& s) { s.Key(-3); }, "4:c4 4:e4",
       [](DialogUser& w) {
         w.Tick(kDown);
         w.Tick(kChromatic);
         w.Choose(kInterval, u"Minor Third");
       },
       "4:a3 4:c#4"},
      {"A minor: a third up along the scale", [](standin::Score& s) { s.KeyValue(1, 0x100); }, "4:c4 4:d#4",
       [](DialogUser& w) { w.Choose(kInterval, u"Third"); }, "4:e4 4:f#4"},
      {"a second down along the scale", [](standin::Score&) {}, "4:e4",
       [](DialogUser& w) {
         w.Tick(kDown);
         w.Choose(kInterval, u"Second");
       },
       "4:d4"},
      {"a rest stays where it is", [](standin::Score&) {}, "4:c4 4r", chromatic("Major Third"), "4:e4 4r"},
      {"enharmonically up: C becomes D double flat", [](standin::Score&) {}, "4:c4", chromatic("Enharmonic"),
       "4:dbb4"},
      {"enharmonically down: C becomes B sharp", [](standin::Score&) {}, "4:c4",
       [](DialogUser& w) {
         // The letter moves one step down while the sound stays. The octave number goes with the
         // letter, so the C of octave 4 is written b#3.
         w.Tick(kDown);
         w.Tick(kChromatic);
         w.Choose(kInterval, u"Enharmonic");
       },
       "4:b#3"},
      {"an augmented sixth beyond an octave", [](standin::Score&) {}, "4:c4",
       [](DialogUser& w) {
         // The sixth alone would give a#4; the octave from the box is added to it.
         w.Tick(kChromatic);
         w.Choose(kInterval, u"Augmented Sixth");
         w.Type(kOctaves, "1");
       },
       "4:a#5"},
      {"an extra octave and an extra alteration", [](standin::Score&) {}, "4:c4",
       [](DialogUser& w) {
         w.Type(kOctaves, "1");
         w.Type(kAlteration, "1");
       },
       "4:c#5"},
      {"the second note from the top", [](standin::Score&) {}, "4:c4+e4+g4",
       [](DialogUser& w) {
         // Counted from the top, G is note 1 and E note 2, so E alone moves, to F sharp.
         w.Tick(kChromatic);
         w.Choose(kInterval, u"Major Second");
         w.Tick(kNth);
         w.Type(kNthNumber, "2");
       },
       "4:c4+f#4+g4"},
      {"every note but the second from the top", [](standin::Score&) {}, "4:c4+e4+g4",
       [](DialogUser& w) {
         w.Tick(kChromatic);
         w.Choose(kInterval, u"Major Second");
         w.Tick(kNth);
         w.Type(kNthNumber, "2");
         // The same choice turned round: C and G move, E stays.
         w.Tick(kOpposite);
       },
       "4:d4+e4+a4"},
      {"a nth note that isn't positive is refused, and the one typed then taken", [](standin::Score&) {},
       "4:c4+e4+g4",
       [](DialogUser& w) {
         // This Go is refused and leaves no edit. Its notice is the single alert expected after
         // the loop, and the Go that the loop presses then moves the top note, G to A.
         w.Choose(kInterval, u"Second");
         w.Tick(kNth);
         w.Type(kNthNumber, "0");
         w.Press(IDOK);
         w.Type(kNthNumber, "1");
       },
       "4:c4+e4+a4"},
      {"the original notes kept beside the new ones", [](standin::Score&) {}, "4:c4 4:g4",
       [](DialogUser& w) {
         // The number after = is the note's id. The moved note keeps id 1 and the original beside
         // it gets a new one, so whatever refers to the note by its id follows the moved pitch.
         w.Tick(kChromatic);
         w.Choose(kInterval, u"Major Third");
         w.Tick(kPreserve);
       },
       "4:c4=2+e4=1 4:g4=2+b4=1"},
      {"a chord of seven keeps the originals the entry has room for", [](standin::Score&) {},
       "4:c4+d4+e4+f4+g4+a4+b4",
       [](DialogUser& w) {
         // Seven moved notes keep ids 1 to 7. Five originals, C to G, take ids 8 to 12 and fill
         // the entry at twelve notes; the original A and B are left out.
         w.Choose(kInterval, u"Octave");
         w.Tick(kPreserve);
       },
       "4:c4=8+d4=9+e4=10+f4=11+g4=12+c5=1+d5=2+e5=3+f5=4+g5=5+a5=6+b5=7"},
      {"simplified: E sharp becomes F", [](standin::Score&) {}, "4:e#4 4:cbb4",
       [](DialogUser& w) { w.Tick(kSimplify); }, "4:f4 4:bb3"},
      {"31 divisions: up a minor third",
       [](standin::Score& s) { s.KeyScale(3, 31, {0, 5, 10, 13, 18, 23, 28}).KeyValue(1, 3 << 8); }, "4:c4 4:d4",
       chromatic("Minor Third"), "4:ebb4 4:f4"},
  };
  // Every case starts from a new document and from default settings, so none depends on the one
  // before it.
  for (const Transposition& c : cases) {
    standin::Score score;
    c.score(score);
    standin::Document& doc = score.Music(1, 1, c.music).Build(host);
    DialogUser window = OpenWindow();
    c.settings(window);
    window.Press(IDOK);
    // An expectation and not an assertion, so one wrong case still lets the others run, told apart
    // by their names.
    EXPECT_EQ(FrameMusic(doc, 1, 1), c.expected) << c.what;
    EXPECT_EQ(KeptEdits().back(), "Transpose 1") << c.what;
    // Closing stores this case's settings, so it has to come before the key is deleted. The other
    // way round they would be written back and the next window would open with them.
    window.Press(IDCANCEL);
    standin::win::RegistryDeleteKey(kSection);
    host.CloseDocument(doc.Id());
  }
  // The whole list is compared, which also shows that none of the other cases raised a notice.
  EXPECT_EQ(Alerts(), std::vector<std::string>{"The field “Apply to Nth Note in Chord (from Top)” takes a whole "
                                               "number from 1 to 65535."});
}

// Ties after a run: a tie whose two ends stand at different pitches after the run is cut at both ends, with
// the records of how it is drawn; one whose ends moved alike stays; the old pitch kept beside a moved end
// carries the tie on.
TEST_F(CapoTest, ATieNeverJoinsTwoPitchesAfterARun) {
  // The escape \3 is a single byte: it is octal and stops before E, which is no octal digit. The
  // tag thus has four characters, as a tag must.
  constexpr uint32_t kTieStart = standin::Tag("sT\3E");
  constexpr uint32_t kTieEnd = standin::Tag("eT\3E");
  struct Case {
    const char* what;
    std::string first, second;  // measures 1 and 2 (4/4)
    const char* selection;
    Options options;
    // Entries are numbered from 1 through both measures, so two half notes in measure 1 are
    // entries 1 and 2, and measure 2 begins with entry 3.
    int32_t tieFrom, tieTo;  // the entries of the tie (its note is note 1 of each)
    std::string firstAfter, secondAfter;
    // Out of the two records written for each case, one per end. The {1000} mark in the notation
    // goes with them: an end that loses its record loses the mark too.
    std::size_t recordsLeft;
  };
  // In the first case the top notes move: the lone A becomes B, and in the chord D becomes E while
  // A stays. The tie would then join B to A, so both ends go. In the last case the moved D keeps
  // id 1 and the kept C gets id 2; the tie passes to that C, and the record for note 1 at that end
  // is removed, leaving one.
  const Case cases[] = {
      {"the top notes: a lone note tied into a chord's lower note", "2:a3~{1000} 2:~a3+d4{1000}", "2:c4",
       "1:1.0-1:1.end", Options{.interval = 1, .nth = 1}, 1, 2, "2:b3 2:a3+e4", "2:c4", 0},
      {"all but the top notes: a chord's lower note tied into a lone note", "2:a3~+d4{1000} 2:~a3{1000}",
       "2:c4", "1:1.0-1:1.end", Options{.interval = 1, .nth = 1, .opposite = 1}, 1, 2, "2:b3+d4 2:a3", "2:c4",
       0},
      {"spelling simplified in the top notes only: a lone C flat tied into a chord's C flat",
       "2:cb4~{1000} 2:~cb4+e4{1000}", "2:c4", "1:1.0-1:1.end", Options{.nth = 1, .simplify = 1}, 1, 2,
       "2:b3 2:cb4+e4", "2:c4", 0},
      {"a tie into the selection from the measure before", "2:c4 2:c4~{1000}", "2:~c4{1000} 2:e4",
       "1:2.0-1:2.end", Options{.interval = 1}, 2, 3, "2:c4 2:c4", "2:d4 2:f4", 0},
      {"a tie out of the selection into the measure after", "2:c4 2:c4~{1000}", "2:~c4{1000} 2:e4",
       "1:1.0-1:1.end", Options{.interval = 1}, 2, 3, "2:d4 2:d4", "2:c4 2:e4", 0},
      {"both ends moved alike: the tie stays", "2:c4 2:c4~{1000}", "2:~c4{1000} 2:e4", "1:1.0-1:2.end",
       Options{.interval = 1}, 2, 3, "2:d4 2:d4~{1000}", "2:~d4{1000} 2:f4", 2},
      {"the old pitch kept beside the moved end carries the tie on", "2:c4 2:c4~{1000}", "2:~c4{1000} 2:e4",
       "1:2.0-1:2.end", Options{.interval = 1, .preserve = 1}, 2, 3, "2:c4 2:c4~{1000}",
       "2:~c4=2+d4=1 2:e4=2+f4=1", 1},
  };
  // The host's list of edits outlives each closed document, so the count runs on through the
  // cases.
  std::size_t kept = 0;
  for (const Case& c : cases) {
    // The window reads the stored record as it opens, so the options must be in the registry
    // before that.
    standin::win::RegistrySetValue(kSection, "VLCF22200", Record(c.options));
    standin::Document& doc =
        standin::Score().Measures(2).Music(1, 1, c.first).Music(1, 2, c.second).Build(host);
    // The records hang on the entry number and name the note by its id within the entry. Zero in
    // the other fields is enough, as the test asks just whether a record is still there.
    EDTTieMods tie{};
    tie.noteId = 1;
    standin::WriteRecord(doc.Records(), kTieStart, standin::RecordKey{c.tieFrom, -1, 0}, tie);
    standin::WriteRecord(doc.Records(), kTieEnd, standin::RecordKey{c.tieTo, -1, 0}, tie);
    doc.Select(standin::ParseSelection(doc, c.selection));
    DialogUser window = OpenWindow();
    window.Press(IDOK);
    window.Press(IDCANCEL);
    EXPECT_EQ(FrameMusic(doc, 1, 1), c.firstAfter) << c.what;
    EXPECT_EQ(FrameMusic(doc, 1, 2), c.secondAfter) << c.what;
    EXPECT_EQ(doc.Records().Keys(kTieStart).size() + doc.Records().Keys(kTieEnd).size(), c.recordsLeft)
        << c.what;
    // Moving the notes and mending the ties count as one edit, so a single undo takes back both.
    EXPECT_EQ(host.KeptEdits().size(), ++kept) << c.what << ": one edit";
    host.CloseDocument(doc.Id());
  }
}

// A chord with two notes of one pitch (a unison), both tied, at one end of a tie over the barline, the other
// end outside the selection: the run moves one of the two, whose tie goes; the other's stays whole, and no
// note is left ending a tie that nothing starts, or starting one into a note that doesn't end it.
TEST_F(CapoTest, ATieOfOneOfTwoNotesOfOnePitchIsMendedApartFromTheOther) {
  struct Case {
    const char* what;
    std::string first, second;  // measures 1 and 2 (4/4)
    const char* selection;
    Options options;
    std::string firstAfter, secondAfter;
  };
  // With two notes of one pitch, the one listed last counts as the top: choosing note 1 moves id 2
  // and leaves id 1, and the opposite choice moves id 1. The ids in the expected music show which
  // of the two kept its tie. The lone notes around them follow the same choice, moving as top
  // notes in the first and third cases and staying in the others.
  const Case cases[] = {
      {"the unison ends the ties: its top note moved", "2:c4 2:c4~", "2:~c4=1+~c4=2 2:e4", "1:2.0-1:2.end",
       Options{.interval = 1, .nth = 1}, "2:c4 2:c4~", "2:~c4+d4 2:f4"},
      {"the unison ends the ties: its lower note moved", "2:c4 2:c4~", "2:~c4=1+~c4=2 2:e4", "1:2.0-1:2.end",
       Options{.interval = 1, .nth = 1, .opposite = 1}, "2:c4 2:c4~", "2:~c4=2+d4=1 2:e4"},
      {"the unison starts the ties: its top note moved", "2:c4 2:c4~=1+c4~=2", "2:~c4 2:e4", "1:1.0-1:1.end",
       Options{.interval = 1, .nth = 1}, "2:d4 2:c4~+d4", "2:~c4 2:e4"},
      {"the unison starts the ties: its lower note moved", "2:c4 2:c4~=1+c4~=2", "2:~c4 2:e4", "1:1.0-1:1.end",
       Options{.interval = 1, .nth = 1, .opposite = 1}, "2:c4 2:c4~=2+d4=1", "2:~c4 2:e4"},
  };
  for (const Case& c : cases) {
    standin::win::RegistrySetValue(kSection, "VLCF22200", Record(c.options));
    standin::Document& doc =
        standin::Score().Measures(2).Music(1, 1, c.first).Music(1, 2, c.second).Build(host);
    doc.Select(standin::ParseSelection(doc, c.selection));
    DialogUser window = OpenWindow();
    window.Press(IDOK);
    window.Press(IDCANCEL);
    // The measure outside the selection is compared as well, since mending a tie can reach an
    // entry the run didn't transpose.
    EXPECT_EQ(FrameMusic(doc, 1, 1), c.firstAfter) << c.what;
    EXPECT_EQ(FrameMusic(doc, 1, 2), c.secondAfter) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// A tie that reaches no note of its pitch (before other pitches) and that a run brings to one, the note after
// moved to its pitch or its own note moved to the next one's, in the first voice or over a second voice: the
// host would follow it into a note that ends no tie, so its start is cut. One that still reaches none stays.
TEST_F(CapoTest, ATieThatARunBringsToANoteNotTiedToIsCut) {
  struct Case {
    const char* what;
    std::string first, second;  // measures 1 and 2 (4/4)
    const char* selection;
    Options options;
    std::string firstAfter, secondAfter;
  };
  // A half note lasts 2048, so a selection ending at 2047 takes in the first half of the measure
  // and stops short of the note at 2048. In the second voice, C then moves to D while the D after
  // it stays, and the tie would now reach that D, which ends no tie.
  const Case cases[] = {
      {"the note after moved to its pitch", "2:c4 2:d4~", "2:c4 2:e4", "1:2.0-1:2.end", Options{.interval = 1},
       "2:c4 2:d4", "2:d4 2:f4"},
      {"its own note moved to the pitch of the note after", "2:c4 2:c4~", "2:d4 2:e4", "1:1.0-1:1.end",
       Options{.interval = 1}, "2:d4 2:d4", "2:d4 2:e4"},
      {"in a second voice", "^1:c4 _2:c4~ _2:d4", "1r", "1:1.0-1:1.2047", Options{.interval = 1},
       "^1:d4 _2:d4 _2:d4", "1r"},
      {"in a second voice, the note after moved", "^1:c4 _2:d4~ _2:c4", "1r", "1:1.2048-1:1.end",
       Options{.interval = 1}, "^1:c4 _2:d4 _2:d4", "1r"},
      {"over the second voice its start launches", "2:c4 ^2:d4~ _2:d4", "2:c4 2:e4", "1:2.0-1:2.end",
       Options{.interval = 1}, "2:c4 ^2:d4 _2:d4", "2:d4 2:f4"},
      {"still before another pitch: the tie stays", "2:c4 2:c4~", "2:e4 2:e4", "1:1.0-1:1.end",
       Options{.interval = 1}, "2:d4 2:d4~", "2:e4 2:e4"},
  };
  for (const Case& c : cases) {
    standin::win::RegistrySetValue(kSection, "VLCF22200", Record(c.options));
    standin::Document& doc =
        standin::Score().Measures(2).Music(1, 1, c.first).Music(1, 2, c.second).Build(host);
    doc.Select(standin::ParseSelection(doc, c.selection));
    DialogUser window = OpenWindow();
    window.Press(IDOK);
    window.Press(IDCANCEL);
    EXPECT_EQ(FrameMusic(doc, 1, 1), c.firstAfter) << c.what;
    EXPECT_EQ(FrameMusic(doc, 1, 2), c.secondAfter) << c.what;
    // Comparing with an empty list prints the disagreements themselves when there are some, rather
    // than just their number.
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// The lone A moves to B and the A in the chord stays, so the tie must be cut and its record
// deleted. When that deletion is refused the run can't be left half done: the edit is cancelled,
// and the notes already moved go back with it.
TEST_F(CapoTest, ATieRecordThatCantBeDeletedCancelsTheRun) {
  standin::win::RegistrySetValue(kSection, "VLCF22200", Record(Options{.interval = 1, .nth = 1}));
  standin::Document& doc = standin::Score().Music(1, 1, "2:a3~{1000} 2:~a3+d4").Build(host);
  EDTTieMods tie{};
  tie.noteId = 1;
  standin::WriteRecord(doc.Records(), standin::Tag("sT\3E"), standin::RecordKey{1, -1, 0}, tie);
  // Taken before the failure is armed and the window opened, so the comparison below covers the
  // whole run.
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  // The first call of this function is the one that fails.
  host.ArmFailure("FX_DeleteEData", 1);
  DialogUser window = OpenWindow();
  window.Press(IDOK);
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "");
  EXPECT_EQ(doc.Records().Keys(standin::Tag("sT\3E")).size(), 1u);
  EXPECT_TRUE(host.KeptEdits().empty());
  // One cancelled edit shows that the run had begun and was taken back, rather than never having
  // started.
  EXPECT_EQ(host.CancelledEdits().size(), 1u);
  EXPECT_EQ(Alerts().size(), 1u) << "the failure told";
}

// A chord symbol at a position of its measure, with its root and bass words (bits 0-4 the step, 8-11 the
// alteration).
standin::Bytes ChordSymbol(uint16_t position, uint16_t root, uint16_t bass) {
  // Starting from zero keeps the fields not set below the same in each record.
  EDTChord2010 chord{};
  chord.bits = 0x0003;
  chord.position = position;
  chord.root = root;
  chord.bass = bass;
  return standin::ToBytes(chord);
}

// The root and bass words of a staff's chord symbols in a measure, "root/bass" in hex, in inci order.
std::string ChordWords(const standin::Document& doc, int16_t staff, int16_t measure) {
  std::string text;
  for (const standin::RecordKey& key : doc.Records().Keys(standin::Tag("hCDS"))) {
    // The keys cover the whole document: the first number is the staff, the second the measure.
    if (key.cmper1 != staff || key.cmper2 != measure) continue;
    const auto chord = standin::ReadRecord<EDTChord2010>(doc.Records(), standin::Tag("hCDS"), key);
    // Room enough: a space, four hex digits, a slash, four more and the ending zero take 11
    // characters, since both words have 16 bits.
    char word[16];
    std::snprintf(word, sizeof word, "%s%04x/%04x", text.empty() ? "" : " ", chord->root, chord->bass);
    text += word;
  }
  return text;
}

// A root or bass is a step above the tonic and an alteration against the key, so its word has to
// be read in the key of its measure. With the notes box off, the same run must leave the notes
// alone.
TEST_F(CapoTest, ChordSymbolsMoveTheirRootsAndBassesInTheKeyOfTheirMeasure) {
  struct Case {
    const char* what;
    int key;
    uint16_t root, bass;
    std::function<void(DialogUser&)> settings;
    const char* expected;
  };
  // Down is an optional second argument, and its box is ticked before the mode and the interval.
  const auto chromatic = [](const char16_t* interval, bool down = false) {
    return [interval, down](DialogUser& w) {
      if (down) w.Tick(kDown);
      w.Tick(kChromatic);
      w.Choose(kInterval, interval);
    };
  };
  // For C/G up a major third, step 0 becomes 2 and step 4 becomes 6, while the bits 0x1020 of the
  // root word stay: 1022/0006. B up a major second goes from step 6 to 7, which wraps to 0, raised
  // by one: 0100. In E flat major the tonic down a minor third gives step -2, which wraps to 5.
  const Case cases[] = {
      {"C/G up a major third: E/B, the chord's other bits kept", 0, 0x1020, 0x0004, chromatic(u"Major Third"),
       "1022/0006"},
      {"C up a minor third: E flat (-1 in four bits)", 0, 0x0000, 0x0000, chromatic(u"Minor Third"), "0f02/0f02"},
      {"B up a major second: C sharp, the step taken within the octave", 0, 0x0006, 0x0006,
       chromatic(u"Major Second"), "0100/0100"},
      {"E flat major, the tonic down a minor third: C", -3, 0x0000, 0x0004, chromatic(u"Minor Third", true),
       "0005/0002"},
      {"a third along the scale keeps the alteration", 0, 0x0f00, 0x0000,
       [](DialogUser& w) { w.Choose(kInterval, u"Third"); }, "0f02/0002"},
      {"simplified: E sharp becomes F", 0, 0x0102, 0x0000, [](DialogUser& w) { w.Tick(kSimplify); }, "0003/0000"},
  };
  for (const Case& c : cases) {
    standin::Document& doc = standin::Score()
                                 .Key(c.key)
                                 .Music(1, 1, "4:c4")
                                 .Item(standin::Tag("hCDS"), 1, ChordSymbol(0, c.root, c.bass), 1)
                                 .Build(host);
    DialogUser window = OpenWindow();
    // Notes are off and chords on before the case's own settings, so each run changes chord
    // symbols alone.
    window.Untick(kNotes);
    window.Tick(kChords);
    c.settings(window);
    window.Press(IDOK);
    EXPECT_EQ(ChordWords(doc, 1, 1), c.expected) << c.what;
    EXPECT_EQ(FrameMusic(doc, 1, 1), "4:c4") << c.what << ": notes not included";
    EXPECT_EQ(KeptEdits().back(), "Transpose 1") << c.what;
    // Changing a chord symbol must leave the measure's own flag for such items in agreement with
    // the records.
    EXPECT_TRUE(standin::MeasureItemFlagDisagreements(doc).empty()) << c.what;
    window.Press(IDCANCEL);
    standin::win::RegistryDeleteKey(kSection);
    host.CloseDocument(doc.Id());
  }
  EXPECT_TRUE(host.Alerts().empty());
}

// A scale in which every step is one division, so a step's number can pass what a chord symbol has
// room for.
std::vector<uint16_t> ThirtySixSteps() {
  std::vector<uint16_t> steps;
  for (uint16_t step = 0; step < 36; ++step) steps.push_back(step);
  return steps;
}

TEST_F(CapoTest, OnlyTheChordSymbolsOfTheSelectionMoveAndOneThatCantBeWrittenStays) {
  // An item takes its measure first and its staff last. Measures 1 and 2 test the borders of the
  // selection, with a chord before its start and one on the other staff; measures 3 and 4 have
  // keys of their own for the two ways a chord can't be written.
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(4)
                               .KeyScale(3, 31, {0, 18})
                               .KeyValue(3, 3 << 8)
                               .KeyScale(4, 36, ThirtySixSteps())
                               .KeyValue(4, 4 << 8)
                               .Music(1, 1, "2:c4 2:c4")
                               .Item(standin::Tag("hCDS"), 1, ChordSymbol(0, 0, 0), 1)
                               .Item(standin::Tag("hCDS"), 1, ChordSymbol(2048, 0, 0), 1)
                               .Item(standin::Tag("hCDS"), 2, ChordSymbol(0, 0, 0), 1)
                               .Item(standin::Tag("hCDS"), 2, ChordSymbol(0, 0, 0), 2)
                               .Item(standin::Tag("hCDS"), 3, ChordSymbol(0, 1, 0), 1)
                               .Item(standin::Tag("hCDS"), 4, ChordSymbol(0, 0x001F, 0), 1)
                               .Build(host);
  // The selection begins at 1024, after the chord and note at 0 and before those at 2048, so
  // measure 1 is split between them.
  doc.Select(standin::ParseSelection(doc, "1:1.1024-1:2.end"));
  DialogUser window = OpenWindow();
  window.Tick(kChords);
  window.Choose(kInterval, u"Second");
  window.Press(IDOK);
  EXPECT_EQ(ChordWords(doc, 1, 1), "0000/0000 0001/0001") << "the chord before the selection stays";
  EXPECT_EQ(FrameMusic(doc, 1, 1), "2:c4 2:d4");
  EXPECT_EQ(ChordWords(doc, 1, 2), "0001/0001");
  EXPECT_EQ(ChordWords(doc, 2, 2), "0000/0000") << "the staff outside the selection";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Transpose 1-2"});

  // 31 divisions in two steps of 18 and 13: the root (D) +8 is spelled on the next step, the bass (C) +8
  // can't be written, so the chord stays whole, and the user is told.
  doc.Select(standin::ParseSelection(doc, "1:3.0-1:3.end"));
  Tick();
  // With no interval left, the extra alteration of 8 is all that moves the pitches, one more than
  // the 7 an accidental can carry.
  window.Choose(kInterval, u"Unison");
  window.Type(kAlteration, "8");
  window.Press(IDOK);
  EXPECT_EQ(ChordWords(doc, 1, 3), "0001/0000");
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Finale is unable to represent some of the transposed pitches in the "
                                               "current 31-note system. These pitches were left at their original "
                                               "value."});

  // A key of 36 steps: a chord symbol's five bits name steps 0 to 31; step 32 can't be written.
  doc.Select(standin::ParseSelection(doc, "1:4.0-1:4.end"));
  Tick();
  // From step 31 a second leads to 32, which would need a sixth bit.
  window.Choose(kInterval, u"Second");
  // Takes away the 8 of the run before, so the step alone is what can't be written here.
  window.Type(kAlteration, "0");
  window.Press(IDOK);
  EXPECT_EQ(ChordWords(doc, 1, 4), "001f/0000") << "left whole";
  EXPECT_EQ(Alerts().size(), 2u);
}

// Two outcomes get different notices: a pitch that had to be respelled because its accidental
// would pass 7, and one that no spelling reaches, which keeps its old value.
TEST_F(CapoTest, PitchesWrittenEnharmonicallyOrNotAtAllAreReportedAfterGo) {
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .KeyScale(3, 31, {0, 18})
                               .KeyValue(2, 3 << 8)
                               .Music(1, 1, "4:c4")
                               .Music(1, 2, "4:c4 4:d4")
                               .Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  DialogUser window = OpenWindow();
  window.Type(kAlteration, "8");
  window.Press(IDOK);
  // C raised by 8 semitones is too much for one accidental. Written on D, which already stands 2
  // higher, 6 sharps remain.
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d######4");
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Because Finale does not permit accidentals beyond +/-7 steps, some "
                                               "pitches were notated enharmonically."});
  window.Tick(kSimplify);
  window.Type(kAlteration, "1");
  window.Press(IDOK);
  // The D with six sharps sounds 8 semitones above C; one more makes 9, which simplifies to A.
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:a4");
  EXPECT_EQ(Alerts().size(), 1u) << "with simplify nothing is said of respelling";

  doc.Select(standin::ParseSelection(doc, "1:2.0-1:2.end"));
  window.Untick(kSimplify);
  window.Type(kAlteration, "8");
  window.Press(IDOK);
  // D stands at 18 and goes to 26. The step above stands at 31, five divisions higher, hence five
  // flats. From C, 8 would have to be written on the step at 18, ten divisions lower, which is
  // past the limit of 7.
  EXPECT_EQ(FrameMusic(doc, 1, 2), "4:c4 4:ebbbbb4")
      << "a step of 18 divisions can't take +8 away from C: it is left as it was";
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(Alerts()[1], "Finale is unable to represent some of the transposed pitches in the current 31-note "
                         "system. These pitches were left at their original value.");
}

// Measure 2 names key 9, for which the score defines no scale. Measure 1 could be transposed, but
// the run is one edit, so the failure in measure 2 leaves both as they were.
TEST_F(CapoTest, AKeyWhoseRecordsCantBeReadStopsTheRunAndChangesNothing) {
  standin::Document& doc =
      standin::Score().Measures(2).KeyValue(2, 9 << 8).Music(1, 1, "4:c4").Music(1, 2, "4:c4").Build(host);
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  DialogUser window = OpenWindow();
  window.Choose(kInterval, u"Second");
  window.Press(IDOK);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"short __cdecl Transpose::ProcessEntry(struct EXTGF2005a *,struct "
                                               "EXENTRY *,unsigned short *)->Unable to load Enigma Data. EXTAG is "
                                               "'otKF'."});
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "") << "nothing guessed, nothing changed";
  EXPECT_TRUE(host.KeptEdits().empty());
  EXPECT_EQ(host.CancelledEdits().size(), 1u);
}

// One window stays open while the selection moves, disappears and the current document changes;
// each Go applies to what the host shows at that moment.
TEST_F(CapoTest, GoOverTheSelectionOrTheWholeDocumentFollowingTheHost) {
  standin::Document& doc = standin::Score().Measures(3).Music(1, 1, "4:c4").Music(1, 2, "4:c4").Music(1, 3, "4:c4").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  DialogUser window = OpenWindow();
  window.Choose(kInterval, u"Second");
  doc.Select(standin::ParseSelection(doc, "1:2.0-1:2.end"));
  Tick();
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:c4");
  EXPECT_EQ(FrameMusic(doc, 1, 2), "4:d4") << "the selection of the moment";
  doc.Select(std::nullopt);
  Tick();
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d4");
  // Measure 3 was outside both selections, so its change shows that the run without a selection
  // took in the whole document.
  EXPECT_EQ(FrameMusic(doc, 1, 3), "4:d4");
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Transpose 2", "Transpose 1-3"}));

  standin::Document& other = standin::Score().Music(1, 1, "4:e4").Build(host);
  Tick();
  // The question belongs to a run without a selection while more than one document is open. The
  // run before, with one document, asked nothing.
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDCANCEL); });  // not every open document
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(other, 1, 1), "4:f4") << "the current document";
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d4");
}

TEST_F(CapoTest, EveryOpenDocumentWhenTheUserAgrees) {
  standin::Document& first = standin::Score().Measures(2).Music(1, 1, "4:c4").Build(host);
  standin::Document& second = standin::Score().Music(1, 1, "4:e4").Build(host);
  // The document built last would otherwise be the current one; the test needs the first, to see
  // that it is current again after the run.
  host.SetCurrentDocument(first.Id());
  DialogUser window = OpenWindow();
  window.Choose(kInterval, u"Second");
  const auto answer = [&](int32_t button) {
    // The button is captured by value because the handler is called after answer has returned,
    // when its parameter is gone.
    host.TheUser().OnDialog(20001, [button](DialogUser& d) {
      EXPECT_EQ(d.Text(3), u"Do you want to transpose all open documents?");
      d.Press(button);
    });
  };
  answer(IDOK);  // Yes
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(first, 1, 1), "4:d4");
  EXPECT_EQ(FrameMusic(second, 1, 1), "4:f4");
  // The ranges differ because each document's edit names its own measures: two in the first, one
  // in the second.
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Transpose 1-2", "Transpose 1"})) << "an edit for each";
  EXPECT_EQ(host.CurrentDocumentId(), first.Id());

  answer(IDCANCEL);  // No
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(first, 1, 1), "4:e4");
  EXPECT_EQ(FrameMusic(second, 1, 1), "4:f4") << "No: the current document only";

  // A selection limits the run to its own document, so the second keeps its F though both are
  // still open.
  first.Select(standin::ParseSelection(first, "1:1.0-1:1.end"));
  Tick();
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(first, 1, 1), "4:f4") << "a selection asks nothing";
  EXPECT_EQ(FrameMusic(second, 1, 1), "4:f4");
}

// The notes belong to the score and its parts alike, so a run from a part changes them for all.
// What the part limits is the reach: its own staves and, under voicing, the notes it shows.
TEST_F(CapoTest, TheScoreCarriesEveryPartAndAPartUnderVoicingOnlyItsNotes) {
  standin::Document& doc =
      standin::Score().Staves(2).Part(1, u"Flute", {1}).Part(2, u"Oboe", {2}).Music(1, 1, "4:c4+e4+g4").Music(2, 1, "4:c4").Build(host);
  DialogUser window = OpenWindow();
  window.Choose(kInterval, u"Second");
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d4+f4+a4") << "the score's notes are every part's";
  EXPECT_EQ(FrameMusic(doc, 2, 1), "4:d4");

  // The flute part shows the second note of each chord (from the bottom).
  standin::WriteRecord(doc.ViewRecords(1), standin::Tag("DVto"), standin::RecordKey{1, -1, 0},
                       XEDTVoicingDef{kVoicingOn, 2, {}});
  doc.SetCurrentPart(1);
  doc.SetPartInView(1);
  Tick();
  window.Press(IDOK);
  // The second note from the bottom of d4+f4+a4 is F, which moves to G.
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d4+g4+a4") << "only the note the part shows";
  EXPECT_EQ(FrameMusic(doc, 2, 1), "4:d4") << "the oboe isn't in the flute part";
  window.Tick(kNth);
  window.Type(kNthNumber, "1");
  window.Press(IDOK);
  // Note 1 is counted among the notes the part shows. There that is the G, which moves to A beside
  // the A already present; counted in the whole chord, it would have been that upper A.
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d4+a4+a4") << "the part's one note is its top note";
}

// A saved setting is a menu item with its own name, used for the menu, the window's title and the
// undo text. One that skips the window runs at once; the other opens the window with its settings,
// and its item ends in dots.
TEST_F(CapoTest, SavedSettingsRunWithoutTheWindowFromTheirSubmenu) {
  standin::win::RegistrySetValue(kSavedSettings, "VLSC22201",
                                 SavedSetting("Up a third", 1, 1, Options{.interval = 2, .chromatically = 1}));
  standin::win::RegistrySetValue(kSavedSettings, "VLSC22202",
                                 SavedSetting("Fifths", 0, 0, Options{.interval = 4, .chromatically = 1}));
  standin::Document& doc = standin::Score().Music(1, 1, "4:c4").Build(host);
  EXPECT_EQ(host.PlugInMenuTree(), "Manage Plug-ins...\n----\n");
  // The menu is built when the module loads, so the saved settings must already be in the registry
  // by then.
  Module();
  EXPECT_EQ(host.PlugInMenuTree(), "Manage Plug-ins...\n----\nTranspose\n  Transpose...\n  ----\n  Up a third\n  Fifths...\n");
  EXPECT_TRUE(host.Choose({u"Transpose", u"Up a third"}).has_value());
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow)) << "it skips the window";
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:e4");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Up a third 1"});

  EXPECT_TRUE(host.Choose({u"Transpose", u"Fifths..."}).has_value());
  DialogUser window = host.Dialogs().Open(kWindow);
  EXPECT_EQ(window.Title(), u"Fifths");
  EXPECT_EQ(Shown(window, kInterval), u"Perfect Fifth");
  window.Press(IDCANCEL);

  // Shift runs the plug-in's own stored settings. These are still a unison, so looking at the
  // saved fifth and closing that window didn't carry the fifth over into them.
  host.TheUser().HoldShift(true);
  EXPECT_TRUE(host.Choose({u"Transpose", u"Transpose..."}).has_value());
  host.TheUser().HoldShift(false);
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow)) << "Shift: the stored settings without the window";
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:e4") << "a unison";
}

// The button saves what the window shows at that moment. From then on the window works under the
// new name, which the edit text after Go and the list in the second dialog both show.
TEST_F(CapoTest, TheSaveSettingsButtonStoresTheWindowsSettings) {
  standin::Document& doc = standin::Score().Music(1, 1, "4:c4").Build(host);
  DialogUser window = OpenWindow();
  window.Tick(kChromatic);
  window.Choose(kInterval, u"Perfect Fourth");
  host.TheUser().OnDialog(kSaveSettings, [](DialogUser& d) {
    EXPECT_EQ(d.Items(5), std::vector<std::u16string>{u"Transpose/Saved Setting 1"});
    EXPECT_FALSE(d.IsEnabled(9)) << "a new entry can't be deleted";
    EXPECT_TRUE(d.IsTicked(12));
    d.Type(7, "Fourths");
    d.Tick(11);
    d.Press(IDOK);
  });
  // Saved-setting items wait for the host to restart: the user agrees.
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDOK); });
  window.Press(kSaveSettingsButton);
  // A missing value becomes an empty record, so the size assertion stops the test before the name
  // is read from its bytes.
  const standin::Bytes record = standin::win::RegistryValue(kSavedSettings, "VLSC22201").value_or(standin::Bytes());
  ASSERT_EQ(record.size(), 188u);
  // The name starts at byte 8 and is read up to its ending zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 8)), "Fourths");
  EXPECT_EQ(Field(record, 138), 1) << "skips the window";
  EXPECT_EQ(Field(record, 142), 1) << "in a submenu";
  EXPECT_EQ(Field(record, 160 + 2), 3) << "the fourth the window shows";
  EXPECT_EQ(Field(record, 160 + 14), 1);
  window.Press(IDOK);
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:f4");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Fourths 1"}) << "the window runs the saved setting now";

  host.TheUser().OnDialog(kSaveSettings, [](DialogUser& d) {
    EXPECT_EQ(d.Items(5), std::vector<std::u16string>{u"Fourths"});
    EXPECT_EQ(d.Selected(5), 0) << "the active saved setting";
    EXPECT_FALSE(d.IsVisible(10)) << "no Delete All while it runs";
    d.Press(IDCANCEL);
  });
  window.Press(kSaveSettingsButton);
  window.Press(IDCANCEL);
  // The second dialog was cancelled and the window closed, and the saved record still holds the
  // fourth.
  EXPECT_EQ(Field(standin::win::RegistryValue(kSavedSettings, "VLSC22201").value(), 160 + 2), 3);
}

// The question comes up while OK is being handled, so No returns the user to a dialog that is
// still open and can be cancelled there.
TEST_F(CapoTest, NoToTheRestartQuestionKeepsTheSaveSettingsDialogOpenAndItAsksAgain) {
  standin::Score().Music(1, 1, "4:c4").Build(host);
  DialogUser window = OpenWindow();
  host.TheUser().OnDialog(kSaveSettings, [](DialogUser& d) {
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen()) << "the Save Settings dialog stays open";
    d.Press(IDCANCEL);
  });
  // Both answers are registered before the button is pressed, because the question appears inside
  // the first dialog's own handler.
  host.TheUser().OnDialog(20001, [](DialogUser& d) {
    // Ticking the box together with No must not be remembered, or a later save would pass without
    // asking.
    d.Tick(4);          // "Do not show again."
    d.Press(IDCANCEL);  // No
  });
  window.Press(kSaveSettingsButton);
  EXPECT_FALSE(standin::win::RegistryValue(kSavedSettings, "VLSC22201")) << "nothing written";
  EXPECT_FALSE(standin::win::RegistryValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT20003"))
      << "the question comes again";
  window.Press(IDCANCEL);
}

// The same module runs in a separate program, driven by a script. The program writes the finished
// document to a file, which the test opens in its own host to read the music and the chords.
TEST_F(CapoTest, AKivhostRunOnTheFixtureChoosesTheWindowsControlsFromAScript) {
  const std::string out = testing::TempDir() + "capo-run.json";
  const std::string command = std::string(KIV_BUILD_DIR) + "/standin/app/kivhost run " +
                              BuiltModule("capo").string() + " --doc " + Fixture("documents/capo.json").string() +
                              " --language en --out " + out + " --script " +
                              Fixture("scripts/capo-major-third.txt").string();
  std::string printed;
  EXPECT_EQ(RunCommand(command, &printed), 0) << printed;
  EXPECT_EQ(printed,
            "capo.fxt item 0: Transpose... (answer 0)\n"
            "22200:1008 Major Third\n"
            "undo: Transpose 1-3\n");
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, out, &error);
  // Opening may yield no document; the assertion stops here, with the reason, before the pointer
  // is used.
  ASSERT_NE(doc, nullptr) << error;
  EXPECT_EQ(FrameMusic(*doc, 1, 1), "4:e4+g#4 4:f#4 2:g#4");
  EXPECT_EQ(FrameMusic(*doc, 1, 2), "2:e4+g#4+b4 4r 4:d#4") << "E flat major";
  EXPECT_EQ(FrameMusic(*doc, 2, 2), "1:e3");
  EXPECT_EQ(FrameMusic(*doc, 1, 3), "2:e4 2:f##4") << "31 divisions";
  EXPECT_EQ(ChordWords(*doc, 1, 1), "0002/0104") << "C/E: E/G sharp";
  // In E flat major B flat is step 4 and goes to 6, which is D. D flat is step 6 lowered by one; a
  // major third higher it becomes step 8, wrapped to 1, with no alteration left, which is F.
  EXPECT_EQ(ChordWords(*doc, 1, 2), "0006/0001") << "in E flat major B flat/D flat: D/F";
}

// The host calls a Go may make, in floors of its work (AGosHostCallsStayNearItsFloor).
constexpr int64_t kGoCallsBound = 2;

// A Go reads each staff measure's frame holder and frame once and writes each frame it transposed; the ties
// are mended from the frames of the entries that start or end one, and a frame without ties is not loaded
// again for them. Held over two measures more of quarter notes, a tie in the first measure.
TEST_F(CapoTest, AGosHostCallsStayNearItsFloor) {
  // Runs one Go over the given number of measures and returns the calls it made with the least it
  // could have made. Calls that don't depend on the length cancel out when two lengths are
  // subtracted.
  const auto callsAndFloor = [this](int measures) {
    standin::win::RegistrySetValue(kSection, "VLCF22200", Record(Options{.interval = 1}));
    standin::Score score;
    score.Measures(measures).Music(1, 1, "4:c4 4:d4~ 4:~d4 4:e4");
    for (int m = 2; m <= measures; ++m) score.Music(1, m, "4:c4 4:d4 4:e4 4:f4");
    standin::Document& doc = score.Build(host);
    doc.Select(standin::ParseSelection(doc, "1:1.0-1:" + std::to_string(measures) + ".end"));
    DialogUser window = OpenWindow();
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    // Cleared after the window has opened and the snapshot is taken, so the count covers Go alone.
    // It is read before the window closes for the same reason.
    host.ClearCalls();
    window.Press(IDOK);
    const auto calls = static_cast<int64_t>(host.CallCount());
    window.Press(IDCANCEL);
    // The music is checked too, since a run that stopped early would also make few calls. Both
    // ends of the tie move alike, so it stays.
    EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d4 4:e4~ 4:~e4 4:f4") << measures;
    EXPECT_EQ(FrameMusic(doc, 1, measures), "4:d4 4:e4 4:f4 4:g4") << measures;
    EXPECT_EQ(Alerts(), std::vector<std::string>{}) << measures;
    // Must come before the document is closed, as it compares the live document with the snapshot.
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    // Each measure's frame holder, its frame (loaded and freed), and the writes.
    return std::make_pair(calls, 3 * measures + written);
  };
  const auto [calls2, floor2] = callsAndFloor(2);
  const auto [calls4, floor4] = callsAndFloor(4);
  // Two measures more add 3 * 2 = 6 to the floor, plus their writes. If each frame is written
  // once, that makes 8, and the run may use 16 calls for them.
  EXPECT_LE(calls4 - calls2, kGoCallsBound * (floor4 - floor2))
      << "calls " << calls4 - calls2 << ", floor " << floor4 - floor2 << " for two measures more";
}

}  // namespace
}  // namespace kivtest
