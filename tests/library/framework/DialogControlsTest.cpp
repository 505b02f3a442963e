// The dialog controls as a user meets them, in the modeless test plug-in's window of controls: what each
// control shows the user, and what it reads back from what the user did. The window's report line shows
// what the control objects read after every command.
#include <cstring>
#include <sstream>

#include "standin/host/HostDialogs.h"
#include "standin/host/NumberRegions.h"
#include "tests/library/framework/ModelessPluginFixture.h"
#include "tests/testplugin/TestModelessPlugin.h"

namespace kivtest {
namespace dialog_controls_test {

using standin::DialogUser;
using standin::MeasurementUnit;

// Runs a plug-in window of controls through a scripted user and checks both directions: what a
// stored configuration makes each control show, and what the control objects read after typing,
// clicking or choosing. A case edits the configuration, opens the window, acts on it, then
// compares the visible text with words picked out of the report line. Opening stores the
// configuration afresh each time, which matters because closing the window writes back what its
// controls held. Cases that open the window twice therefore close it first and let the next
// opening store over that record.
class DialogControls : public ModelessPlugin {
 protected:
  void SetUp() override {
    ModelessPlugin::SetUp();
    // The other fields stay zero. These three make the box start enabled, the position show in
    // beats, and the measure field hold a measure that exists.
    config_.allow = 1;
    config_.timeMode = 1;
    config_.measure = 1;
  }
  // Opens the window on the configuration.
  DialogUser Open() {
    // The record is stored as the raw bytes of the struct, so the plug-in has to read it with the
    // same layout. It must be stored before the window is chosen, because the controls take their
    // first contents from it.
    std::vector<uint8_t> bytes(sizeof config_);
    std::memcpy(bytes.data(), &config_, sizeof config_);
    Store("Controls", "VLCF302", bytes);
    Choose(kControls);
    return Window(KIVML_CONTROLS);
  }
  // A word of the report ("count" gives the number after "count").
  std::string Reads(const std::string& what) {
    // Splits the report at white space and compares whole words, so "part" doesn't match "parts".
    // Only the one word after the label comes back; a label at the very end gives an empty string,
    // and a missing one gives "(not reported)".
    std::istringstream words(Text(KIVML_CONTROLS, KIVML_REPORT));
    for (std::string word; words >> word;) {
      if (word != what) continue;
      std::string value;
      words >> value;
      return value;
    }
    return "(not reported)";
  }
  std::string Shows(int32_t control) { return Text(KIVML_CONTROLS, control); }

