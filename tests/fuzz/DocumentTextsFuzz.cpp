// Lyric texts and page texts from documents. The first byte of an input picks the way:
//   bit 0 clear: two lyric texts as a damaged document may hold them: the next byte gives the first text's
//     size in bytes, then come its bytes (any size, odd too) and the rest is the second's. They are stored as
//     verse 1 and chorus 1 (with a lyric baseline of verse 1), loaded, their syllables counted and compared
//     both ways, syllable by syllable; with bit 2 the verse is cached and copied as a new verse, with its
//     baseline.
//   bit 0 set: a page text: the next byte gives the page it is stored under (0 to 7), the next its record's
//     size (0 to 47 bytes, where the host's has 24), then come the record's bytes and the rest is the raw text
//     of the text block the record names. The text is loaded, compared with a second load, tested for pages
//     and scaled, and the texts of pages 1 to 3 are carried onto a page; with bit 2 it is then committed
//     (moving to the key of its pages) and deleted.
// Whatever a run writes, the documents are put back after it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/host/KivTag.h"
#include "library/layout/KivBaseline.h"
#include "library/layout/KivLyricText.h"
#include "library/layout/KivPageText.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr uint32_t kPageTextTag = KivTag("Tp\2O");

// A score with two staves and pages, made once, beside the world's document.
standin::Document& ScoreWithPages() {
  static standin::Document* score = nullptr;
  if (score == nullptr) score = &standin::Score().Staves(2).Measures(40).Build(kivfuzz::World());
  return *score;
}

// An undoable edit of a document, cancelled at its end.
class Edit {
 public:
  explicit Edit(standin::Document& document) : document_(document) { document_.BeginEdit(); }
  ~Edit() { document_.CancelEdit(); }
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;

 private:
  standin::Document& document_;
};

standin::Bytes Bytes(const uint8_t* data, std::size_t size) {
  return standin::Bytes(data, data + size);
}

void LyricTexts(kivfuzz::Input& input, bool copy) {
  standin::Document& document = kivfuzz::WorldDocument();
  std::size_t length = 0;
  const uint8_t* first = input.Take(input.Byte(), &length);
  document.Records().Put(KivLyricText::kVerseTag, {1, -1, 0}, Bytes(first, length));
  const uint8_t* second = input.Take(input.Left(), &length);
  document.Records().Put(KivLyricText::kChorusTag, {1, -1, 0}, Bytes(second, length));
  standin::WriteRecord(document.Records(), KivBaseline::kVerseTag, {0, 0, 0}, EDTBaseline{-30, 1, 0, 0});

  KivLyricText verse(KivLyricText::kVerseTag, 1);
  KivLyricText chorus(KivLyricText::kChorusTag, 1);
  if (!verse.Load() || !chorus.Load()) return;
  KivEnigmaCache cache(document.Id(), 0, 0);
  verse.IsSame(chorus, cache);
  chorus.IsSame(verse, cache);
  if (!verse.IsSame(verse, cache)) kivfuzz::Broken("a lyric text isn't the same as itself");
  // A text of n units has at most n syllables.
  if (verse.SyllableCount() > verse.Text().size()) kivfuzz::Broken("more syllables than units");
  chorus.SyllableCount();
  if (!copy) return;
  if (!verse.CacheThis(cache, 1, 1)) return;
  standin::Document& other = ScoreWithPages();
  Edit edit(other);
  FX_SetCurrentEnigmaDocument(other.Id());
  KivLyricText target(KivLyricText::kVerseTag);
  target.CopyWithDependents(verse, cache, 1, 1, 0);
  FX_SetCurrentEnigmaDocument(document.Id());
}

void PageTexts(kivfuzz::Input& input, bool commit) {
  standin::Document& document = ScoreWithPages();
  Edit edit(document);
  FX_SetCurrentEnigmaDocument(document.Id());
  const auto page = static_cast<int16_t>(input.Byte() % 8);
  std::size_t length = 0;
  const uint8_t* record = input.Take(input.Byte() % 48, &length);
  document.Records().Put(kPageTextTag, {page, -1, 0}, Bytes(record, length));
  EDTPageText named{};
  std::memcpy(&named, record, length < sizeof named ? length : sizeof named);
  if (named.textBlock != 0 && named.textBlock != 0xFFFF) {
    const auto block = static_cast<int16_t>(named.textBlock);
    standin::PutText(document, block, block, u"");
    const uint8_t* units = input.Take(input.Left(), &length);
    document.Records().Put(KivRawText::kTextBlockTag, {block, -1, 0}, Bytes(units, length));
  }

  KivPageText text(page, 0);
  text.TakeCurrentPageCounts();
  if (text.Load()) {
    KivPageText again(page, 0);
    again.Load();
    KivEnigmaCache cache(document.Id(), 0, 1);
    text.IsSame(again, cache);
    text.IsSameExact(again, cache);
    for (int16_t p = 0; p < 4; ++p) text.IsOnPages(p, p);
    text.IsOnPages(1, 3);
  }
  KivPageText::TransferPageText(KivPartView(document.Id(), 0), 1, 3, static_cast<int16_t>(named.x % 5), 0);
  if (commit && text.IsLoaded()) {
    text.Scale(0.5);
    text.SetMovesOnRekey(1);
    if (text.Commit()) text.Delete();
  }
  FX_SetCurrentEnigmaDocument(kivfuzz::WorldDocument().Id());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    if (how & 1)
      PageTexts(input, (how & 4) != 0);
    else
      LyricTexts(input, (how & 4) != 0);
  }
  kivfuzz::EndRun();
  return 0;
}
