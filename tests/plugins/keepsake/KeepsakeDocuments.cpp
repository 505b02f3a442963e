#include "tests/plugins/keepsake/KeepsakeDocuments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivStaffRecords.h"
#include "standin/host/Bookmarks.h"
#include "standin/host/Expressions.h"
#include "standin/host/Measures.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Shapes.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"

namespace kivtest {
namespace keepsake_documents {

using standin::Bytes;
using standin::Tag;

// A preference record of the host's size whose bytes count up from `first`.
Bytes Counting(uint32_t tag, uint8_t first) {
  // The tag has to be one that FindRecordTag knows, as the result is used unchecked. A tag with no
  // stored size of its own gets 80 bytes.
  const standin::RecordTag* known = standin::FindRecordTag(tag);
  Bytes bytes(known->StoredSize() != 0 ? known->StoredSize() : 80);
  // The cast wraps past 255: counting from 0xF0, byte 15 is 0xFF and byte 16 is 0x00 again.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

void PutPreference(standin::Document& doc, uint32_t tag, uint8_t first) {
  standin::Records(doc).Put(tag, {0}, Counting(tag, first));
}

// Fields other than the item and detail stay zero. The item is the number of the definition the
// metatool stands for, so callers put that definition under the same number.
Bytes Tool(uint16_t item, uint16_t detail = 0) {
  EDTMetatoolStandard tool{};
  tool.item = item;
  tool.detail = detail;
  return standin::ToBytes(tool);
}

// The shape that clefs, rests and shape expressions are drawn from.
Bytes Hairpin() {
  return standin::ShapeData({{1, 0, 0, 0}, {2, 0, 1, 1}}, {{12.5, 0, 0}, {-3, 0, 0}}, 3);
}

standin::Score Shape() {
  return standin::Score().Staves(4).Measures(8).Time(4, 4);
}

void AddStructure(standin::Document& doc) {
  // The host's five categories of expressions.
  const char16_t* categories[] = {u"Dynamics", u"Tempo Marks", u"Tempo Alterations", u"Expressive Text",
                                  u"Technique Text"};
  // Category n takes name n - 1 and its own number as its type, so category 1 is "Dynamics". The
  // numbers 1 to 5 are then taken, and AddCategory goes on with 6.
  for (int16_t n = 1; n <= 5; ++n) {
    standin::CategoryLook look;
    look.type = static_cast<uint16_t>(n);
    look.name = categories[n - 1];
    standin::PutCategory(doc, n, look);
  }
  // The file header that every document has, and staves 1 and 2 as one instrument with its group.
  standin::Records(doc).Put(Tag("EHOS"), {1, 0}, standin::Filled(457, 0));
  // This is group 1, by the second number of its key. It has no name here; AddStaffGroups and
  // AddInstrumentNames read it back and give it one, and would have nothing to read without it.
  EDTGroupSpec brace{};
  brace.firstStaff = 1;
  brace.lastStaff = 2;
  brace.startMeasure = 1;
  brace.endMeasure = kGroupToTheEnd;
  standin::WriteRecord(doc.Records(), Tag("GNDS"), {0, 1, 0}, brace);
  // The instrument refers to its group by number, so this 1 must stay the number in the key of the
  // group above.
  EDTMultiStaffInstGroup piano{};
  piano.staves[0] = 1;
  piano.staves[1] = 2;
  piano.group = 1;
  standin::WriteRecord(doc.Records(), Tag("GMto"), {1, -1, 0}, piano);
}

}  // namespace

standin::Document& PlainScore(standin::Host& host, const std::u16string& path) {
  using namespace keepsake_documents;
  // Of the four staves, 1 and 2 go to the piano group in AddStructure; 3 and 4 stay free for the
  // second group that AddStaffGroups makes.
  standin::Document& doc = Shape().Path(path).Build(host);
  AddStructure(doc);
  return doc;
}

namespace keepsake_documents {

using Settings = void (*)(standin::Document&);

void AddClefDesigns(standin::Document& doc) {
  standin::PutShape(doc, 1, Hairpin());
  // Clef 5 is read and changed rather than made anew, so the fields not set here keep the built
  // score's values. The record must exist, as the result is dereferenced unchecked.
  EDTClefDef2012 clef = *standin::ReadRecord<EDTClefDef2012>(doc.Records(), Tag("fcbg"), {5, -1, 0});
  clef.shape = 1;
  // The flag is added with |= so that the clef's other flags stay as they were.
  clef.flags |= kClefDrawnFromShape;
  standin::WriteRecord(doc.Records(), Tag("fcbg"), {5, -1, 0}, clef);
}

// The table holds plain function pointers that take only a document, so the tag and first byte are
// template arguments and each use becomes a function of its own. The tag comes as four characters
// because a string literal cannot be a template argument.
template <char A, char B, char C, char D, uint8_t First>
void AddPreference(standin::Document& doc) {
  const char tag[5] = {A, B, C, D, 0};
  PutPreference(doc, Tag(tag), First);
}

// Options of which Keepsake keeps some words only (the others keep a new document's values, zeros), and a
// word that it keeps as a switch.
void AddOptionWords(standin::Document& doc, uint32_t tag, uint8_t first, std::vector<std::pair<std::size_t, std::size_t>> zeros) {
  // Each pair in zeros is a range of byte offsets whose end is left out: {16, 20} clears bytes 16
  // to 19. The ranges must lie within the record's size, as nothing checks them.
  Bytes bytes = Counting(tag, first);
  for (const auto& [from, to] : zeros) std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to), 0);
  standin::Records(doc).Put(tag, {0}, bytes);
}

void AddChordOptions(standin::Document& doc) {
  AddOptionWords(doc, Tag("pcfp"), 0x50, {{16, 20}});
}
void AddBeamOptions(standin::Document& doc) {
  AddOptionWords(doc, Tag("bOfp"), 0x40, {{14, 16}});
}
void AddLineOptions(standin::Document& doc) {
  AddOptionWords(doc, Tag("lOfp"), 0xA0, {{10, 12}});
}
void AddStemOptions(standin::Document& doc) {
  // Bytes 0 to 13 count up from 0xE0, bytes 16 and 17 hold 0xF0 and 0xF1, and the counting goes on
  // from byte 1810. The record must therefore be at least 1810 bytes long.
  AddOptionWords(doc, Tag("sOfp"), 0xE0, {{14, 16}, {18, 1810}});
}
void AddBarlineOptions(standin::Document& doc) {
  AddOptionWords(doc, Tag("BOfp"), 0x30, {{6, 8}});
  // The word at 6 is the one kept as a switch, so it is set to 1 instead of a counted value, which
  // a switch could not carry. The record is read back first so that its other bytes stay.
  standin::Records(doc).Put(Tag("BOfp"), {0}, standin::WithWord(*standin::RecordOf(doc, Tag("BOfp"), {0}), 6, 1));
}

void AddMusicCharacters(standin::Document& doc) {
  // A paste keeps the target's own values at 204 and 264 to 272 (a new document's: zeros).
  Bytes bytes = Counting(Tag("cmfp"), 0x30);
  // The offsets are those of two-byte words, so both bytes of each are cleared: the word at 272
  // takes in byte 273.
  for (const std::size_t at : {204, 205, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273}) bytes[at] = 0;
  standin::Records(doc).Put(Tag("cmfp"), {0}, bytes);
}

void AddDefaultFonts(standin::Document& doc) {
  // The three fonts differ in number, size and effects, so one stored in another's place can be
  // told apart. Font n is entry n - 1.
  const EEnigmaFont fonts[] = {{2, 12, kFontEffectBold}, {3, 10, 0}, {1, 24, kFontEffectItalic}};
  for (int16_t n = 1; n <= 3; ++n) standin::WriteRecord(doc.Records(), Tag("fdfp"), {n, -1, 0}, fonts[n - 1]);
}

void AddLayers(standin::Document& doc) {
  // Layers are numbered from 0. Their records start at 0x60, 0x64, 0x68 and 0x6C, so no two layers
  // hold the same value at the same offset.
  for (int16_t layer = 0; layer < 4; ++layer)
    standin::Records(doc).Put(Tag("ALfp"), {layer}, Counting(Tag("ALfp"), static_cast<uint8_t>(0x60 + 4 * layer)));
}

void AddTupletMetatools(standin::Document& doc) {
  // Number 2 is left out, so the records are not numbered in an unbroken run; the last digit of
  // each fill value repeats the record's number.
  standin::Records(doc).Put(Tag("u&\3O"), {1, 0}, standin::Filled(36, 0x51)).Put(Tag("u&\3O"), {3, 0}, standin::Filled(36, 0x53));
}

void AddNumberRegions(standin::Document& doc) {
  standin::PutNumberRegion(doc, 1, 1, 5);
  standin::PutNumberRegion(doc, 2, 5, 9, 4);
}

void AddBookmarks(standin::Document& doc) {
  standin::PutBookmark(doc, 1, 3, u"Bridge");
  standin::PutBookmark(doc, 2, 7, u"Coda");
}

void AddFileInfo(standin::Document& doc) {
  const char16_t* texts[] = {u"Sonata", u"Composer", u"Copyright 2026", u"Description", u"Lyricist", u"Arranger",
                             u"Subtitle"};
  for (int16_t n = 1; n <= 7; ++n) standin::Records(doc).Put(Tag("ifxt"), {n}, standin::TextUnits(texts[n - 1]));
  // The score's name, which the file information carries (as the host shows it: "Score").
  standin::PutText(doc, 1, 1, u"Score");
  // The score's name is held as the number of a text block, so the text above is put under 1 and
  // the part definition numbered 0 is pointed at it. Its other fields are kept.
  EDTPartDefinition score = *standin::ReadRecord<EDTPartDefinition>(doc.Records(), Tag("Dpto"), {0, -1, 0});
  score.nameTextBlock = 1;
  standin::WriteRecord(doc.Records(), Tag("Dpto"), {0, -1, 0}, score);
}

void AddStaffGroups(standin::Document& doc) {
  standin::PutText(doc, 1, 1, u"Piano");
  standin::PutText(doc, 2, 2, u"Strings");
  standin::PutText(doc, 3, 3, u"Str.");
  // Group 1 comes from AddStructure; only its name and appearance change, so it still spans staves
  // 1 and 2.
  EDTGroupSpec piano = *standin::ReadRecord<EDTGroupSpec>(doc.Records(), Tag("GNDS"), {0, 1, 0});
  piano.fullName = 1;
  piano.appearance[0] = 1;
  standin::WriteRecord(doc.Records(), Tag("GNDS"), {0, 1, 0}, piano);
  EDTGroupSpec strings{};
  strings.firstStaff = 3;
  strings.lastStaff = 4;
  // Names are text numbers: 2 is "Strings" and 3 is "Str.", both put above.
  strings.fullName = 2;
  strings.abbreviatedName = 3;
  strings.appearance[0] = 2;
  strings.startMeasure = 1;
  strings.endMeasure = kGroupToTheEnd;
  standin::WriteRecord(doc.Records(), Tag("GNDS"), {0, 2, 0}, strings);
}

void AddTextOptions(standin::Document& doc) {
  PutPreference(doc, Tag("TOfp"), 0x20);
}

void AddScorePageFormat(standin::Document& doc) {
  // One record holds the page formats of both score and parts. Reading it first and setting only
  // the score's fields keeps what AddPartsPageFormat may have written, and the other way round.
  EDTPageFormatPrefs26_2 pages = *standin::ReadRecord<EDTPageFormatPrefs26_2>(doc.Records(), Tag("aOfp"), {0, -1, 0});
  pages.score.height = 3300;
  pages.score.width = 2550;
  pages.score.percent = 85;
  standin::WriteRecord(doc.Records(), Tag("aOfp"), {0, -1, 0}, pages);
}

void AddPartsPageFormat(standin::Document& doc) {
  EDTPageFormatPrefs26_2 pages = *standin::ReadRecord<EDTPageFormatPrefs26_2>(doc.Records(), Tag("aOfp"), {0, -1, 0});
  pages.parts.height = 3000;
  pages.parts.width = 2400;
  pages.parts.margins[0] = 144;
  standin::WriteRecord(doc.Records(), Tag("aOfp"), {0, -1, 0}, pages);
}

void AddMusicSpacing(standin::Document& doc) {
  PutPreference(doc, Tag("QOfp"), 0x40);
  standin::Records(doc).Put(Tag("ADto"), {1, 0}, standin::Filled(12, 0x61)).Put(Tag("ADto"), {2, 0}, standin::Filled(12, 0x62));
}

void AddMultimeasureRests(standin::Document& doc) {
  standin::PutShape(doc, 1, Hairpin());
  EDTMultimeasureRestPrefs26_2 rests{};
  std::memset(&rests, 0x31, sizeof rests);
  // Set after the fill, so that the record refers to the shape put above and not to a number made
  // of filler bytes.
  rests.shape = 1;
  standin::WriteRecord(doc.Records(), Tag("eOfp"), {0, -1, 0}, rests);
}

void AddCustomLine(standin::Document& doc) {
  standin::Records(doc).Put(Tag("ssxt"), {1}, standin::TextUnits(u"cresc."));
  EDTCustomLineDefinition2012 line{};
  // The line refers to its text by number, the 1 under which "cresc." was just put.
  line.texts[0] = 1;
  line.style2[0] = 4;
  line.word28 = 3;
  standin::WriteRecord(doc.Records(), Tag("slOS"), {1, -1, 0}, line);
}

void AddSmartShapeOptions(standin::Document& doc) {
  AddCustomLine(doc);
  EDTSmartShapePrefs26_2 shapes{};
  for (std::size_t i = 0; i < sizeof shapes.reserved0; ++i) shapes.reserved0[i] = static_cast<uint8_t>(i);
  shapes.customLines[2] = 1;
  standin::WriteRecord(doc.Records(), Tag("hOfp"), {0, -1, 0}, shapes);
}

void AddNotesAndRests(standin::Document& doc) {
  PutPreference(doc, Tag("rOfp"), 0x50);
  for (int16_t n = 0; n <= 3; ++n)
    standin::Records(doc).Put(Tag("IH\25D"), {0, n, 0}, standin::Filled(410, static_cast<uint8_t>(0x70 + n)));
  standin::Records(doc).Put(Tag("IHtd"), {0, 4, 0}, standin::Filled(12, 0x74));
}

void AddFontNames(standin::Document& doc) {
  for (int16_t n = 1; n <= 2; ++n) standin::Records(doc).Put(Tag("NFOS"), {n, 0}, standin::Filled(1036, static_cast<uint8_t>(0x40 + n)));
}

void AddArticulations(standin::Document& doc) {
  // AddArticulationMetatools refers to these numbers, 1 to 3, so a change here has to be followed
  // there.
  for (const auto& [n, character] : {std::pair<int16_t, uint32_t>{1, '>'}, {2, '^'}, {3, '.'}}) {
    standin::ArticulationLook look;
    look.mainChar = character;
    look.flippedChar = character;
    look.mainFont = 1;
    look.flippedFont = 1;
    standin::Records(doc).Put(Tag("XI\4O"), {n, 0}, standin::ArticulationDefinition(look));
  }
}

void AddCategory(standin::Document& doc) {
  // Both kinds of expression below belong to this category. AddExpressionMetatools reaches this
  // function twice, which writes the same category 6 again.
  standin::CategoryLook category;
  category.type = 1;
  category.name = u"Soft Dynamics";
  category.fonts = {KivCategoryFont{2, 14, kFontEffectItalic}, KivCategoryFont{3, 10, 0}, KivCategoryFont{1, 24, 0}};
  category.flags = kCategoryCreated;  // a category of the user's
  standin::PutCategory(doc, 6, category);
}

void AddTextExpression(standin::Document& doc) {
  AddCategory(doc);
  standin::PutText(doc, 1, 1, u"poco a poco");
  // Expression 1 refers to text 1, put just above, and to category 6 from AddCategory.
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 6), u"gradually");
}

