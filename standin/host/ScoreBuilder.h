// Documents with music, in a few lines:
//
//   standin::Document& doc = standin::Score()
//       .Staves(3).Measures(16).Time(4, 4)            // three staves, sixteen measures of 4/4
//       .Key(2)                                       // D major throughout (measure 5 on: .Key(5, -1))
//       .StaffTime(2, 1, 3, 4)                        // staff 2 has its own 3/4 in measure 1
//       .CompositeTime(3, "3+2/8")                    // measure 3 in (3+2)/8
//       .Item(Tag("YDOS"), 2, bytes)                  // a record attached to measure 2, with its bit set
//       .Music(1, 1, "8 8 8 8 8 8 8 8")               // staff 1, measure 1, layer 1: eight eighths
//       .Music(2, 1, 2, "2:c4 2r")                    // staff 2, measure 1, layer 2
//       .Build(host);                                 // a new document of the host, made current
//
// The music is written in the compact notation of MusicNotation.h. A built document has a staff record and a
// staff-order entry per staff, a measure record per measure, frame holders for every staff and measure,
// frames for the music and, unless NoLayout, the host's layout (Layout.h). Mistakes of the test (music that
// doesn't parse, a staff or measure the score doesn't have) throw std::invalid_argument.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/Host.h"

namespace standin {

class Score {
 public:
  Score& Staves(int count);
  Score& Measures(int count);
  // The time signature of every measure (beat value 4: quarter notes), or of one measure.
  Score& Time(int beats, int beatValue);
  Score& Time(int measure, int beats, int beatValue);
  // A staff's own time signature in one measure (the staff gets the independent-time flag, and the
  // measure's signature as its own in the other measures).
  Score& StaffTime(int staff, int measure, int beats, int beatValue);
  // A composite time signature of one measure ("3+2/8", "3+2/8+1/4": see PutCompositeTime in Measures.h).
  Score& CompositeTime(int measure, const std::string& signature);
  // The key (sharps above 0, flats below) of every measure, or from a measure on.
  Score& Key(int sharps);
  Score& Key(int fromMeasure, int sharps);
  // A key value as the host keeps it (a nonstandard key: its format id in the high byte, or 0x4000 and
  // above) from a measure on, and a key format for such keys (PutKeyFormat in Measures.h).
  Score& KeyValue(int fromMeasure, uint16_t value);
  Score& KeyFormat(uint16_t id, uint16_t scaleSteps, std::vector<uint16_t> tonalCenters = {});
  // A whole nonstandard key: its divisions of the octave, the positions of its scale steps and its tonal
  // centre (PutKeyScale in Measures.h).
  Score& KeyScale(uint16_t id, uint16_t divisions, std::vector<uint16_t> positions, uint16_t tonalCenter = 0);
  // A record attached to a measure, of a staff for the kinds keyed by staff too (PutMeasureItem in
  // MeasureItems.h); added after the music.
  Score& Item(uint32_t tag, int measure, std::vector<uint8_t> bytes, int staff = 0);
  // The entries of a staff's measure in a layer (1-based; layer 1 when not given).
  Score& Music(int staff, int measure, const std::string& entries);
  Score& Music(int staff, int measure, int layer, const std::string& entries);
  Score& Parts(std::vector<int16_t> parts);
  // A linked part with a name, the staves it shows (in its order; none given: the score's) and how many
  // measures its layout puts into a system (0: the host's default).
  Score& Part(int16_t part, std::u16string name, std::vector<uint16_t> staves = {}, int measuresPerSystem = 0);
  // The name of a staff (its name text block shows it).
  Score& StaffName(int staff, std::u16string name);
  // A measure that begins a system in every view's layout (measure flag 0x0800).
  Score& SystemBreak(int measure);
  // Leaves the document without systems and pages (until a layout update).
  Score& NoLayout();
  Score& Path(std::u16string path);

  Document& Build(Host& host) const;

 private:
  struct Signature {
    int measure;  // 0: every measure
    int beats;
    int beatValue;
  };
  struct StaffSignature {
    int staff, measure, beats, beatValue;
  };
  struct Keyed {
    int fromMeasure;
    uint16_t value;
  };
  struct Composite {
    int measure;
    std::string signature;
  };
  struct Format {
    uint16_t id, scaleSteps;
    std::vector<uint16_t> tonalCenters;
  };
  struct Scale {
    uint16_t id, divisions;
    std::vector<uint16_t> positions;
    uint16_t tonalCenter;
  };
  struct Attached {
    uint32_t tag;
    int measure;
    std::vector<uint8_t> bytes;
    int staff;
  };
  struct Cell {
    int staff, measure, layer;
    std::string entries;
  };

  int staves_ = 1;
  int measures_ = 1;
  std::vector<Signature> times_;
  std::vector<StaffSignature> staffTimes_;
  std::vector<Keyed> keys_;
  std::vector<Composite> composites_;
  std::vector<Format> formats_;
  std::vector<Scale> scales_;
  std::vector<Attached> items_;
  std::vector<Cell> music_;
  struct PartSpec {
    int16_t id;
    std::u16string name;
    std::vector<uint16_t> staves;
    int measuresPerSystem;
  };
  std::vector<PartSpec> parts_;
  std::vector<std::pair<int, std::u16string>> staffNames_;
  std::vector<int> systemBreaks_;
  bool layout_ = true;
  std::u16string path_;
};

// Puts the frame's entries, written in the compact notation, into a document: entries without numbers get
// new ones, tuplets their records, and every entry the host's times. Throws std::invalid_argument for text
// that doesn't parse.
void PutMusic(Document& document, FrameKey key, const std::string& entries, uint16_t frameNumber = 0);

}  // namespace standin