  // Value-initialised, so a field that a case doesn't set is stored as zero.
  ControlsConfig config_{};
};

TEST_F(DialogControls, ACheckBoxThatRestoresItsStateWhenItIsEnabledAgain) {
  DialogUser window = Open();
  window.Tick(KIVML_BOX);
  // Unticking the allowing box disables the other one. What is shown and what is read part here:
  // the tick disappears, while the report must go on giving 1.
  window.Untick(KIVML_ALLOW);
  EXPECT_FALSE(window.IsEnabled(KIVML_BOX));
  EXPECT_FALSE(window.IsTicked(KIVML_BOX)) << "a disabled box shows cleared";
  EXPECT_EQ(Reads("box"), "1") << "and keeps what the user left in it";
  window.Tick(KIVML_ALLOW);
  EXPECT_TRUE(window.IsTicked(KIVML_BOX));

  // These values reach the plug-in only when the window is opened again. The second half starts
  // from a stored tick in a disabled box, so the tick must survive without having been shown in
  // this window.
  config_.box = 1;
  config_.allow = 0;
  window.Press(IDCANCEL);
  DialogUser again = Open();
  EXPECT_FALSE(again.IsTicked(KIVML_BOX)) << "opened disabled";
  again.Tick(KIVML_ALLOW);
  EXPECT_TRUE(again.IsTicked(KIVML_BOX));
}

TEST_F(DialogControls, AThreeStateBoxAndARadioGroup) {
  config_.radio = 7;
  DialogUser window = Open();
  EXPECT_TRUE(window.IsTicked(KIVML_RADIO_LAST)) << "a position beyond the group checks its last button";
  std::vector<std::string> states;
  // The box starts at 0 from the zeroed configuration, so three clicks go through 1 and 2 and come
  // back to 0.
  for (int click = 0; click < 3; ++click) {
    window.Click(KIVML_THREE);
    states.push_back(Reads("three"));
  }
  EXPECT_EQ(states, (std::vector<std::string>{"1", "2", "0"}));
  // Positions in the group count from zero: the button after the first reads 1.
  window.Click(KIVML_RADIO_FIRST + 1);
  EXPECT_EQ(Reads("radio"), "1");

  // The other end of the range: a negative position falls back to the first button, and the report
  // gives the corrected 0, not the stored -3.
  config_.radio = -3;
  window.Press(IDCANCEL);
  DialogUser again = Open();
  EXPECT_TRUE(again.IsTicked(KIVML_RADIO_FIRST));
  EXPECT_EQ(Reads("radio"), "0");
}

TEST_F(DialogControls, ACountLinkedToItsCheckBox) {
  DialogUser window = Open();
  EXPECT_EQ(Shows(KIVML_COUNT), "") << "no copies show as an empty box";
  struct Case {
    const char* typed;
    const char* repeat;
  };
  // The linked box is on only for more than one copy. The counts go up and down in turn, so the
  // link has to clear the tick as well as set it: 3 ticks it, 1 clears it, 5 ticks it again, 0
  // clears it.
  const Case cases[] = {{"3", "1"}, {"1", "0"}, {"5", "1"}, {"0", "0"}};
  for (const Case& c : cases) {
    window.Type(KIVML_COUNT, c.typed);
    EXPECT_EQ(Reads("repeat"), c.repeat) << c.typed;
    EXPECT_EQ(Reads("count"), c.typed);
  }
  window.Type(KIVML_NUMBER, "12");
  EXPECT_EQ(Reads("number"), "12") << "a box without a link only keeps its number";
}

TEST_F(DialogControls, SettingANumberKeepsTheUsersSelection) {
  config_.number = 250;
  DialogUser window = Open();
  window.Type(KIVML_NUMBER, "12345");
  HWND number = GetDlgItem(window.Window(), KIVML_NUMBER);
  // Selects the second and third characters of "12345". Setting an edit control's text normally
  // puts the selection back to the start, so the range survives only if it is restored afterwards.
  // The end, 3, still fits the three characters of "250".
  SendMessageW(number, EM_SETSEL, 1, 3);
  window.Press(KIVML_SET);
  EXPECT_EQ(Shows(KIVML_NUMBER), "250");
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(number, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
}

TEST_F(DialogControls, APositionInBeatsOrInEdu) {
  Music();  // 4/4: a beat of 1024 EDU
  // 1536 EDU is one and a half beats of 1024 from the start of the measure, and beats count from
  // 1, so the box shows 2.5.
  config_.time = 1536;
  DialogUser window = Open();
  EXPECT_EQ(Shows(KIVML_TIME), "2.5");
  window.Type(KIVML_TIME, "3");
  EXPECT_EQ(Reads("time"), "2048");
  window.Type(KIVML_TIME, "2.5");
  EXPECT_EQ(Reads("time"), "1536");
  window.Type(KIVML_TIME, "later");
  EXPECT_EQ(Reads("time"), "1536") << "a box the host can't read keeps the position last stored";
  window.Choose(KIVML_MODE, u"EDU");
  EXPECT_EQ(Shows(KIVML_TIME), "1536") << "the same position in EDU";
  // 512 EDU is half a beat, so after the switch back to beats the box shows 1 + 0.5 = 1.5. The
  // position is converted from what was typed, not from the stored 1536.
  window.Type(KIVML_TIME, "512");
  window.Choose(KIVML_MODE, u"Beat");
  EXPECT_EQ(Shows(KIVML_TIME), "1.5");
  EXPECT_EQ(Reads("mode"), "1");
  window.Press(IDCANCEL);

  // (3+2)/8: a beat of three eighths, then one of two.
  standin::Score().Measures(1).CompositeTime(1, "3+2/8").Build(host_);
  // The first beat lasts 3 x 512 = 1536 EDU and the second 2 x 512 = 1024. 2048 lies 512 into the
  // second beat, half of it, hence 2.5.
  config_.time = 2048;
  DialogUser composite = Open();
  EXPECT_EQ(Shows(KIVML_TIME), "2.5");
  // The fraction is taken of the beat it falls in: 2.25 is 1536 + 1024 / 4 = 1792, while 1.5 below
  // is half of the longer first beat, 768.
  composite.Type(KIVML_TIME, "2.25");
  EXPECT_EQ(Reads("time"), "1792");
  composite.Type(KIVML_TIME, "1.5");
  EXPECT_EQ(Reads("time"), "768");
}

TEST_F(DialogControls, DistancesInEveryMeasurementUnit) {
  struct Case {
    MeasurementUnit unit;
    const char* shown;  // 288 EVPU
    const char* typed;
    const char* evpu;  // what the typed text reads
  };
  // Each row follows from 288 EVPU to the inch. Two centimetres are 2 / 2.54 x 288 = 226.8,
  // rounded to 227; a point is 288 / 72 = 4 EVPU, a pica 288 / 6 = 48 and a space 288 / 12 = 24.
  const Case cases[] = {
      {MeasurementUnit::kEvpu, "288", "2", "2"},           {MeasurementUnit::kInches, "1", "2", "576"},
      {MeasurementUnit::kCentimeters, "2.54", "2", "227"}, {MeasurementUnit::kPoints, "72", "2", "8"},
      {MeasurementUnit::kPicas, "6", "2", "96"},           {MeasurementUnit::kSpaces, "12", "2", "48"},
  };
  config_.distance = 288;
  for (const Case& c : cases) {
    // The unit is set before the window opens, since the distance is turned into text at that
    // moment.
    host_.Dialogs().SetMeasurementUnit(c.unit);
    DialogUser window = Open();
    EXPECT_EQ(Shows(KIVML_DISTANCE), c.shown) << c.shown;
    window.Type(KIVML_DISTANCE, "far");
    EXPECT_EQ(Reads("distance"), "288") << "a box the host can't read keeps the distance last stored";
    window.Type(KIVML_DISTANCE, c.typed);
    EXPECT_EQ(Reads("distance"), c.evpu) << c.shown;
    // Closing ends the round; the next opening stores 288 again over the distance typed here.
    window.Press(IDCANCEL);
  }

  host_.Dialogs().SetMeasurementUnit(MeasurementUnit::kEvpu);
  // The fine distance counts in 64ths of an EVPU: 32 / 64 = 0.5.
  config_.efix = 32;
  Open();
  EXPECT_EQ(Shows(KIVML_EFIX), "0.5") << "half an EVPU";
  EXPECT_EQ(Reads("efix"), "32");
}

TEST_F(DialogControls, MeasureNumbersAndCharacters) {
  standin::Document& doc = Music();
  config_.measure = 2;
  // A character from 256 up is shown as a number sign and its code in hexadecimal, here in lower
  // case.
  config_.character = 0xE0F5;
  DialogUser window = Open();
  EXPECT_EQ(Shows(KIVML_MEASURE), "2");
  EXPECT_EQ(Shows(KIVML_CHARACTER), "#e0f5");
  struct Case {
    int32_t control;
    const char* typed;
    const char* what;
    const char* reads;
  };
  // The rows run in order on one window. The measure to fall back on is the one the program set,
  // 2: "#7" reads 2 although the row before it typed 1. For characters, a number sign with valid
  // hexadecimal digits gives the code (e0f5 is 57589). Otherwise the first character counts, so
  // "#12G" reads 35, the number sign, and "b" is the letter, 98, not a hexadecimal digit.
  // "#000000041" reads 35 too, though its value is small: it has nine digits.
  const Case cases[] = {
      {KIVML_MEASURE, "#2", "measure", "2"},
      {KIVML_MEASURE, "1", "measure", "1"},
      {KIVML_MEASURE, "#7", "measure", "2"},     // past the document's two measures: the one last set
      {KIVML_MEASURE, "first", "measure", "2"},  // no measure: the one last set
      {KIVML_CHARACTER, "#e0f5", "char", "57589"},
      {KIVML_CHARACTER, "#", "char", "35"},
      {KIVML_CHARACTER, "#12G", "char", "35"},
      {KIVML_CHARACTER, "b", "char", "98"},
      // A number sign before more than a code point can hold is the number sign itself.
      {KIVML_CHARACTER, "#10FFFF", "char", "1114111"},
      {KIVML_CHARACTER, "#110000", "char", "35"},
      {KIVML_CHARACTER, "#000000041", "char", "35"},
      {KIVML_CHARACTER, "#FFFFFFFFF", "char", "35"},
  };
  for (const Case& c : cases) {
    window.Type(c.control, c.typed);
    EXPECT_EQ(Reads(c.what), c.reads) << c.typed;
  }
  // A measure as the document's number regions show it: region 1 numbers measure 1 as "m.a".
  standin::PutNumberRegion(doc, 1, 1, 2, 0, standin::NumberStyle::Letters(), u"m.");
  // With a region in place, a measure can be typed as the region shows it, with the region's
  // number and a colon in front, or as a plain position with or without the number sign. The
  // fallback is still 2, so the rows that expect 1 prove that the text was understood.
  const Case shown[] = {
      {KIVML_MEASURE, "m.a", "measure", "1"},   {KIVML_MEASURE, "#2", "measure", "2"},
      {KIVML_MEASURE, "1:m.a", "measure", "1"}, {KIVML_MEASURE, "2", "measure", "2"},
      {KIVML_MEASURE, "a", "measure", "2"},      // without its prefix no number: the one last set
      {KIVML_MEASURE, "m.b", "measure", "2"},    // beyond the region
      {KIVML_MEASURE, "2:m.a", "measure", "2"},  // no region 2
  };
  for (const Case& c : shown) {
    window.Type(c.control, c.typed);
    EXPECT_EQ(Reads(c.what), c.reads) << c.typed;
  }
  config_.character = 0x41;
  config_.measure = 1;
  window.Press(IDCANCEL);
  Open();
  EXPECT_EQ(Shows(KIVML_CHARACTER), "A") << "below 256 the character itself";
  EXPECT_EQ(Shows(KIVML_MEASURE), "m.a") << "measure 1 as its region shows it";
}

TEST_F(DialogControls, OkRefusesWhatANumberFieldCantTakeNamingTheFieldAndKeepsTheWindowOpen) {
  Music();
  DialogUser window = Open();
  struct Case {
    int32_t control;
    const char* typed;
    const char* told;
    const char* taken;
  };
  // Each row holds a text that OK refuses, the alert it must give, and a text it accepts. The
  // position runs to 5 because the end of a 4/4 measure is beat 5. The fine field's limits are the
  // 32-bit limits divided by 64: 2147483647 / 64 gives 33554431. An empty count is accepted, as it
  // stands for no copies.
  const Case cases[] = {
      {KIVML_NUMBER, "12a", "The field “Number” takes a whole number from -2147483648 to 2147483647.", "12"},
      {KIVML_NUMBER, "3000000000", "The field “Number” takes a whole number from -2147483648 to 2147483647.",
       "-3"},
      {KIVML_COUNT, "2.5", "The field “Copies” takes a whole number from -2147483648 to 2147483647.", ""},
      {KIVML_TIME, "two", "The field “Position” takes a number from 1 to 5.", "2.5"},
      {KIVML_DISTANCE, "far",
       "The field “Distance” takes a distance from -2147483648 to 2147483647 EVPU (288 EVPU to the inch).",
       "1.5"},
      {KIVML_EFIX, "-",
       "The field “Fine” takes a distance from -33554432 to 33554431 EVPU (288 EVPU to the inch).", "0.25"},
      {KIVML_MEASURE, "first", "The field “Measure” takes a measure of the document, from 1 to 2.", "#2"},
  };
  for (const Case& c : cases) {
    window.Type(c.control, c.typed);
    // Cleared just before Enter, so the comparison sees only this press and would also catch a
    // second alert.
    host_.ClearAlerts();
    window.PressEnter();
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{c.told}) << c.typed;
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.Focused(), c.control) << c.typed;
    EXPECT_EQ(Shows(c.control), c.typed) << "kept as typed";
    // Leaves a valid text behind; otherwise the next row's Enter would meet this field's fault as
    // well as its own.
    window.Type(c.control, c.taken);
  }
  host_.ClearAlerts();
  window.PressEnter();
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{}) << "each field takes what it holds";
  // A field that is disabled is not read, whatever it shows.
  window.Type(KIVML_NUMBER, "none");
  // The field still holds "none", which would be refused if it were read. Only its disabled state
  // keeps the alert away.
  EnableWindow(GetDlgItem(window.Window(), KIVML_NUMBER), FALSE);
  window.PressEnter();
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{});
}