void AddShapeExpression(standin::Document& doc) {
  AddCategory(doc);
  standin::PutShape(doc, 1, Hairpin());
  EDTShapeExpression2004 swell{};
  // Shape 1 and category 6 are the ones written just above, so the expression refers to nothing
  // the document lacks.
  swell.shape = 1;
  swell.category = 6;
  swell.placement = 3;
  swell.flags = kShapeExpressionFlagged;
  standin::PutShapeExpression(doc, 1, swell);
}

void AddArticulationMetatools(standin::Document& doc) {
  AddArticulations(doc);
  standin::Records(doc).Put(Tag("a&to"), {1, 0}, Tool(1)).Put(Tag("a&to"), {4, 0}, Tool(2)).Put(Tag("a&to"), {9, 0}, Tool(3));
}

void AddExpressionMetatools(standin::Document& doc) {
  AddTextExpression(doc);
  AddShapeExpression(doc);
  // The text expression and the shape expression are both number 1, so only the detail, 1 or 0,
  // tells these two metatools apart.
  standin::Records(doc).Put(Tag("d&to"), {2, 0}, Tool(1, 1)).Put(Tag("d&to"), {5, 0}, Tool(1, 0));
}

void AddNamePositions(standin::Document& doc) {
  AddOptionWords(doc, Tag("SOfp"), 0x60, {{0, 10}});
}

