/*
 * Fills a score description cell by cell with short strings of notes, then has it built into a
 * document of the given host. The cells hold either a fixed rotation of textures in 4/4 or a lone
 * whole note in 5/4, so equal sizes describe equal music. The five-beat form also patches
 * preference records, which can only happen once the document exists.
 */
#include "bench/LargeScore.h"

#include <array>
#include <cstring>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivEntryRecords.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"

namespace kivbench {
namespace {

// One measure of 4/4 each (4096 EDU).
constexpr std::array<const char*, 6> kFirstLayer = {
    "8 8 8 8 8 8 8 8",                                   // eighths
    "8:c4+e4+g4 8:d4+f4 8:e4+g4+c5 8:f4+a4 4:g4+b4 4r",  // chords and a rest
    "(3:2 8 8 8) (3:2 8:d5 8:e5 8:f5) 8 8 4",            // tuplets
    "4:c5~ 8:~c5 8 8:e5~ 8:~e5 4",                       // ties
    "16 16 16 16 8 8 8. 16 4",                           // sixteenths and a dotted eighth
    "8:c5 8:d5 ^8:e5 _8:c4 _8:d4 8:f5 8:g5 8:a5 4:b5",   // a second voice launched
};
constexpr std::array<const char*, 3> kSecondLayer = {
    "4:c4 4:e4 8 8 4",
    "8:g3 8:a3 8:b3 8:c4 2:e3",
    "2:c3+g3 8 8 8 8",
};

}  // namespace

standin::Document& BuildLargeScore(standin::Host& host, const LargeScoreSize& size) {
  standin::Score score;
  score.Staves(size.staves).Measures(size.measures).Time(size.fiveBeatBars ? 5 : 4, 4);
  for (int staff = 1; staff <= size.staves; ++staff)
    for (int measure = 1; measure <= size.measures; ++measure) {
      if (size.fiveBeatBars) {
        score.Music(staff, measure, "1:c5");
        if (size.layers > 1) score.Music(staff, measure, 2, "1:e4");
        continue;
      }
      // Staff 1, measure 1 gives 8: texture 2 of 6 above, 2 of 3 below. The next staff adds 7, so
      // it starts one texture later.
      const int turn = staff * 7 + measure;
      score.Music(staff, measure, kFirstLayer[static_cast<std::size_t>(turn) % kFirstLayer.size()]);
      if (size.layers > 1)
        score.Music(staff, measure, 2, kSecondLayer[static_cast<std::size_t>(turn) % kSecondLayer.size()]);
    }
  standin::Document& document = score.Build(host);
  if (size.fiveBeatBars) {
    // The document's font and its augmentation dot, by which the fill measures the dots it moves.
    standin::RecordStore& records = document.Records();
    standin::WriteRecord(records, standin::Tag("fdfp"), {0, -1, 0}, EEnigmaFont{1, 24, 0});
    // Read first and written back whole, so that only the dot's bytes change; without a record
    // nothing is written.
    auto characters = standin::ReadRecord<EDTMusicCharsPrefs26_2>(records, standin::Tag("cmfp"), {0, -1, 0});
    if (characters) {
      const uint32_t dot = 0xE1E7;
      std::memcpy(characters->bytes + kMusicCharsAugmentationDot, &dot, sizeof dot);
      standin::WriteRecord(records, standin::Tag("cmfp"), {0, -1, 0}, *characters);
    }
  }
  return document;
}

// Widened before multiplying, so the product is 64-bit: 30 staves, 100 measures and 2 layers give
// 6000.
int64_t FramesIn(const LargeScoreSize& size, int measures) {
  return int64_t{size.staves} * measures * (size.layers > 1 ? 2 : 1);
}

}  // namespace kivbench