TEST_F(DialogControls, PopUpsOfTheOpenDocumentsAndOfTheParts) {
  standin::Document& first = Music({1, 2});
  first.SetPartName(1, u"Flute");
  first.SetPartName(2, u"Oboe");
  standin::Score().Path(u"C:\\Scores\\Second.musx").Build(host_);
  // Makes the first document current again after the second was built, so that the window opens
  // with document 1 chosen.
  host_.SetCurrentDocument(first.Id());
  DialogUser window = Open();
  EXPECT_EQ(Utf8(window.Items(KIVML_DOCUMENTS)), (std::vector<std::string>{"", "Second.musx"}))
      << "the first was never saved: it has no file name";
  EXPECT_EQ(Reads("doc"), "1") << "the current document is chosen";
  window.Choose(KIVML_DOCUMENTS, u"Second.musx");
  EXPECT_EQ(Reads("doc"), "2");

  // The score heads the list of parts, so a part's place in the list, counted from zero, equals
  // its number: Oboe is 2.
  EXPECT_EQ(Utf8(window.Items(KIVML_PARTS)), (std::vector<std::string>{"Score", "Flute", "Oboe", "-"}));
  window.Choose(KIVML_PARTS, u"Oboe");
  EXPECT_EQ(Reads("part"), "2");
  EXPECT_EQ(Reads("parts"), "1");
  window.Choose(KIVML_PARTS, u"-");
  EXPECT_EQ(Reads("parts"), "1") << "the separator is no choice";
}