void AddStaffStyles(standin::Document& doc) {
  standin::PutStaffStyle(doc, 1, standin::StaffStyle(u"Slashes", 0x0001));
}

void AddInstrumentNames(standin::Document& doc) {
  standin::NameStaff(doc, 1, u"Piano RH");
  standin::NameStaff(doc, 2, u"Piano LH");
  standin::PutText(doc, 3, 3, u"Piano");
  EDTGroupSpec piano = *standin::ReadRecord<EDTGroupSpec>(doc.Records(), Tag("GNDS"), {0, 1, 0});
  // Text 3 is the "Piano" put above; the group itself must already be there from AddStructure.
  piano.fullName = 3;
  standin::WriteRecord(doc.Records(), Tag("GNDS"), {0, 1, 0}, piano);
}

void AddTimeSignatureMetatools(standin::Document& doc) {
  EDTTimeSigMetatool time{};
  time.signatures[0][0] = 3;
  time.signatures[0][1] = 1024;
  time.signatures[1][0] = 3;
  time.signatures[1][1] = 1024;
  standin::WriteRecord(doc.Records(), Tag("t&to"), {7, -1, 0}, time);
}

void AddNonstandardKey(standin::Document& doc) {
  standin::PutKeyScale(doc, 2, 31, {0, 5, 10, 13, 18, 23, 28}, 0);
}

