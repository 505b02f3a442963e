// The library's questions (KivAlert, dialog 20001) and scope questions, as the user meets them in the dialog
// test plug-in.
#include "tests/library/framework/DialogPluginFixture.h"

namespace kivtest {
namespace alerts_test {

using standin::DialogUser;

constexpr char kAnswers[] = "Dont Show Again Alert";
constexpr char kQuestionRecord[] = "CKAT130";

enum Action { kPressOk, kPressCancel, kCloseBox, kEscape };

void Act(DialogUser& d, bool tick, Action action) {
  if (tick) d.Tick(4);
  switch (action) {
    case kPressOk:
      d.Press(IDOK);
      break;
    case kPressCancel:
      d.Press(IDCANCEL);
      break;
    case kCloseBox:
      d.CloseBox();
      break;
    case kEscape:
      d.PressEscape();
      break;
  }
}

using Alerts = DialogPlugin;

// A record holds the box (1 when ticked) and then the answer, in the numbers Windows gives its
// buttons: 1 OK, 2 Cancel, 6 Yes, 7 No. The dialog's own buttons stay IDOK and IDCANCEL, so
// pressing IDOK on a Yes/No question reports 6.
TEST_F(Alerts, QuestionsTakeTheUsersButtonAndRememberTheBox) {
  struct Case {
    const char* what;
    uint16_t item;
    uint32_t question;
    bool tick;
    Action action;
    const char16_t* report;
    Bytes record;
  };
  // What is reported and what is stored can differ: with the box ticked, closing a Yes/No question
  // answers 7 but stores {0, 6}, and Cancel on an OK/Cancel question answers 2 but stores {0, 1}.
  // The No button keeps the refusal together with the box, as {1, 7}.
  const Case cases[] = {
      {"Yes", kQuestion, 130, false, kPressOk, u"answer 6", Record({0, 6})},
      {"No with the box", kQuestion, 130, true, kPressCancel, u"answer 7", Record({1, 7})},
      {"the close box is No and keeps nothing", kQuestion, 130, true, kCloseBox, u"answer 7", Record({0, 6})},
      {"Escape is No", kQuestion, 130, false, kEscape, u"answer 7", Record({0, 7})},
      {"OK with the box", kConfirmation, 131, true, kPressOk, u"answer 1", Record({1, 1})},
      {"Cancel does not take the box", kConfirmation, 131, true, kPressCancel, u"answer 2", Record({0, 1})},
      {"the close box is Cancel", kConfirmation, 131, false, kCloseBox, u"answer 2", Record({0, 1})},
      {"a message", kMessage, 132, false, kPressOk, u"answer 1", Record({0, 1})},
  };
  for (const Case& c : cases) {
    // Each row needs an empty registry: the second leaves {1, 7} for question 130, and the third,
    // which asks the same question, would then be answered without a dialog.
    standin::win::RegistryDeleteKey(kRoot);
    host_.TheUser().OnDialog(20001, [&](DialogUser& d) { Act(d, c.tick, c.action); });
    EXPECT_EQ(Report(c.item), c.report) << c.what;
    EXPECT_EQ(Stored(kAnswers, "CKAT" + std::to_string(c.question)), c.record) << c.what;
  }
}

TEST_F(Alerts, TheDialogShowsTheQuestionWithItsButtons) {
  struct Case {
    uint16_t item;
    const char16_t* message;
    const char16_t* ok;
    const char16_t* cancel;  // none: hidden
  };
  const Case cases[] = {
      {kQuestion, u"Process all 3 open documents?", u"Yes", u"No"},
      {kConfirmation, u"The selection will be cleared. Continue?", u"OK", u"Cancel"},
      {kMessage, u"Done.", u"OK", nullptr},
  };
  for (const Case& c : cases) {
    host_.TheUser().OnDialog(20001, [&](DialogUser& d) {
      EXPECT_EQ(d.Title(), u"Finale");
      EXPECT_EQ(d.Text(3), c.message);
      EXPECT_EQ(d.Text(1), c.ok);
      EXPECT_EQ(d.IsVisible(2), c.cancel != nullptr);
      // A null pointer here means a hidden button, and it can't be compared as a string.
      if (c.cancel) {
        EXPECT_EQ(d.Text(2), c.cancel);
      }
      EXPECT_FALSE(d.IsTicked(4));
      EXPECT_EQ(d.Focused(), IDOK);
      d.PressEnter();
    });
    Invoke(c.item);
  }
}

// The record is put in the registry by hand, so that reading it is tested apart from writing it.
// Where the dialog must show, the user presses IDCANCEL: the 7 then reported comes from the button
// and not from the record, as with {1, 99}.
TEST_F(Alerts, ARememberedAnswerIsGivenWithoutAsking) {
  struct Case {
    const char* what;
    Bytes record;
    bool asked;
    const char16_t* report;
    const char16_t* remembered;
  };
  const Case cases[] = {
      {"Yes remembered", Record({1, 6}), false, u"answer 6", u"remembered 6"},
      {"No remembered", Record({1, 7}), false, u"answer 7", u"remembered 7"},
      {"a short record answers the default", Record({1}), false, u"answer 6", u"remembered 6"},
      {"the box clear", Record({0, 7}), true, u"answer 7", u"not remembered"},
      {"an answer that is no button of the question", Record({1, 99}), true, u"answer 7", u"not remembered"},
      {"OK is no answer to a Yes/No question", Record({1, 1}), true, u"answer 7", u"not remembered"},
  };
  for (const Case& c : cases) {
    standin::win::RegistryDeleteKey(kRoot);
    standin::win::RegistrySetValue(Section(kAnswers), kQuestionRecord, c.record);
    // Read before the question is put, since an answer given in the dialog stores a new record.
    EXPECT_EQ(Report(kRememberedAnswer), c.remembered) << c.what;
    // The count of dialogs runs on from row to row, so only its growth tells whether this row
    // asked.
    const std::size_t before = Shown(20001);
    if (c.asked) host_.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDCANCEL); });
    EXPECT_EQ(Report(kQuestion), c.report) << c.what;
    EXPECT_EQ(Shown(20001) - before, c.asked ? 1u : 0u) << c.what;
  }
}

