// What the tests of the measure items by kind share: a score of two staves and five measures of 4/4 in which
// staff 1 of measure 1 holds one item of every kind of the measure-item mask.
#pragma once

#include <cstdint>

#include "library/copy/KivMeasureItemsCopy.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/StaffPositions.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kivtest {

// Two staves, five measures of 4/4; quarters on staff 1 of measure 1, and on staff 2 of measure 3, which ends
// with a half note, so that it has no note at 3072. Part 1 shows both staves.
inline standin::Document& PlainMeasures(standin::Host& host) {
  return standin::Score()
      .Staves(2)
      .Measures(5)
      .Parts({1})
      .Music(1, 1, "4@1 4@2 4@3 4@4")
      .Music(2, 3, "4@21 4@22 2@23")
      .Build(host);
}
// PlainMeasures, with one item of every kind on staff 1 of measure 1: expressions at 1024 (measure-attached),
// 2048 and 3072 (note-attached), a smart shape 0-2048, a bass clef from 2048, a measure text, a copyable
// style from 1024 and another up to 1023 (in the score and in part 1), a chord at 1024, width 700 with extra
// space 30/40 and a beat chart, and a one-measure rest. Measure 3 is 800 wide.
inline standin::Document& FurnishedMeasures(standin::Host& host) {
  standin::Document& doc = PlainMeasures(host);
  standin::PutCategory(doc, 11, {.type = 4, .name = u"Tempo"});
  standin::PutText(doc, 5, 9, u"Allegro");
  EDTTextExpression2012 allegro = standin::TextExpression(5, 11);
  allegro.flags = 0x0400;
  standin::PutTextExpression(doc, 1, allegro, u"");
  EDTTextExpression2012 trill = standin::TextExpression(0, 0);
  trill.placement = 9;  // attached to a note
  standin::PutTextExpression(doc, 2, trill, u"trill");
  for (const EDTScoreExpression2009& assignment :
       {standin::Assignment(1, 1, 1024), standin::Assignment(2, 1, 2048, 1), standin::Assignment(2, 1, 3072, 1)})
    standin::PutMeasureItem(doc, standin::Tag("YDOS"), 1, standin::AssignmentRecord(assignment));
  standin::PutSmartShape(doc, kivtest::MeasureShape(12, 1, 1, 0, 1, 2048));
  standin::PutClefChanges(doc, 1, 1, {{0, 0}, {2048, 3}});  // treble, then bass
  standin::PutMeasureText(doc, 1, 1, u"Solo");
  EDTStaffStyle2014 slash = standin::StaffStyle(u"Slash", kStyleOverridesNotation);
  slash.notation = 1;
  slash.flags80 = kStaffStyleCopyable;
  standin::PutStaffStyle(doc, 1, slash);
  standin::PutStaffStyle(doc, 2, standin::StaffStyle(u"Mute", kStyleOverridesNotation));
  standin::AssignStaffStyle(doc, 1, 1, 1, 1024, 1, kStyleToMeasureEnd);
  standin::AssignStaffStyle(doc, 1, 2, 1, 0, 1, 1023);
  for (const standin::RecordKey& key : doc.Records().Keys(standin::tags::kStyleAssign))
    doc.ViewRecords(1).Put(standin::tags::kStyleAssign, key,
                           *doc.Records().Find(standin::tags::kStyleAssign, key));
  EDTChord2010 chord{};
  chord.bits = 3;
  chord.position = 1024;
  chord.root = 0x0102;
  standin::PutMeasureItem(doc, standin::tags::kChord, 1, standin::ToBytes(chord), 1);
  standin::SetMeasureSpacing(doc, 1, 700, 30, 40);
  standin::SetMeasureSpacing(doc, 3, 800);
  standin::PutBeatChart(doc, 1, 700, {{0, 0, 200}, {2048, 200, 700}});
  standin::PutMultimeasureRest(doc, 1, 2);  // a rest inside the source region
  return doc;
}

}  // namespace kivtest
