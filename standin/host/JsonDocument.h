// Documents as files: JSON that a person can read and write. Example:
//
//   {
//     "kiv-document": 1,
//     "path": "C:\\Scores\\Example.musx",
//     "staves": [1, 2],
//     "parts": [{"id": 1, "name": "Flute", "staves": [1], "measures-per-system": 2}],
//     "measures": [{"count": 2, "time": "4/4"}, {"count": 1, "time": "3/4", "key": -1}],
//     "music": [
//       {"staff": 1, "measure": 1, "entries": "8 8 8 8 8 8 8 8"},
//       {"staff": 2, "measure": 1, "layer": 2, "entries": "4:c4+e4@12 4r@13 2:g4@14"}
//     ],
//     "layout": "update",
//     "selection": "1:1.0-2:1.end",
//     "records": [{"tag": "MIde", "key": [12, 0], "bytes": "01 00 00 00 00 00 00 00 00 00 00 00 00 00"}]
//   }
//
// Members (all but "kiv-document" may be left out):
//   path        the document's path as the host reports it
//   fonts       the font names, numbered from 1 (default "Maestro", "Times New Roman", "Arial")
//   staves      the staff order (list 0): staff ids, or {"id": 1, "name": "Flute"} for a staff with a name
//               (its full-name text block, numbered like the staff, from which the host makes its automatic
//               name); each staff gets a staff record with the host's defaults
//   parts       the linked parts: ids, or {"id": 1, "name": "Flute", "staves": [1],
//               "measures-per-system": 2}: the part's name, its staff order (the score's when left out) and
//               how many measures its layout puts into a system (4 when left out)
//   measures    runs of measures: count (1 when left out), time ("4/4", or [beats, beat duration in EDU])
//               and key (sharps above 0, flats below; 0 when left out; {"sharps": -3, "minor": true} for a
//               minor key, {"value": 768} for the host's value of any key)
//   keyScales   nonstandard keys: {"id": 3, "divisions": 31, "steps": [0, 5, 10, 13, 18, 23, 28],
//               "tonalCenter": 0}, the positions of the scale steps in divisions of the octave (Measures.h,
//               PutKeyScale); a measure's key {"value": 768} then names format 3
//   music       frames: staff, measure, layer (1-based, 1 when left out), frame (the host's frame number)
//               and entries in the compact notation of MusicNotation.h
//   items       records attached to measures, each with its measure's bit set (MeasureItems.h): tag,
//               measure, staff (for the kinds keyed by staff), bytes; at the next inci of their key
//   smartShapes smart shapes with their measure links, centre shapes and entry marks (SmartShapes.h): number,
//               type, flags (hex), start and end ([staff, measure, position in EDU or entry number]),
//               startAdjust, startBreak, endAdjust, endBreak ([x, y, "flags in hex"]), notes (the note ids
//               of the two ends), customLine, centres ([{"measure": 5, "start": [x, y, "4200"], "end": ...}]:
//               the middle pieces that begin a system in those measures)
//   layout      "update": the host lays the document out after reading the sections above (Layout.h);
//               "none": no layout but what "records" holds
//   selection   the selected region ("staff:measure.position-staff:measure.position", Selection.h)
//   records     records as they are, written after everything above: tag (four characters in memory order,
//               or "0x" and eight hex digits), key (numbers as the tag's family has them, see
//               RecordBuilder.h), bytes (hex, blanks allowed)
//   absent      records (tag, key) that the sections above make but the document doesn't have
//   partRecords the linked parts' own versions of records: part, tag, key, bytes
//   viewRecords records of a part's own layout (systems, pages, staff lists, enductions, frozen systems)
//               and spacing (measures and beat charts, PartSpacing.h) as they are: part, tag, key, bytes
//   viewAbsent  records of a part's own layout (part, tag, key) that the sections above make but the part
//               doesn't have
// Every frame holder, the staff records and lists, and the source records of the emulated preferences that
// the sections above imply are made by the host itself; "records" and "absent" carry only what differs, each
// record once (a record named twice in them, or twice in a part's own lists, is refused).
// Saving a document and reading the file back gives the same records and frames. A file the reader refuses is
// refused with the place of the value at fault and what it takes ("measures[1].count: a measure count is a
// whole number from 1 to 32766, not 40000"; every number is checked against its range before it is converted),
// or, for a text that isn't JSON, the line and column where it stops being JSON.
#pragma once

#include <filesystem>
#include <string>

#include "standin/host/Host.h"

namespace standin {

// Reads a document file into a new document of the host (made current). None, with the reason in `error`,
// when the file can't be read or isn't a document.
Document* OpenDocumentFile(Host& host, const std::filesystem::path& file, std::string* error);
Document* OpenDocumentText(Host& host, const std::string& text, std::string* error);
// Reads a document file's text into `document`, a new one that no host holds (to compare what a file gives
// back with the document it was written from): false, with the reason in `error`, when the text is refused
// (the document then holds part of it).
bool ReadDocumentText(const std::string& text, Document& document, std::string* error);

// The document as a file's text, and written to a file (false with the reason when it can't be written).
std::string DocumentText(const Document& document);
bool SaveDocumentFile(const Document& document, const std::filesystem::path& file, std::string* error);

}  // namespace standin