TEST_F(Alerts, AnAnswerCountsInEveryPlugInModule) {
  standin::PluginModule* other = Load();
  ASSERT_NE(other, nullptr);
  // One dialog is answered, with the box ticked; the second module has to answer from what the
  // first one stored.
  host_.TheUser().OnDialog(20001, [](DialogUser& d) { Act(d, true, kPressCancel); });
  EXPECT_EQ(Report(kQuestion), u"answer 7");
  EXPECT_EQ(Report(kQuestion, other), u"answer 7");
  EXPECT_EQ(Shown(20001), 1u) << "the other module did not ask again";
}

TEST_F(Alerts, TheBoxIsWidenedToItsLabelInEveryLanguage) {
  struct Case {
    uint16_t language;
    const char16_t* message;
    const char16_t* yes;
    const char16_t* label;
    int width;  // the label's characters at 6 pixels, and 35
  };
  // The widths come to 143 pixels for the 18 English characters and 155 for the 20 Spanish ones,
  // so a box of one fixed width fails one of the rows.
  const Case cases[] = {
      {standin::win::kEnglish, u"Process all 3 open documents?", u"Yes", u"Do not show again.", 18 * 6 + 35},
      {standin::win::kSpanish, u"¿Procesar los 3 documentos abiertos?", u"Sí", u"No volver a mostrar.",
       20 * 6 + 35},
  };
  for (const Case& c : cases) {
    host_.TheUser().UseLanguage(c.language);
    host_.TheUser().OnDialog(20001, [&](DialogUser& d) {
      EXPECT_EQ(d.Text(3), c.message);
      EXPECT_EQ(d.Text(1), c.yes);
      EXPECT_EQ(d.Text(4), c.label);
      const RECT box = d.Rect(4);
      EXPECT_EQ(box.right - box.left, c.width);
      EXPECT_LT(box.right, d.Rect(IDOK).left) << "beside the buttons";
      EXPECT_LE(box.right, d.ClientRect().right);
      d.Press(IDOK);
    });
    EXPECT_EQ(Report(kQuestion), u"answer 6");
  }
}

// With no known type to set the buttons, the template's stay as they are, the second one visible,
// and the button pressed is reported as 1. Invoke gives the reports in order, the fault after the
// answer.
TEST_F(Alerts, AQuestionOfAnUnknownTypeShowsTheTemplatesButtonsAndReportsTheFault) {
  host_.TheUser().OnDialog(20001, [](DialogUser& d) {
    EXPECT_EQ(d.Text(1), u"OK");
    EXPECT_TRUE(d.IsVisible(2));
    d.Press(IDOK);
  });
  EXPECT_EQ(
      Invoke(kOddQuestion),
      (std::vector<std::u16string>{
          u"answer 1", u"Internal Application Error at KivAlert::OnInitializeWindow->Invalid Alert Type."}));
}

