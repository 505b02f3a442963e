// Marking categories made by name, text expression definitions made new, and expressions assigned to a
// measure (on their own and with the definition of a text).
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "library/expressions/KivFont.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "library/measures/KivTextExpression.h"
#include "standin/host/Expressions.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace expression_failures {

// Two staves of four measures with the default category 4, and category 7 with definition 1 ("3") in it.
standin::Document& Expressions(standin::Host& host) {
  // The host owns the document, and the reference handed back lets an arrangement add records of
  // its own before it returns its run. Runs that need nothing more ignore it.
  standin::Document& doc = standin::Score().Staves(2).Measures(4).Build(host);
  standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text", .positions = {{1, 3, 0, 2, 0, 0}}});
  standin::PutCategory(doc, 7, {.type = 7, .name = u"Meas Nums"});
  standin::PutText(doc, 1, 1, u"^font(Arial)^size(12)^nfx(0)3");
  // Definition 1 ties text 1 to category 7, so both are put first. Arrangements that add
  // definitions number them from 2.
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 7), u"");
  return doc;
}

// In each entry the outer lambda prepares the records and the lambda it returns is the part whose
// host calls are failed. Wrappers built in the arrangement are held by shared_ptr and captured by
// value, since they must outlive it and be the same objects when the run is repeated.
KIV_FAILING_OPERATIONS(Expressions) {
  return {
      {"KivMarkingCategory_CreateWithName",
       [](standin::Host& host) -> Run {
         Expressions(host);
         return [] {
           // Made inside the run, so a repeat starts from a new object and only the document could
           // carry anything over. Neither category already there has this name.
           KivMarkingCategory category;
           return category.CreateWithName(u"Vel Plug-In Data");
         };
       }},
      {"KivMarkingCategory_Create",
       [](standin::Host& host) -> Run {
         Expressions(host);
         return [] {
           KivMarkingCategory category(-1);
           category.Record().type = 1;
           const std::u16string name = u"Soft Dynamics";
           // Copies the 13 characters without a terminator, so the name's end relies on the rest
           // of the array being zero.
           std::copy(name.begin(), name.end(), category.Record().name);
           return category.Commit();
         };
       }},
      // Category 4 renamed to a longer name and given another type: its record and its name's records.
      {"KivMarkingCategory_Save",
       [](standin::Host& host) -> Run {
         Expressions(host);
         auto category = std::make_shared<KivMarkingCategory>(4);
         // Loaded here, not in the run, so that the host calls failed are those of Save alone.
         category->Load();
         category->Record().type = 5;
         const std::u16string name = u"Expressive Text and More";
         // The loaded name is cleared first because the copy below writes 24 characters and no
         // terminator; the zeros left after them end the name.
         std::fill(std::begin(category->Record().name), std::end(category->Record().name), u'\0');
         std::copy(name.begin(), name.end(), category->Record().name);
         return [category] { return category->Save(); };
       }},
      {"KivTextExpression_CommitNew",
       [](standin::Host& host) -> Run {
         Expressions(host);
         auto definition = std::make_shared<KivTextExpression>();
         definition->Text().RawText().SetText(u"^font(Arial)^size(12)^nfx(0)4");
         definition->SetDescription(u"four");
         return [definition] {
           // Commits a copy, so whatever CommitNew changes in its own object is gone before a
           // repeat, which starts again from the same uncommitted definition.
           KivTextExpression made(*definition);
           return made.CommitNew();
         };
       }},
      // A new definition with a text and an enclosure, committed (not CommitNew) by the same wrapper again.
      {"KivTextExpression_Commit_new",
       [](standin::Host& host) -> Run {
         Expressions(host);
         auto definition = std::make_shared<KivTextExpression>();
         definition->Text().RawText().SetText(u"^font(Arial)^size(12)^nfx(0)4");
         // The flag is set along with the enclosure's data below; the Delete arrangement likewise
         // pairs it with an enclosure record.
         definition->Fixed().flags = kExpressionEnclosure;
         const standin::Bytes frame = standin::Filled(24, 5);
         definition->Enclosure().SetData(frame.data(), static_cast<uint32_t>(frame.size()));
         return [definition] { return definition->Commit(); };
       }},
      // The last definition, with its text and enclosure.
      {"KivTextExpression_Delete",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Expressions(host);
         // Text 2 belongs to definition 2 alone, so deleting that definition with its text leaves
         // definition 1 its own.
         standin::PutText(doc, 2, 2, u"^font(Arial)^size(12)^nfx(0)4");
         EDTTextExpression2012 two = standin::TextExpression(2, 7);
         two.flags = kExpressionEnclosure;
         standin::PutTextExpression(doc, 2, two, u"");
         // Keyed by 2, the definition's number, which is how the enclosure belongs to it.
         doc.Records().Put(standin::tags::kEnclosure, {2, -1, 0}, standin::Filled(24, 7));
         auto definition = std::make_shared<KivTextExpression>(2);
         definition->Load();
         return [definition] { return definition->Delete(); };
       }},
      {"KivMeas_CreateNewExp",
       [](standin::Host& host) -> Run {
         Expressions(host);
         auto measure = std::make_shared<KivMeas>(2);
         return [measure] { return measure->CreateNewExp(1, 2, 10, -20); };
       }},
      {"KivMeas_CreateNewExp_text",
       [](standin::Host& host) -> Run {
         Expressions(host);
         auto measure = std::make_shared<KivMeas>(3);
         // The only text in the document reads "3", so no existing definition can serve for "5"
         // and one has to be made.
         return [measure] { return measure->CreateNewExp(1, u"5", 3, 12, 0, 4, 0, 0, 0, 7); };
       }},
      // In a linked part, shown there only: made hidden in the score, then shown in the part.
      {"KivMeas_CreateNewExp_part",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Expressions(host);
         doc.AddPart(1);
         // The part is made current before the run, so it is also the part that must be current
         // again afterwards, whatever the run answers.
         doc.SetCurrentPart(1);
         auto measure = std::make_shared<KivMeas>(3);
         // Same arguments as the run before it except the ninth, 1 here instead of 0.
         return [measure] { return measure->CreateNewExp(1, u"5", 3, 12, 0, 4, 0, 0, 1, 7); };
       }},
      // A count of repeated measures: a region's number at a measure, centred.
      {"KivMeasNumberRegion_CreateNumberExpression",
       [](standin::Host& host) -> Run {
         Expressions(host);
         // The region is filled in memory and never put in the document; the run works from this
         // object's record.
         auto region = std::make_shared<KivMeasNumberRegion>(-1);
         region->Record().firstMeasure = 2;
         region->Record().endMeasure = 5;
         // Ten symbols starting at '0' give the digits '0' to '9', so numbers are written in
         // decimal.
         region->Record().firstSymbol = u'0';
         region->Record().symbolCount = 10;
         region->Record().flags = kNumberRegionFromZero | kNumberRegionScoreServesParts;
         region->Record().score.flagsA = 0x0008;
         region->Record().score.font2 = 3;
         region->Record().score.size2 = 12;
         return [region] { return region->CreateNumberExpression(2, 3, 7); };
       }},
      {"KivMarkingCategory_SetTextFontAndUpdateExps",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Expressions(host);
         // Fonts are numbered from 1 in this list: Arial is 1, the category's font below, and
         // Bravura is 2, the font the run sets.
         doc.Fonts() = {u"Arial", u"Bravura"};
         host.MarkSMuFLFont(u"Bravura");
         standin::PutCategory(doc, 9, {.type = 9, .name = u"Multimeasure Rest Numbers", .fonts = {{{1, 12, 0}}}});
         // Starts at 2 because definition 1 is taken, and by another category. The texts become
         // "12", "13" and "14"; the digit is made by adding to '0', so the numbers must stay below
         // 10.
         for (int16_t number = 2; number <= 4; ++number) {
           standin::PutText(doc, number, number, u"^fontTxt(Arial)^size(12)^nfx(0)1" + std::u16string(1, u'0' + number));
           standin::PutTextExpression(doc, number,
                                      standin::TextExpression(static_cast<uint16_t>(number), 9 | kExpressionFontFromCategory),
                                      u"");
         }
         auto category = std::make_shared<KivMarkingCategory>(9);
         return [category] {
           // Loaded within the run, so a refused read is tested too and answers 0. It also makes a
           // repeat start from the document's category, not from what an earlier run left in the
           // shared object.
           if (!category->Load()) return 0;
           KivFont bravura;
           // Both font and size differ from the category's 1 and 12, so the category and its three
           // definitions all have something to change.
           bravura.Set(2, 24, 0);
           return category->SetTextFontAndUpdateExps(bravura) ? 1 : 0;
         };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
