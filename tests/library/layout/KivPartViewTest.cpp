// Views of a document: the part view of the window, the part walk, names, counts, the part list, staff
// mapping between views, and the current view kept on every path.
#include <utility>
#include <vector>

#include "library/base/KivModule.h"
#include "library/layout/KivPartView.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/layout/PartsFixture.h"

namespace kiv_part_view_test {

using kivtest::PartsTest;

// Checks how views of a document are opened, walked, named, listed and matched staff by staff,
// where part 0 is the score, part 1 the flute and part 2 the horns. A view given -1 starts before
// the score, and LoadNext then steps through the parts. List stands in for a list control and
// records the text and value of its entries so that the filled list can be compared. Several tests
// note CurrentView() first and compare it afterwards, because reading another view must leave the
// host's current document and part as they were.
class List : public KivItemList {
 public:
  void ClearItems() override { items.clear(); }
  // The text is copied into the pair, so the caller's pointer need only be valid during the call.
  void AppendItem(const char16_t* text, int32_t value) override { items.emplace_back(text, value); }
  int32_t ItemCount() const override { return static_cast<int32_t>(items.size()); }
  std::vector<std::pair<std::u16string, int32_t>> items;
};

TEST_F(PartsTest, TheWalkNamesAndCountsOfEveryPart) {
  // A part other than the score is current, so a walk that failed to restore the view would show
  // up. The leading pages reported further down are also those of this part.
  FX_SetCurrentPartID(2);
  const std::string before = CurrentView();
  struct Seen {
    int16_t part;
    std::u16string name;
    uint16_t systems, pages, leading;
  };
  std::vector<Seen> seen;
  KivPartView walk(doc->Id(), -1);
  while (walk.LoadNext())
    seen.push_back({walk.PartId(), walk.GetName().Text(), walk.SystemCount(), walk.PageCount(),
                    walk.LeadingPagesWithoutMusic()});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].name, u"Score");
  EXPECT_EQ(seen[1].name, u"Flute");
  EXPECT_EQ(seen[2].name, u"Horns");
  EXPECT_EQ((std::vector<uint16_t>{seen[0].systems, seen[1].systems, seen[2].systems}),
            (std::vector<uint16_t>{6, 12, 4}));
  EXPECT_EQ((std::vector<uint16_t>{seen[0].pages, seen[1].pages, seen[2].pages}),
            (std::vector<uint16_t>{2, 2, 1}));
  EXPECT_EQ(seen[1].leading, 0);
  // A failed LoadNext leaves the view at -1, the same 16 bits as 65535, and not at the last part
  // it visited.
  EXPECT_EQ(walk.PartId(), -1) << "the walk ends at part 65535";
  EXPECT_EQ(CurrentView(), before);

  // Blank pages before the music of part 1.
  for (int16_t p : {1, 2}) {
    auto page = ViewRecord<EDTPageSpec>(1, standin::Tag("SPOS"), {p, -1, 0});
    // Both pages of part 1 lose their system, so the count of leading pages has no music to stop
    // at and reaches the page count, 2.
    page.firstSystem = kPageNoSystem;
    standin::WriteRecord(doc->ViewRecords(1), standin::Tag("SPOS"), {p, -1, 0}, page);
  }
  EXPECT_EQ(KivPartView(doc->Id(), 1).LeadingPagesWithoutMusic(), 2) << "every page without a system";
  int16_t largest = 0, leading = 0, largestLeading = 0;
  MaxPageCountsOverParts(&largest, &leading, &largestLeading);
  // The page counts are 2, 2 and 1. The leading count comes from the current part, here 0, and the
  // largest leading count from part 1.
  EXPECT_EQ(largest, 2);
  EXPECT_EQ(leading, 0) << "part 2's own";
  EXPECT_EQ(largestLeading, 2);
  EXPECT_EQ(CurrentView(), before);
}

TEST_F(PartsTest, APartWalkEndsWhereTheHostWrapsAroundOrFollowsTheRecords) {
  int calls = 0;
  // A host whose next part after the last is the first part again (not the score).
  host.Intercept<FX_GetNextPartID_t>("FX_GetNextPartID", [&](uint16_t part, uint32_t) -> int16_t {
    ++calls;
    // Part 2 is followed by part 1 again. Waiting for an end value or for the score would loop
    // forever, so the walk has to notice that the ids no longer rise.
    return part == 0 ? 1 : part == 1 ? 2 : 1;
  });
  int16_t largest = 0, leading = 0, largestLeading = 0;
  MaxPageCountsOverParts(&largest, &leading, &largestLeading);
  EXPECT_EQ(largest, 2);
  EXPECT_EQ(calls, 3) << "score, part 1, part 2, then the walk ends";

  // Without the host function the walk has to find the parts from their stored records.
  host.Hide("FX_GetNextPartID");
  std::vector<int16_t> parts;
  KivPartView walk(doc->Id(), -1);
  while (walk.LoadNext()) parts.push_back(walk.PartId());
  EXPECT_EQ(parts, (std::vector<int16_t>{0, 1, 2})) << "the part records in their order";
}