// In the reports 1 stands for every open document and 0 for the current one alone. With two
// documents and no selection, No to the first question leads to a second about the whole current
// document; with a selection, No already settles on this document's selection.
TEST_F(Alerts, ScopeQuestions) {
  struct Step {
    uint32_t question;
    Action action;
  };
  struct Case {
    const char* what;
    int documents;
    bool selection;
    std::vector<Step> steps;
    std::vector<std::u16string> reports;
  };
  constexpr uint32_t kWhole = KIVDLG_STR_WHOLE_DOCUMENT, kAll = KIVDLG_STR_ALL_DOCUMENTS,
                     kSelectionAll = KIVDLG_STR_SELECTION_ALL_DOCUMENTS;
  const Case cases[] = {
      {"one document: the whole document, Yes", 1, false, {{kWhole, kPressOk}}, {u"ran all 0"}},
      {"one document: No runs nothing", 1, false, {{kWhole, kPressCancel}}, {}},
      {"two documents: all, Yes", 2, false, {{kAll, kPressOk}}, {u"ran all 1"}},
      {"two documents: all No, whole Yes",
       2,
       false,
       {{kAll, kPressCancel}, {kWhole, kPressOk}},
       {u"ran all 0"}},
      {"two documents: all closed, whole No", 2, false, {{kAll, kCloseBox}, {kWhole, kPressCancel}}, {}},
      {"a selection in every document", 2, true, {{kSelectionAll, kPressOk}}, {u"ran all 1"}},
      {"a selection in this document only", 2, true, {{kSelectionAll, kPressCancel}}, {u"ran all 0"}},
      {"a selection in one document: no question", 1, true, {}, {u"ran all 0"}},
  };
  // Indexed by the question's distance from kWhole, so the three string numbers must follow one
  // another in this order.
  const std::u16string texts[] = {u"Nothing is selected. Process the whole document?",
                                  u"Process every open document?",
                                  u"Process the selection in every open document?"};
  for (const Case& c : cases) {
    standin::win::RegistryDeleteKey(kRoot);
    while (!host_.Documents().empty()) host_.CloseDocument(host_.Documents().front()->Id());
    for (int i = 0; i < c.documents; ++i) host_.NewDocument();
    for (const Step& step : c.steps) {
      // The step is captured by value, since the loop variable is gone when the dialog opens; the
      // rest outlives the call.
      host_.TheUser().OnDialog(20001, [&, step](DialogUser& d) {
        EXPECT_EQ(d.Text(3), texts[step.question - kWhole]) << c.what;
        EXPECT_EQ(d.Text(1), u"Yes");
        Act(d, false, step.action);
      });
    }
    host_.ClearAlerts();
    EREGION selection{0, 1, 2, 0, 0, 2, 3, 0x7FFFFFFF};
    EXPECT_EQ(Invoke(kScope, nullptr, c.selection ? &selection : nullptr), c.reports) << c.what;
  }
}

TEST_F(Alerts, AskAgainBringsBackTheScopeQuestions) {
  host_.NewDocument();
  // The tick stores the answer, so the second run passes without a dialog; the handler set after
  // the reset serves the second and last one shown.
  host_.TheUser().OnDialog(20001, [](DialogUser& d) { Act(d, true, kPressOk); });
  EXPECT_EQ(Report(kScope), u"ran all 0");
  EXPECT_EQ(Report(kScope), u"ran all 0") << "not asked again";
  Invoke(kAskAgain);
  EXPECT_FALSE(Stored(kAnswers, "CKAT133"));
  host_.TheUser().OnDialog(20001, [](DialogUser& d) { Act(d, false, kPressCancel); });
  EXPECT_TRUE(Invoke(kScope).empty()) << "asked, and No runs nothing";
  EXPECT_EQ(Shown(20001), 2u);
}

TEST_F(Alerts, TheHostsSelectionDialogRunsAsAnEditOfItsOwn) {
  host_.NewDocument();
  host_.NewDocument();
  // The command starts in document 1 and the handler moves to 2, so the check below fails unless
  // document 1 is made current again.
  host_.SetCurrentDocument(1);
  host_.TheUser().OnSelectionDialog([this](standin::SelectionRequest& request) {
    EXPECT_TRUE(request.expression);
    *static_cast<uint16_t*>(request.item) = 7;
    host_.SetCurrentDocument(2);  // the user looked at another document
    // This 2 is the dialog's result, reported before the item; it isn't the document's number.
    return static_cast<uint16_t>(2);
  });
  EXPECT_EQ(Report(kFindExpression), u"found 2 item 7");
  EXPECT_EQ(host_.CurrentDocumentId(), 1) << "the document the command started in";
  EXPECT_EQ(host_.KeptEdits(), std::vector<std::u16string>{u"Find Expression"});
}

}  // namespace
}  // namespace kivtest