TEST_F(DialogControls, ListBoxesOfOneAndOfSeveralLines) {
  DialogUser window = Open();
  // The report counts lines from 1, while Selected below counts from 0: the second line is 2 in
  // one and 1 in the other.
  window.Choose(KIVML_LIST, u"Second");
  EXPECT_EQ(Reads("list"), "2");
  window.Press(KIVML_REPLACE);
  EXPECT_EQ(Utf8(window.Items(KIVML_LIST)), (std::vector<std::string>{"First", "Second (new)", "Third"}));
  EXPECT_EQ(window.Selected(KIVML_LIST), 1) << "the replaced line stays selected";
  window.Press(KIVML_REMOVE);
  EXPECT_EQ(Utf8(window.Items(KIVML_LIST)), (std::vector<std::string>{"Second (new)", "Third"}));
  // The label is followed by two words here, the line and its value, and Reads gives only the
  // first. Without "list " in the report, substr would throw, as find would return npos.
  std::istringstream list(
      Text(KIVML_CONTROLS, KIVML_REPORT).substr(Text(KIVML_CONTROLS, KIVML_REPORT).find("list ")));
  std::string word, position, value;
  list >> word >> position >> value;
  EXPECT_EQ(position + " " + value, "1 20") << "the line and its value moved up together";

  // In this list a choice adds to the selection instead of replacing it; the report joins the
  // chosen lines with a comma.
  window.Choose(KIVML_MULTI, u"First");
  window.Choose(KIVML_MULTI, u"Third");
  EXPECT_EQ(Reads("multi"), "1,3");
  window.Choose(KIVML_MULTI, u"First");
  EXPECT_EQ(Reads("multi"), "3") << "a second click deselects";
}