TEST_F(PartsTest, ThePartViewOfTheWindow) {
  FX_SetCurrentPartID(1);
  // Building a document also makes it current, so from here on the view's document is not the
  // current one.
  standin::Document& other = standin::Score().Staves(1).Build(host);
  struct Case {
    const char* what;
    uint16_t shown;  // 0: no window information
    // In the first case the id comes from the document's current part and no record is loaded, so
    // loaded is 0 although the part is right.
    int16_t part, loaded;
  } cases[] = {
      {"the window shows the document: its current part", 1, 1, 0},
      {"the window shows another document: the part loads", 2, 1, 1},
  };
  for (const Case& c : cases) {
    host.ShowInWindow(c.shown == 2 ? other.Id() : doc->Id());
    const KivPartView view(doc->Id());
    EXPECT_EQ(view.PartId(), c.part) << c.what;
    EXPECT_EQ(view.IsLoaded(), c.loaded) << c.what;
    EXPECT_EQ(view.DocumentId(), doc->Id()) << c.what;
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(), other.Id()) << c.what << ": the current document stays";
  }
  host.SetCurrentDocument(doc->Id());
  // The document keeps its own current part while another one is current. That is why it must be
  // current here when part 2 is set, and why the switch back follows.
  FX_SetCurrentPartID(2);
  host.SetCurrentDocument(other.Id());
  host.ShowInWindow(other.Id());
  doc->Records().Remove(standin::Tag("Dpto"), {2, -1, 0});
  EXPECT_EQ(KivPartView(doc->Id()).PartId(), 0) << "a part that doesn't load: the score";
  // A part that doesn't exist in the shown document falls back to the score, which counts as loaded.
  KivPartView score(doc->Id(), 0);
  EXPECT_EQ(score.Load(), 1);
  // An id given explicitly gets no fallback to the score: Load just returns 0.
  EXPECT_EQ(KivPartView(doc->Id(), 7).Load(), 0);
  // The part gone, the document's current part is the score again, as the host leaves it when a part goes.
  doc->SetCurrentPart(0);
}

TEST_F(PartsTest, WithoutWindowInformationThePartViewIsTheScore) {
  // Part 1 is current, so the score expected below can't simply be the current part.
  FX_SetCurrentPartID(1);
  host.Hide("FX_GetCurrentWindowInfo");
  const KivPartView view(doc->Id());
  EXPECT_EQ(view.PartId(), 0);
  EXPECT_EQ(view.IsLoaded(), 0);
}

TEST_F(PartsTest, APartsNameIsPlainText) {
  doc->SetPartName(2, u"Horns in E^flat()");
  // The flat command becomes a plain letter b.
  EXPECT_EQ(std::u16string(KivPartView(doc->Id(), 2).GetName().Text()), u"Horns in Eb");

  // An older host keeps the name in a text block that the part's record names.
  standin::PutText(*doc, 30, 30, u"^font(Times New Roman)Flauto");
  auto definition = ViewRecord<EDTPartDefinition>(0, standin::Tag("Dpto"), {1, -1, 0});
  definition.nameTextBlock = 30;
  standin::WriteRecord(doc->Records(), standin::Tag("Dpto"), {1, -1, 0}, definition);
  KivModule::SetHostVersion(0x12000000);
  KivPartView flute(doc->Id(), 1);
  flute.Load();
  const std::u16string older = flute.GetName().Text();
  // Block 31 was never written, so the record now names a text that doesn't exist.
  definition.nameTextBlock = 31;
  standin::WriteRecord(doc->Records(), standin::Tag("Dpto"), {1, -1, 0}, definition);
  // The view loaded above already holds the earlier record, so a new one is needed to see the
  // change.
  KivPartView missing(doc->Id(), 1);
  missing.Load();
  const std::u16string none = missing.GetName().Text();
  // The host version is shared by the whole module, so it is put back as soon as both names have
  // been taken.
  KivModule::SetHostVersion(KivModule::kInitialHostVersion);
  EXPECT_EQ(older, u"Flauto");
  EXPECT_EQ(none, u"") << "a text block that doesn't load";
}

