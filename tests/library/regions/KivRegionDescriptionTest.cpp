// The description of a region for a dialog, in English and in Spanish: the document, the part, the layer, both
// end points with their staves, and the staff list the region was selected in.
#include <string>

#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "standin/rc/RcEncoding.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_region_description_test {

// Checks the text DescribeSourceRegion and MeasurePositionText write, against exact strings. Song
// builds one known score, Describe turns a raw record into a region and returns its text as UTF-8,
// and the tests compare that with literals. The text also depends on state outside the region: the
// interface language and the current part, which the table test sets before it describes anything,
// and the document that was current when the region was assigned.
class KivRegionDescription : public kivtest::RecordTest {
 protected:
  // The table test ends in Spanish, and the language is set outside the fixture, so it is put back
  // here, where it also happens after a failed assertion.
  void TearDown() override {
    standin::win::SetLanguage(standin::win::kEnglish);
    RecordTest::TearDown();
  }
  // Staves Flute, Oboe and Viola; 4/4 but measure 9 in 6/8; part 1, "Winds", shows the three of them; staff
  // set 2 and the list of system 2 hold them too.
  standin::Document& Song() {
    standin::Document& doc = standin::Score()
                                 .Staves(3)
                                 .Measures(9)
                                 .Time(4, 4)
                                 .Time(9, 6, 8)
                                 .StaffName(1, u"Flute")
                                 .StaffName(2, u"Oboe")
                                 .StaffName(3, u"Viola")
                                 .Part(1, u"Winds", {1, 2, 3})
                                 .Path(u"C:\\Scores\\Song.musx")
                                 .Build(host);
    standin::SetStaffList(doc, 65501, {1, 2, 3});
    standin::SetStaffList(doc, 65501, {1, 2, 3}, 1);
    return doc;
  }
  // A negative layer leaves the region unrestricted. The buffer is fixed at 1024 units, so size
  // must not be larger than that.
  static std::string Describe(const EREGION& record, uint16_t withPart, int16_t layer = -1, uint32_t size = 1024) {
    KivRegion region;
    region.Assign(&record);
    // The layer counts from 0 here and from 1 in the text: 1 is described as "Layer 2".
    if (layer >= 0) region.RestrictToLayer(static_cast<uint16_t>(layer));
    char16_t buffer[1024];
    DescribeSourceRegion(region, buffer, size, withPart);
    return standin::rc::ToUtf8(buffer);
  }
};

TEST_F(KivRegionDescription, TheDocumentThePartTheLayerBothEndsAndTheStaffList) {
  Song();
  const struct {
    EREGION record;
    uint16_t withPart;
    int16_t part, layer;
    const char* english;
    const char* spanish;
  } cases[] = {
      {{0, 1, 5, 0, 0, 1, 9, 0x7FFFFFFF}, 1, 0, -1, "Song.musx Flute Bar 5 - Bar 9 End", "Song.musx Flute Compás 5 - Compás 9 Fin"},
      {{0, 1, 5, 1024, 0, 1, 5, 960}, 1, 0, -1, "Song.musx Flute Bar 5 Beat 2 - Bar 5 Beat 1.9375",
       "Song.musx Flute Compás 5 Tiempo 2 - Compás 5 Tiempo 1.9375"},
      {{0, 1, 9, 768, 0, 2, 9, 1536}, 0, 0, -1, "Song.musx Flute Bar 9 Beat 2.5 - Oboe Bar 9 Beat 4",
       "Song.musx Flute Compás 9 Tiempo 2.5 - Oboe Compás 9 Tiempo 4"},  // in eighths
      {{65501, 1, 5, 1024, 65501, 3, 9, 0x7FFFFFFF}, 1, 1, 1,
       "Song.musx - Winds Layer 2: Flute Bar 5 Beat 2 - Viola Bar 9 End [Staff Set 2. (You selected 3 staves.)]",
       "Song.musx - Winds Capa 2: Flute Compás 5 Tiempo 2 - Viola Compás 9 Fin [Conjunto de pentagramas 2. (Ha "
       "seleccionado 3 pentagramas.)]"},
      {{65501, 2, 5, 0, 65501, 2, 5, 0x7FFFFFFF}, 0, 1, -1, "Song.musx Oboe Bar 5 - Bar 5 End [Staff Set 2.]",
       "Song.musx Oboe Compás 5 - Compás 5 Fin [Conjunto de pentagramas 2.]"},
      {{2, 1, 5, 0, 2, 2, 5, 0x7FFFFFFF}, 1, 0, -1,
       "Song.musx Flute Bar 5 - Oboe Bar 5 End [Optimized System. (You selected 2 staves.)]",
       "Song.musx Flute Compás 5 - Oboe Compás 5 Fin [Sistema optimizado. (Ha seleccionado 2 pentagramas.)]"},
  };
  for (const auto language : {standin::win::kEnglish, standin::win::kSpanish}) {
    standin::win::SetLanguage(language);
    // Beats count from 1 in the measure's own beat unit: 960 in 4/4 is 960 / 1024 + 1 = 1.9375,
    // and 768 in 6/8 is 768 / 512 + 1 = 2.5. The end staff is named only where it differs from the
    // start staff, and the number of selected staves appears only in the rows with a staff list
    // and more than one staff.
    for (const auto& c : cases) {
      // The part's name needs both a linked part as the current one and withPart set; the row with
      // part 1 and withPart 0 expects none.
      FX_SetCurrentPartID(c.part);
      EXPECT_EQ(Describe(c.record, c.withPart, c.layer), language == standin::win::kEnglish ? c.english : c.spanish);
    }
  }
  FX_SetCurrentPartID(0);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivRegionDescription, TheTextIsReadInTheRegionsDocumentAndCutToTheBuffer) {
  standin::Document& song = Song();
  const EREGION record{0, 2, 1, 0, 0, 2, 1, 0x7FFFFFFF};
  KivRegion region;
  region.Assign(&record);
  // Building a second score makes it the current document, while the region was assigned in the
  // first. A staff name looked up in the current document would not give "Oboe".
  standin::Score().Staves(1).Measures(1).Path(u"C:\\Other.musx").Build(host);
  char16_t buffer[16];
  DescribeSourceRegion(region, buffer, 16, 0);
  // The cut falls in the middle of the text: 9 units of file name, a space, 4 of staff name and a
  // space make 15.
  EXPECT_EQ(standin::rc::ToUtf8(buffer), "Song.musx Oboe ") << "15 units and the terminator";
  EXPECT_NE(FX_GetCurrentEnigmaDocument(), song.Id()) << "the current document is as it was";

  // An end point alone, with and without its staff.
  host.SetCurrentDocument(song.Id());
  char16_t point[kKivPointTextUnits];
  // 3072 / 1024 + 1 = beat 4. The call below, at position 0, gets no beat at all.
  EXPECT_EQ(standin::rc::ToUtf8(MeasurePositionText(point, 0, 3, 2, 3072, 1)), "Viola Bar 2 Beat 4");
  EXPECT_EQ(standin::rc::ToUtf8(MeasurePositionText(point, 0, 3, 2, 0, 0)), "Bar 2");
}

}  // namespace