void AddKeyMetatools(standin::Document& doc) {
  AddNonstandardKey(doc);
  // The key's number goes in the high byte of the item: 2 << 8 is 0x0200, for the scale that
  // AddNonstandardKey puts under 2.
  standin::Records(doc).Put(Tag("k&to"), {5, 0}, Tool(2 << 8));
}

void AddStaffStyleMetatools(standin::Document& doc) {
  AddStaffStyles(doc);
  standin::Records(doc).Put(Tag("s&to"), {6, 0}, Tool(1));
}

struct GroupSettings {
  const char16_t* group;
  Settings add;
};

// Rows run from top to bottom when all groups are asked for, and some write the same record, so
// their order counts. Instrument Names sets the full name of group 1 to text 3, and Staff Groups,
// further down, sets it to text 1, which stands at the end. A lambda used in a row must capture
// nothing, or it would not convert to a function pointer.
const GroupSettings kSettings[] = {
    {u"Accidental Options", AddPreference<'A', 'O', 'f', 'p', 0x10>},
    {u"Articulation Definitions", AddArticulations},
    {u"Articulation Metatools", AddArticulationMetatools},
    {u"Augmentation Dot Options", AddPreference<'D', 'O', 'f', 'p', 0x20>},
    {u"Barline Options", AddBarlineOptions},
    {u"Beaming Options", AddBeamOptions},
    {u"Bookmarks", AddBookmarks},
    {u"Chord Options", AddChordOptions},
    {u"Clef Designs", AddClefDesigns},
    {u"Clef Metatools", [](standin::Document& doc) { standin::Records(doc).Put(Tag("f&to"), {3, 0}, Tool(5)); }},
    {u"Clef Options", AddPreference<'Z', 'O', 'f', 'p', 0x60>},
    {u"Custom Line Definitions", AddCustomLine},
    {u"Default Fonts (except Music)", AddDefaultFonts},
    {u"Default Name Positions", AddNamePositions},
    {u"Enigma Font Definitions", AddFontNames},
    {u"Expression Categories", AddCategory},
    {u"Expression Metatools", AddExpressionMetatools},
    {u"Expression Shape Definitions", AddShapeExpression},
    {u"Expression Text Definitions", AddTextExpression},
    {u"File Info", AddFileInfo},
    {u"Grace Note Options", AddPreference<'G', 'O', 'f', 'p', 0x70>},
    {u"Grid Guides Options", AddPreference<'g', 'O', 'f', 'p', 0x80>},
    {u"Instrument Names", AddInstrumentNames},
    {u"Key Signature Options", AddPreference<'K', 'O', 'f', 'p', 0x90>},
    {u"Key Signatures (Non-Standard)", AddNonstandardKey},
    {u"Key Signature Metatools", AddKeyMetatools},
    {u"Layer Options", AddLayers},
    {u"Line and Curve Options", AddLineOptions},
    {u"Lyric Options", AddPreference<'L', 'O', 'f', 'p', 0xB0>},
    {u"Measure Number Regions", AddNumberRegions},
    {u"Multimeasure Rest Options", AddMultimeasureRests},
    {u"Music Characters", AddMusicCharacters},
    {u"Music Spacing Options", AddMusicSpacing},
    {u"Note and Rest Options", AddNotesAndRests},
    {u"Page Format For Parts", AddPartsPageFormat},
    {u"Page Format For Score", AddScorePageFormat},
    {u"Piano Brace Options", AddPreference<'i', 'O', 'f', 'p', 0xC0>},
    {u"Repeat/Ending Options", AddPreference<'R', 'O', 'f', 'p', 0xD0>},
    {u"Smart Shape Metatools", [](standin::Document& doc) { standin::Records(doc).Put(Tag("h&to"), {4, 0}, Tool(1)); }},
    {u"Smart Shape Options", AddSmartShapeOptions},
    {u"Staff Groups", AddStaffGroups},
    {u"Staff Style Metatools", AddStaffStyleMetatools},
    {u"Staff Styles", AddStaffStyles},
    {u"Stem Options", AddStemOptions},
    {u"Text Options", AddTextOptions},
    {u"Tie Options", AddPreference<'t', 'O', 'f', 'p', 0xF0>},
    {u"Time Signature Metatools", AddTimeSignatureMetatools},
    {u"Time Signature Options", AddPreference<'u', 'O', 'f', 'p', 0x08>},
    {u"Tuplet Metatools", AddTupletMetatools},
    {u"Tuplet Options", AddPreference<'P', 'T', 'f', 'p', 0x18>},
};

}  // namespace

// Gives a plain score the settings of the one group named, or of every group in the table when the
// name is empty.
standin::Document& SettingsScore(standin::Host& host, const std::u16string& path, const std::u16string& group) {
  using namespace keepsake_documents;
  standin::Document& doc = PlainScore(host, path);
  bool found = false;
  for (const GroupSettings& settings : kSettings) {
    // The name must match a row's exactly, capitals and punctuation included.
    if (!group.empty() && group != settings.group) continue;
    settings.add(doc);
    found = true;
  }
  // An unknown name marks the test as failed but still returns the plain score. GoogleTest's fatal
  // assertions return without a value, so they cannot be used in a function that returns a
  // reference.
  if (!found) ADD_FAILURE() << "no settings for that group";
  return doc;
}

}  // namespace kivtest