TEST_F(PartsTest, ThePartListInOrderWithTheViewsPosition) {
  List list;
  // The result is the position of the given view counted from 1: the horns are third.
  EXPECT_EQ(FillPartListControl(list, KivPartView(doc->Id(), 2)), 3);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0], (std::pair<std::u16string, int32_t>{u"Score", 0}));
  EXPECT_EQ(list.items[2], (std::pair<std::u16string, int32_t>{u"Horns", 2}));
  // Part 2 sorted first; part 1 takes the score's order value and replaces it.
  standin::Bytes order1 = *doc->Records().Find(standin::Tag("Dpto"), {1, -1, 0});
  standin::Bytes order2 = order1;
  // Bytes 2 and 3 hold the order value, low byte first. Part 1 gets 0, the value of the score, and
  // part 2 gets -1.
  order1[2] = 0;
  order2[2] = 0xFF;
  order2[3] = 0xFF;  // -1
  doc->Records().Put(standin::Tag("Dpto"), {1, -1, 0}, order1);
  doc->Records().Put(standin::Tag("Dpto"), {2, -1, 0}, order2);
  // Entries are kept by order value, so of two parts with the value 0 the later one remains. The
  // list has 2 entries, not 5, because filling it clears it first.
  EXPECT_EQ(FillPartListControl(list, KivPartView(doc->Id(), 0)), 1) << "the score isn't listed: item 1";
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].second, 2);
  EXPECT_EQ(list.items[1].second, 1);
}

TEST_F(PartsTest, StavesMapBetweenViewsByNameSlotOrId) {
  // MapStaff and MapStaves are called on the target view and take the source view as an argument.
  // The staff number passed in belongs to the source, the result to the target, and 0 means no
  // match.
  const KivStaffView score = KivPartView(doc->Id(), 0);
  const KivStaffView flute = KivPartView(doc->Id(), 1);
  const KivStaffView horns = KivPartView(doc->Id(), 2);
  FX_SetCurrentPartID(1);
  const std::string before = CurrentView();
  EXPECT_EQ(score.MapStaff(score, 3, 0), 3) << "one view: the staff itself, whatever the option";
  EXPECT_EQ(flute.MapStaff(score, 1, 0), 1) << "by name";
  EXPECT_EQ(horns.MapStaff(score, 3, 0), 3) << "Horn 2 is Horn 2 in the part";
  EXPECT_EQ(horns.MapStaff(score, 1, 0), 0) << "no flute in the horns";
  EXPECT_EQ(CurrentView(), before);

  // The key is the staff in the source, the value the staff in the target. The flute is in slot 1
  // of its part, and slot 1 of the horns holds staff 2, so the 1 is replaced by 2 although
  // matching by name was asked for.
  KivStaffMap map{{1, 1}};
  horns.MakeCurrent();
  EXPECT_TRUE(horns.MapStaves(map, flute, kInstMatchByName)) << "two parts of one document: by slot";
  EXPECT_EQ(map[1], 2);

  // Into another document by name: Horn 1 and Horn 2 find their namesakes; the flute has none.
  standin::Document& quartet = standin::Score().Staves(3).StaffName(1, u"Horn").StaffName(2, u"Horn")
                                   .StaffName(3, u"Oboe").Build(host);
  // A view without arguments takes the current document, which is the quartet just built.
  const KivStaffView target;
  map = {{2, 0}, {3, 0}};
  EXPECT_TRUE(target.MapStaves(map, score, kInstMatchByName));
  // Both target staves are called Horn, so the match also counts namesakes: the first horn goes to
  // staff 1, the second to staff 2.
  EXPECT_EQ(map, (KivStaffMap{{2, 1}, {3, 2}}));
  map = {{1, 0}, {2, 0}, {3, 0}};
  // The map is worked through in key order and stops at the flute, so the horns behind it are not
  // mapped although they would match.
  EXPECT_FALSE(target.MapStaves(map, score, kInstMatchByName));
  EXPECT_EQ(PendingId(), 29984u);
  EXPECT_EQ(map, (KivStaffMap{{1, 0}, {2, 0}, {3, 0}})) << "the staves after the failing one keep their values";
  KivException::DiscardPending();
  map = {{3, 0}, {5, 0}};
  EXPECT_FALSE(target.MapStaves(map, score, kInstMatchSameStaff)) << "staff 5 has no slot";
  // Both values are filled in even though the call fails, so a false result doesn't mean an
  // untouched map.
  EXPECT_EQ(map, (KivStaffMap{{3, 3}, {5, 5}}));
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), quartet.Id());
}

TEST_F(PartsTest, MakeDocumentPartCurrentTouchesThePartOnlyWhenGiven) {
  standin::Document& other = standin::Score().Build(host);
  MakeDocumentPartCurrent({doc->Id(), 2, 0});
  // The third member says whether the part counts. With 0 the document is switched, but the 2 is
  // ignored and its part stays the score.
  EXPECT_EQ(CurrentView(), std::to_string(doc->Id()) + ":0");
  MakeDocumentPartCurrent({doc->Id(), 2, 1});
  EXPECT_EQ(CurrentView(), std::to_string(doc->Id()) + ":2");
  MakeDocumentPartCurrent({other.Id(), 0, 1});
  EXPECT_EQ(CurrentView(), std::to_string(other.Id()) + ":0");
}

}  // namespace
