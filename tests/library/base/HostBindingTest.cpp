// The host-function bindings against the stand-in host, in one process: the fallbacks of a host that lacks
// a function, the version word, the edit nesting and the routing of record loads and saves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivTag.h"
#include "standin/host/Host.h"
#include "standin/host/ScoreBuilder.h"

namespace host_binding_test {

using standin::Host;

class HostBinding : public testing::Test {
 protected:
  // The bindings remember their lookups for the life of the module; each test starts with a new host.
  void SetUp() override { KivHostBinding::Forget(); }
  // The nesting count belongs to the bindings and outlives this test's host. An edit left open by
  // a failed test would otherwise be counted in the next one.
  void TearDown() override {
    while (KivEditNesting() > 0) FX_CancelFinaleEdit();
  }
  Host host;
};

// Calls every binding once with harmless arguments; answers what each binding answered, by host function.
std::vector<std::pair<std::string, int64_t>> CallEveryBinding() {
  HWND none = nullptr;
  EREGION region{};
  FXWindowInfo info{};
  uint64_t unused = 0;
  uint16_t out = 0;
  double number = 0;
  char16_t text[1024] = {};
  uint8_t metrics[80];
  // A nonzero fill, so that zeros found afterwards must have been written by
  // FX_GetTextMetrics_UTF16, which answers nothing itself.
  std::memset(metrics, 0xAB, sizeof metrics);
  uint8_t key[8] = {};
  uint8_t data[16] = {};
  uint32_t size = sizeof data;
  EXTGF2005a frame{};  // the save normalises the frame it is given
  uint8_t fontState[22] = {};
  uint16_t parseError = 0;
  // The calls in a braced list run in the order written, so those after FX_LoadEData get `size` as
  // that call left it. Bindings that answer a pointer are entered as whether it was non-null,
  // which makes a null fallback count as 0 like the others. The names must match the host
  // functions' exactly, because the fallback test looks its exceptions up by them.
  std::vector<std::pair<std::string, int64_t>> answers = {
      {"FX_AlertMessage_UTF16", FX_AlertMessage_UTF16(none, 0, 0, u"x")},
      {"FX_AutoNumberedName_UTF16", FX_AutoNumberedName_UTF16(0, 1, text, 64, 0)},
      {"FX_CountParts", FX_CountParts()},
      {"FX_CreateEData", FX_CreateEData(KivTag("SMOS"), key, data, size, 0x1B400000)},
      {"FX_DeleteEData", FX_DeleteEData(KivTag("SMOS"), key, 0x1B400000)},
      {"FX_EnableDlgItem", FX_EnableDlgItem(none, 1, 1)},
      {"FX_EndDialog", FX_EndDialog(none)},
      {"FX_ExecuteMenuItem", FX_ExecuteMenuItem(1)},
      {"FX_FontDialog_UTF16", FX_FontDialog_UTF16(none, fontState, u"x", 0, 0)},
      {"FX_FontNameToNum_UTF16", FX_FontNameToNum_UTF16(u"x")},
      {"FX_FontNumToName_UTF16", FX_FontNumToName_UTF16(0, text, 512)},
      {"FX_GetCurERegions", FX_GetCurERegions(&unused, &region, &region)},
      {"FX_GetCurrentEnigmaDocument", FX_GetCurrentEnigmaDocument()},
      {"FX_GetCurrentPartID", FX_GetCurrentPartID()},
      {"FX_GetCurrentWindowInfo", FX_GetCurrentWindowInfo(&info)},
      {"FX_GetDlgCntlVal", FX_GetDlgCntlVal(none, 1, 0, 0)},
      {"FX_GetDlgItemUser", FX_GetDlgItemUser(none, 1, 0, &number)},
      {"FX_GetDlgItemVal", FX_GetDlgItemVal(none, 1, 1)},
      {"FX_GetDocumentPath", FX_GetDocumentPath(99, text)},
      {"FX_GetEntryMetrics", FX_GetEntryMetrics(1, 1, 1, data, nullptr, 0)},
      {"FX_GetEntryMetrics2014", FX_GetEntryMetrics2014(1, 1, 1, data, data, 0)},
      {"FX_GetKeySig", FX_GetKeySig(1, 1, 0, 0)},
      {"FX_GetMaxLayers", FX_GetMaxLayers()},
      {"FX_GetMeasureDuration", FX_GetMeasureDuration(1, 1)},
      {"FX_InsertMeasures", FX_InsertMeasures(99, 1, 1)},
      {"FX_DeleteMeasures", FX_DeleteMeasures(99, 1, 1)},
      {"FX_GetMeasureMetrics", FX_GetMeasureMetrics(1, 1, data, 0)},
      {"FX_GetMeasureNumberString", FX_GetMeasureNumberString(1, text, 24, 1, 0)},
      {"FX_GetNextEnigmaDocument", FX_GetNextEnigmaDocument(0)},
      {"FX_GetNextPartID", FX_GetNextPartID(0)},
      {"FX_GetPartName_UTF16", FX_GetPartName_UTF16(0, text, 64)},
      {"FX_GetShowLayer", FX_GetShowLayer(9)},
      {"FX_GetTGFEntryMetrics", FX_GetTGFEntryMetrics(nullptr, data, data, 0)},
      {"FX_GetSyllable_UTF16",
       FX_GetSyllable_UTF16(const_cast<char16_t*>(u"x"), KivTag("evxt"), 1, text) != nullptr},
      {"FX_InstToSlot", FX_InstToSlot(1, 0)},
      {"FX_LoadEData", FX_LoadEData(KivTag("SMOS"), key, data, &size, 0x1B400000)},
      {"FX_LoadTGF", FX_LoadTGF(0, 1, 1, 0, 1) != nullptr},
      {"FX_MassEditProgress", FX_MassEditProgress(0, 1, 0, 0, -1)},
      {"FX_NextEData", FX_NextEData(KivTag("SMOS"), key, data, size, 0x1B400000)},
      {"FX_ParseCaretCommand_UTF16",
       FX_ParseCaretCommand_UTF16(u"x", &parseError, KivTag("lbxt"), fontState) != nullptr},
      {"FX_PreviousEData", FX_PreviousEData(KivTag("SMOS"), key, data, size, 0x1B400000)},
      {"FX_SaveEData", FX_SaveEData(KivTag("SMOS"), key, data, size, 0x1B400000)},
      {"FX_SaveTGF", FX_SaveTGF(&frame)},
      {"FX_InsertEXENTRY", FX_InsertEXENTRY(&frame, 0, 1)},
      {"FX_DeleteEXENTRY", FX_DeleteEXENTRY(&frame, 0, 1)},
      {"FX_ReduceEntries", FX_ReduceEntries(&frame)},
      {"FX_GetTGFDuration", FX_GetTGFDuration(&frame)},
      {"FX_RebeamRegion", FX_RebeamRegion(&region, 0)},
      {"FX_SelectExpressionDialog", FX_SelectExpressionDialog(none, data, &out, data)},
      {"FX_SelectionDialog", FX_SelectionDialog(none, 1, data, &out)},
      {"FX_SetCurERegion", FX_SetCurERegion(&region)},
      {"FX_SetCurrentEnigmaDocument", FX_SetCurrentEnigmaDocument(99)},
      {"FX_SetDlgString_UTF16", FX_SetDlgString_UTF16(none, 1, u"x")},
      {"FX_SlotToInst", FX_SlotToInst(1, 0)},
      {"FX_StartMassEdit", FX_StartMassEdit(&region, 0)},
  };
  // The bindings that answer nothing.
  FX_Dialog(1, nullptr, none, 0, nullptr);
  FX_EndMassEdit(0, 0);
  FX_FreeEntryMetrics(data);
  FX_FreeMeasureMetrics(data);
  FX_FreeTGF(nullptr);
  FX_GetDlgString_UTF16(none, 1, text, 10);
  FX_GetTextMetrics_UTF16(u"x", data, 1, 100.0, metrics);
  FX_KillTimer(none, 1);
  FX_RedrawMusic(&region);
  FX_ScrollTo(1, 1);
  FX_SetCurrentPartID(0);
  FX_SetCurrentPartInView(0);
  FX_SetDlgCntlVal(none, 1, 0, 1);
  FX_SetDlgFocus(none, 1);
  FX_SetDlgItemUser(none, 1, 1, 1.0);
  FX_SetDlgItemVal(none, 1, 1, 1);
  FX_SetTimer(none, 1, 100);
  FX_ShowHideDlgItem(none, 1, 1);
  FX_UpdateLayout(1, 0);
  // FX_EndFinaleEdit and FX_CancelFinaleEdit reach the host only while an edit is open, so each
  // gets a start of its own. Without the first start, End would answer 1 by itself and the host
  // would never see it.
  FX_StartFinaleEdit_UTF16(u"edit");
  answers.push_back({"FX_EndFinaleEdit", FX_EndFinaleEdit()});
  FX_StartFinaleEdit_UTF16(u"edit");
  FX_CancelFinaleEdit();
  // Not a host function but an entry for the metrics buffer: its first and last bytes stand for
  // all 80.
  answers.push_back({"FX_TextMetricsZeroed", metrics[0] == 0 && metrics[79] == 0});
  return answers;
}

TEST_F(HostBinding, WithoutTheHostModuleEveryBindingAnswersItsFallback) {
  host.HideModule();
  for (const auto& [name, answer] : CallEveryBinding()) {
    // Most bindings fall back to 0, and the lines below name the exceptions. FX_EndFinaleEdit
    // belongs with the zeros here because CallEveryBinding has an edit open when it calls it.
    int64_t fallback = 0;
    if (name == "FX_GetMaxLayers") fallback = 4;
    if (name == "FX_GetCurrentPartID" || name == "FX_GetNextPartID") fallback = -1;
    if (name == "FX_TextMetricsZeroed") fallback = 1;
    if (name == "FX_FontNameToNum_UTF16") fallback = 0xFFFF;
    EXPECT_EQ(answer, fallback) << name;
  }
  EXPECT_TRUE(host.Calls().empty());
}

TEST_F(HostBinding, EveryBindingReachesTheHostWithTheVersionWordLast) {
  host.ExposeAll();
  CallEveryBinding();
  // A set, since some functions, such as FX_StartFinaleEdit_UTF16, are called more than once.
  std::set<std::string> reached;
  for (const standin::FxCall& call : host.Calls()) {
    reached.insert(call.name);
    EXPECT_EQ(call.version, 0x1B400000u) << call.name;
  }
  std::set<std::string> every;
// Expands the bindings' own function list into one insert per name. A function added to that list
// but not to CallEveryBinding therefore fails the comparison below, as does a call that reaches
// the host under a name the list lacks.
#define KIV_NAME(name, ret, params) every.insert(#name);
  KIV_FX_FUNCTIONS(KIV_NAME)
#undef KIV_NAME
  EXPECT_EQ(reached, every);
}

TEST_F(HostBinding, RecordCallsPassTheRecordsOwnVersionWord) {
  host.ExposeAll();
  uint8_t key[4] = {};
  uint8_t data[12] = {};
  // The version word is an argument of the record calls. 0x09000000 differs from the 0x1B400000
  // seen elsewhere, so a binding that put in the usual word would be noticed.
  FX_SaveEData(KivTag("xMto"), key, data, sizeof data, 0x09000000);
  ASSERT_EQ(host.CallsOf("FX_SaveEData").size(), 1u);
  EXPECT_EQ(host.CallsOf("FX_SaveEData")[0].version, 0x09000000u);
}

TEST_F(HostBinding, AMissingFunctionIsLookedUpOnce) {
  host.Hide("FX_GetMaxLayers");
  EXPECT_EQ(FX_GetMaxLayers(), 4);
  // Makes the host's own count differ from the fallback of 4, so the two answers can't be
  // confused.
  host.SetMaxLayers(2);
  EXPECT_EQ(FX_GetMaxLayers(), 4) << "the binding remembers that the host lacks it";
  KivHostBinding::Forget();
  host.Hide("none");
  EXPECT_EQ(FX_GetMaxLayers(), 4);
}

// The count goes 0, 1, 2 with the two starts, 1 with the End and 0 with the Cancel. The End and
// Cancel before them and the End after them find it at 0 and stay out of the host's log, which
// leaves four events: two starts, an end and a cancel.
TEST_F(HostBinding, EditNesting) {
  EXPECT_EQ(FX_EndFinaleEdit(), 1) << "no edit open: answered without the host";
  FX_CancelFinaleEdit();
  EXPECT_TRUE(host.Edits().empty());

  FX_StartFinaleEdit_UTF16(u"Outer");
  FX_StartFinaleEdit_UTF16(u"Inner");
  EXPECT_EQ(KivEditNesting(), 2);
  EXPECT_EQ(FX_EndFinaleEdit(), 1);
  FX_CancelFinaleEdit();
  EXPECT_EQ(FX_EndFinaleEdit(), 1);
  EXPECT_EQ(KivEditNesting(), 0);
  ASSERT_EQ(host.Edits().size(), 4u) << "the unmatched End never reached the host";
  EXPECT_EQ(host.Edits()[0].name, u"Outer");
  EXPECT_EQ(host.Edits()[2].kind, standin::EditEvent::kEnd);
  EXPECT_EQ(host.Edits()[3].kind, standin::EditEvent::kCancel);
}

// The answer 1 for no open edit comes from the count alone and needs no host. With an edit open
// the host has to be asked, and its absence gives 0, but the count must still go down or later
// edits would look nested.
TEST_F(HostBinding, EndEditWithoutTheHostAnswersOneOnlyWhenNoEditIsOpen) {
  host.HideModule();
  EXPECT_EQ(FX_EndFinaleEdit(), 1);
  FX_StartFinaleEdit_UTF16(u"x");
  EXPECT_EQ(FX_EndFinaleEdit(), 0);
  EXPECT_EQ(KivEditNesting(), 0);
}

TEST_F(HostBinding, EmulatedPreferenceTagsNeverReachTheHost) {
  std::set<uint32_t> tagsSeen;
  // Notes the tag and answers success without touching the buffer, so the test depends on which
  // tags arrive and not on stored data.
  host.Intercept<FX_LoadEData_t>("FX_LoadEData", [&](uint32_t tag, void*, void*, uint32_t*, uint32_t) {
    tagsSeen.insert(tag);
    return uint16_t{1};
  });
  host.Intercept<FX_SaveEData_t>("FX_SaveEData", [&](uint32_t tag, void*, void*, uint32_t, uint32_t) {
    tagsSeen.insert(tag);
    return uint16_t{1};
  });
  // Drops remembered lookups, so that the calls below find the two interceptors.
  KivHostBinding::Forget();
  const uint32_t emulated[] = {KivTag("50fp"), KivTag("PDfp"), KivTag("SMfp"), KivTag("ISfp")};
  for (uint32_t tag : emulated) {
    uint8_t key[2] = {};
    uint8_t data[108] = {1};
    uint32_t size = sizeof data;
    FX_LoadEData(tag, key, data, &size, 0x1B400000);
    // Flips a bit of what was loaded, so that the save has a change to store and must go to the
    // source records.
    data[0] ^= 1;
    FX_SaveEData(tag, key, data, size, 0x1B400000);
  }
  for (uint32_t tag : emulated) EXPECT_EQ(tagsSeen.count(tag), 0u) << std::hex << tag;
  EXPECT_FALSE(tagsSeen.empty()) << "their source records were read";
  // An old version word sends the save on to the host.
  uint8_t key[2] = {};
  uint8_t data[72] = {};
  FX_SaveEData(KivTag("PDfp"), key, data, sizeof data, 0x07000000);
  EXPECT_EQ(tagsSeen.count(KivTag("PDfp")), 1u);
}

// The host's answer alone doesn't decide a fret instrument load. A refusal still counts as success
// when the buffer comes back with a nonzero byte in it, and a success makes the binding ask a
// second time.
TEST_F(HostBinding, FretInstrumentLoads) {
  constexpr uint32_t kFret = KivTag("If\25O");
  struct Case {
    const char* what;
    uint16_t first;  // the host's first answer
    bool fills;      // whether the host leaves a byte set
    uint16_t expected;
    std::size_t hostCalls;
  };
  const Case cases[] = {
      {"host refuses but fills the buffer", 0, true, 1, 1},
      {"host refuses and leaves it empty", 0, false, 0, 1},
      {"host answers: asked once more", 1, true, 1, 2},
  };
  for (const Case& c : cases) {
    host.ClearCalls();
    int calls = 0;
    host.Intercept<FX_LoadEData_t>("FX_LoadEData", [&](uint32_t, void*, void* data, uint32_t*, uint32_t) {
      ++calls;
      // One nonzero byte deep inside the 252 is enough to count as filled, so a check of the first
      // few bytes alone would fail the first case.
      if (c.fills) static_cast<uint8_t*>(data)[100] = 7;
      // The first call gives the case's answer and later ones give 1. In the third case the result
      // is thus the second call's.
      return static_cast<uint16_t>(calls == 1 ? c.first : 1);
    });
    KivHostBinding::Forget();
    uint8_t key[4] = {};
    // Filled with 0xEE to prove the clearing: if the binding didn't zero the buffer first, these
    // bytes would pass for the host's data and the second case would answer 1 instead of 0.
    std::vector<uint8_t> data(252, 0xEE);
    uint32_t size = 252;
    EXPECT_EQ(FX_LoadEData(kFret, key, data.data(), &size, 0x1B400000), c.expected) << c.what;
    EXPECT_EQ(host.CallsOf("FX_LoadEData").size(), c.hostCalls) << c.what;
    if (!c.fills) {
      EXPECT_EQ(data[0], 0) << "cleared before the host was asked";
    }
  }
}

TEST_F(HostBinding, FretInstrumentLoadClearsNoMoreThanTheBuffer) {
  host.ExposeAll();
  uint8_t key[4] = {};
  std::vector<uint8_t> small(16, 0xEE);  // the sanitizer sees any write past it
  // The clearing has to go by the caller's size: 16 bytes here, not the 252 of the test above. The
  // last byte, 15, must still be cleared.
  uint32_t size = 16;
  EXPECT_EQ(FX_LoadEData(KivTag("If\25O"), key, small.data(), &size, 0x1B400000), 0);
  EXPECT_EQ(small[15], 0);
}

TEST_F(HostBinding, DocumentFileName) {
  // Documents are numbered from 1 in the order they are made, so this one is 1 and the next is 2.
  // The name is what follows the last backslash, or the whole path when there is none.
  host.NewDocument(u"C:\\Scores\\Quartet\\Finale Movement.musx");
  host.NewDocument(u"NoFolder.musx");
  char16_t name[1024];
  ASSERT_EQ(GetDocumentFileName(1, name), 1);
  EXPECT_EQ(std::u16string(name), u"Finale Movement.musx");
  ASSERT_EQ(GetDocumentFileName(2, name), 1);
  EXPECT_EQ(std::u16string(name), u"NoFolder.musx");
  // A marker in the first unit, to show that a failed call for document 7, which doesn't exist,
  // writes nothing, not even a terminator.
  name[0] = u'?';
  EXPECT_EQ(GetDocumentFileName(7, name), 0);
  EXPECT_EQ(name[0], u'?') << "left alone when the host has no path";

  host.NewDocument(u"C:\\" + std::u16string(256, u'n') + u".musx");
  // The buffer has 256 units but the call is told 255. That leaves room for 254 characters and the
  // terminator at index 254, and the '?' at index 255 must survive.
  std::u16string shorter(256, u'?');
  ASSERT_EQ(GetDocumentFileName(3, shorter.data(), 255), 1);
  EXPECT_EQ(std::u16string(shorter.c_str()), std::u16string(254, u'n')) << "cut to the caller's buffer";
  EXPECT_EQ(shorter[255], u'?');
}

// The same call is made with and without a selection. Measures 3 to 4 differ at both ends from the
// document's 1 to 9, so neither answer can pass for the other.
TEST_F(HostBinding, CurrentRegionIsTheSelectionOrTheWholeDocument) {
  standin::Document& doc = standin::Score().Staves(2).Measures(9).Build(host);
  doc.Select(EREGION{0, 1, 3, 0, 0, 1, 4, 100});
  EXPECT_EQ(GetCurrentERegion().startMeas, 3);
  EXPECT_EQ(GetCurrentERegion().endMeas, 4);
  doc.Select(std::nullopt);
  EXPECT_EQ(GetCurrentERegion().startMeas, 1);
  EXPECT_EQ(GetCurrentERegion().endMeas, 9);
}

}  // namespace