TEST_F(DialogControls, TheLinkButtonAndACheckBoxWithOptions) {
  DialogUser window = Open();
  window.Click(KIVML_LINK);
  EXPECT_EQ(Shows(KIVML_LINK), "Unlink");
  EXPECT_EQ(Reads("link"), "7");
  window.Click(KIVML_LINK);
  EXPECT_EQ(Shows(KIVML_LINK), "Link...");

  window.MoveTo(100, 80);
  RECT options{};
  // The answer must be registered before the click, because the click opens the options dialog and
  // the script runs while it is open. It captures the rectangle by reference, so the position can
  // be checked after the dialog has closed.
  host_.TheUser().OnDialog(KIVML_OPTIONS, [&](DialogUser& d) {
    options = d.WindowRect();
    d.Tick(KIVML_OPTIONS_SMALLER);
    d.Press(IDOK);
  });
  window.Click(KIVML_OPTIONS_BOX);
  // The window was moved to 100, 80, so the dialog stands 10 to the right of its corner and 30
  // below it.
  EXPECT_EQ(options.left, 110) << "beside the window";
  EXPECT_EQ(options.top, 110);
  EXPECT_TRUE(window.IsTicked(KIVML_OPTIONS_BOX));
  window.Click(KIVML_OPTIONS_BOX);
  EXPECT_FALSE(window.IsTicked(KIVML_OPTIONS_BOX)) << "clearing the box opens nothing";

  // Cancelling must undo the tick that the click itself would give. The next script confirms with
  // OK but leaves every option off, and the box has to end up clear there too.
  host_.TheUser().OnDialog(KIVML_OPTIONS, [](DialogUser& d) { d.Press(IDCANCEL); });
  window.Click(KIVML_OPTIONS_BOX);
  EXPECT_FALSE(window.IsTicked(KIVML_OPTIONS_BOX));
  host_.TheUser().OnDialog(KIVML_OPTIONS, [](DialogUser& d) {
    d.Untick(KIVML_OPTIONS_SMALLER);
    d.Press(IDOK);
  });
  window.Click(KIVML_OPTIONS_BOX);
  EXPECT_FALSE(window.IsTicked(KIVML_OPTIONS_BOX)) << "no option on";
}

TEST_F(DialogControls, TheWindowKeepsWhatTheControlsReadWhenItCloses) {
  Music();
  DialogUser window = Open();
  window.Type(KIVML_NUMBER, "42");
  window.Click(KIVML_RADIO_FIRST + 2);
  window.Type(KIVML_TIME, "2");
  // The window is closed with Cancel, yet the values must be stored: in this window Cancel doesn't
  // discard them.
  window.Press(IDCANCEL);
  const std::optional<std::vector<uint8_t>> stored = Stored("Controls", "VLCF302");
  // The size is checked before the copy, since memcpy reads a whole ControlsConfig whatever was
  // stored.
  ASSERT_TRUE(stored && stored->size() == sizeof(ControlsConfig));
  ControlsConfig kept{};
  std::memcpy(&kept, stored->data(), sizeof kept);
  EXPECT_EQ(kept.number, 42);
  EXPECT_EQ(kept.radio, 2);
  // Beat 2 of a 4/4 measure starts 1024 EDU in: the record holds the position in EDU, not the text
  // in beats.
  EXPECT_EQ(kept.time, 1024);
}

}  // namespace
}  // namespace kivtest
