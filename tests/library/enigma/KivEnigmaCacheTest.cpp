// The enigma cache and the copy of records with the definitions they depend on, from one open document into
// another and within one document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaStringUtf16.h"
#include "library/host/KivTag.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_enigma_cache_test {

using kivtest::BytesOf;
using kivtest::Fill;
using standin::Bytes;
using standin::Filled;
using standin::Tag;

// Two records of the host stand for a definition and the record it depends on: a staff style plays the
// category, an articulation definition the definition that belongs to it.
constexpr uint32_t kCategoryTag = Tag("YSOS");           // 296 bytes
// The octal escape stops before the letter O, which is not an octal digit, so the literal still
// has four characters.
constexpr uint32_t kExpressionDefTag = KivTag("XI\4O");  // 60 bytes
constexpr std::size_t kDefinitionBytes = 60;
// A byte offset: the word takes bytes 26 and 27 of the 60.
constexpr std::size_t kCategoryWord = 26;

using Category = KivStaffStyleBase;

// A definition: the word at offset 26 is the "category" it belongs to, which a copy into another document
// brings along.
class ExpressionDef : public KivArticulationDefinitionBase {
 public:
  using KivArticulationDefinitionBase::KivArticulationDefinitionBase;

  // Reads the number from the record's own data, so the wrapper must hold data first, from Load or
  // from the cache.
  uint16_t CategoryId() const { return kivtest::WordAt(*this, kCategoryWord); }

  // Runs while the definition itself is being cached, with the source document current, since Load
  // reads the category from there. A category that cannot be loaded makes the result 0, and so
  // does one that cannot be cached.
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override {
    Category category(static_cast<int16_t>(CategoryId()), 0);
    return category.Load() && category.CacheThis(cache, 1, 1);
  }
  // Brings the category over and then points the copy at the number it received in the target.
  // Category numbers differ between documents: source definition 1 refers to category 3, which
  // becomes 2 in the target, so its word at offset 26 changes from 3 to 2. The cast requires the
  // source to be an ExpressionDef as well.
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache, int16_t) override {
    Category from(static_cast<int16_t>(static_cast<const ExpressionDef&>(source).CategoryId()), 0);
    // The number -1 means not yet numbered; the copy settles on an equal record of the target or
    // on a new one.
    Category to(-1, 0);
    // Starts from the copy's own word because CopyDependentItem leaves the id alone when the
    // source's category is 0 or -1; the word is then written back unchanged.
    uint16_t id = CategoryId();
    if (!to.CopyDependentItem(from, cache, 0, &id)) return 0;
    kivtest::SetWordAt(*this, kCategoryWord, id);
    return 1;
  }
};

// The fill tells the definitions apart while the category word is set separately, so a test can
// expect the same bytes with only the category renumbered.
Bytes Definition(uint8_t fill, uint16_t category) {
  return standin::WithWord(Filled(kDefinitionBytes, fill), kCategoryWord, category);
}

class KivEnigmaCacheTest : public kivtest::RecordTest {
 protected:
  // Loading and copying work on the host's current document, so the tests switch between these two
  // explicitly before each such step.
  standin::Document& source = host.NewDocument();
  standin::Document& target = host.NewDocument();
};

TEST_F(KivEnigmaCacheTest, ItemsAreFoundByTheirKeyBytes) {
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivEnigmaKey inci0, inci1;
  inci0.SetWord(0, 4);
  inci1.SetWord(0, 4);
  // Word 2 lies in bytes 4 and 5 of the key, so the two keys differ when six bytes are compared
  // and are alike when only four are.
  inci1.SetWord(2, 1);
  const Bytes a = Filled(6, 0xA), b = Filled(6, 0xB);
  EXPECT_EQ(cache.Add(source.Id(), kCategoryTag, inci0, 0x40000, 6, 1, a.data(), 6, 0), 1);
  EXPECT_EQ(cache.Add(source.Id(), kCategoryTag, inci1, 0x40000, 6, 1, b.data(), 6, 0), 1);
  // A cache belongs to the one document given to its constructor; an item of another document is
  // refused and the count stays at 2.
  EXPECT_EQ(cache.Add(target.Id(), kCategoryTag, inci1, 0x40000, 6, 1, b.data(), 6, 0), 0)
      << "another document";
  EXPECT_EQ(cache.ItemCount(), 2u);
  EXPECT_EQ(cache.Find(kCategoryTag, inci1, 0x40000, 6)->data, b);
  // Both items match on the first four bytes, and the one added first is returned.
  EXPECT_EQ(cache.Find(kCategoryTag, inci1, 0x40000, 4)->data, a) << "only the key length is compared";

  // The last argument of Add decides what happens to an item already present: 1 keeps it, 0
  // replaces its data and version. The item goes from 6 bytes to 10 and then to 2, so both growing
  // and shrinking are covered.
  const Bytes longer = Filled(10, 0xC), shorter = Filled(2, 0xD);
  cache.Add(source.Id(), kCategoryTag, inci0, 0x40000, 6, 2, longer.data(), 10, 1);
  EXPECT_EQ(cache.Find(kCategoryTag, inci0, 0x40000, 6)->data, a) << "kept existing";
  cache.Add(source.Id(), kCategoryTag, inci0, 0x40000, 6, 2, longer.data(), 10, 0);
  EXPECT_EQ(cache.Find(kCategoryTag, inci0, 0x40000, 6)->data, longer)
      << "an update with more data grows the item";
  EXPECT_EQ(cache.Find(kCategoryTag, inci0, 0x40000, 6)->version, 2u);
  cache.Add(source.Id(), kCategoryTag, inci0, 0x40000, 6, 2, shorter.data(), 2, 0);
  EXPECT_EQ(cache.Find(kCategoryTag, inci0, 0x40000, 6)->data, shorter)
      << "and one with less keeps nothing old";
}

TEST_F(KivEnigmaCacheTest, CachingChecksDocumentAndRecord) {
  standin::Records(source).Put(kCategoryTag, {3, 0}, Filled(296, 3));
  host.SetCurrentDocument(source.Id());
  // The category is loaded from the source but the cache is made for the target, and this mismatch
  // is reported as a pending error.
  KivEnigmaCache cache(target.Id(), 0, 0);
  Category category(3, 0);
  ASSERT_EQ(category.Load(), 1);
  EXPECT_EQ(category.CacheThis(cache, 0, 0), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEnigmaData::CacheThis->Wrong Enigma Document for "
            "Enigma Cache.");
  // The error has to be cleared here, or the check below that an unloaded record fails without an
  // error would see this one.
  KivException::DiscardPending();
  KivEnigmaCache mine(source.Id(), 0, 0);
  EXPECT_EQ(Category(3, 0).CacheThis(mine, 0, 0), 0) << "not loaded";
  EXPECT_FALSE(KivException::IsPending());
  KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
  // Record 8 is neither stored nor loaded, yet the call succeeds, unlike the same call on a cache
  // tied to a document.
  EXPECT_EQ(Category(8, 0).CacheThis(images, 0, 0), 1) << "a cache of images takes any record";

  ASSERT_EQ(category.CacheThis(mine, 0, 0), 1);
  // With the target current, category 3 can only come from the cache, as the target has no such
  // record.
  host.SetCurrentDocument(target.Id());
  Category fromCache(3, 0);
  ASSERT_EQ(fromCache.LoadFromCache(mine, nullptr, nullptr), 1);
  EXPECT_EQ(BytesOf(fromCache), Filled(296, 3));
  EXPECT_EQ(fromCache.DocumentId(), source.Id()) << "it holds the source document's data";
  EXPECT_EQ(Category(4, 0).LoadFromCache(mine, nullptr, nullptr), 0);
}

TEST_F(KivEnigmaCacheTest, CacheDetailCachesEveryInci) {
  standin::Records(source)
      .Put(kCategoryTag, {3, 0}, Filled(296, 30))
      .Put(kCategoryTag, {3, 1}, Filled(296, 31))
      .Put(kCategoryTag, {4, 0}, Filled(296, 40));
  host.SetCurrentDocument(source.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  Category category(3, 0);
  // Caching by detail walks the incis of one cmper: 3/0 and 3/1 are taken and 4/0 is not, which
  // gives two items. The walk leaves the wrapper's inci at -1 instead of the 0 it was built with.
  ASSERT_EQ(category.CacheDetail(cache), 1);
  EXPECT_EQ(cache.ItemCount(), 2u);
  EXPECT_EQ(category.Inci(), -1);
}

// Documents: the source has categories 3 and 5 and three definitions (1 and 2 in category 3, 4 in category
// 5); the target already has a category equal to 5.
class CopyBetweenDocuments : public KivEnigmaCacheTest {
 protected:
  CopyBetweenDocuments() {
    standin::Records(source)
        .Put(kCategoryTag, {3, 0}, Filled(296, 0xA3))
        .Put(kCategoryTag, {5, 0}, Filled(296, 0xB5))
        .Put(kExpressionDefTag, {1, 0}, Definition(1, 3))
        .Put(kExpressionDefTag, {2, 0}, Definition(2, 3))
        .Put(kExpressionDefTag, {4, 0}, Definition(4, 5));
    // The same bytes as the source's category 5 under another number, so a match must be made by
    // content and the reference changed from 5 to 1.
    standin::Records(target).Put(kCategoryTag, {1, 0}, Filled(296, 0xB5));
  }

  // Caches the source's definitions with their categories, then copies each into the target.
  void Copy(KivEnigmaCache& cache, bool cacheFirst = true) {
    // A failed ASSERT here leaves only this helper, not the test that called it; the copied list
    // is then too short and the caller's comparison fails as well.
    if (cacheFirst) {
      host.SetCurrentDocument(source.Id());
      for (int16_t id : {1, 2, 4}) {
        ExpressionDef definition(id, 0);
        ASSERT_EQ(definition.Load(), 1);
        ASSERT_EQ(definition.CacheThis(cache, 1, 0), 1);
      }
    }
    // From here on the source's records are reachable only through the cache.
    host.SetCurrentDocument(target.Id());
    for (int16_t id : {1, 2, 4}) {
      // Never loaded: it only names the source record, whose data the copy takes from the cache.
      ExpressionDef from(id, 0);
      ExpressionDef to(-1, 0);
      // The third argument forces a new record when 1, and the last one makes a source missing
      // from the cache an error instead of a silent success.
      ASSERT_EQ(to.CopyWithDependents(from, cache, 0, 1, 1), 1) << id;
      copied.push_back({to.Cmper1(), to.CategoryId()});
    }
  }

  std::vector<std::pair<uint16_t, uint16_t>> copied;  // (definition, its category) in the target
};

TEST_F(CopyBetweenDocuments, SharedDefinitionsAreCopiedOnceAndEqualOnesReused) {
  KivEnigmaCache cache(source.Id(), 0, 0);
  Copy(cache);
  EXPECT_EQ(CallCount("FX_CreateEData"), 4u) << "category 3 once, and the three definitions";
  using Pair = std::pair<uint16_t, uint16_t>;
  // Category 3 has no equal in the target and becomes 2, the next number after the existing 1.
  // Definitions 1 and 2 share it. Source definition 4 becomes 3, the next free number there, and
  // its category 5 is matched with the target's 1.
  EXPECT_EQ(copied, (std::vector<Pair>{{1, 2}, {2, 2}, {3, 1}}));
  EXPECT_EQ(kivtest::Stored(target, kCategoryTag, {2, 0}), Filled(296, 0xA3));
  EXPECT_EQ(kivtest::Stored(target, kExpressionDefTag, {3, 0}), Definition(4, 1));
  EXPECT_EQ(target.Records().Keys(kCategoryTag).size(), 2u) << "category 5 is the target's category 1";

  // Taken after the first copy, so the comparison below shows any record that the second one adds
  // or changes. The call log and the list are cleared because both accumulate.
  const standin::RecordStore after = target.Records();
  host.ClearCalls();
  copied.clear();
  // Skips the caching step, so the result rests on the targets recorded in the cache by the first
  // copy.
  Copy(cache, false);
  EXPECT_EQ(CallCount("FX_CreateEData"), 0u) << "a second copy with the same cache creates nothing";
  EXPECT_EQ(standin::DiffStores(after, target.Records()), "");
  EXPECT_EQ(copied, (std::vector<Pair>{{1, 2}, {2, 2}, {3, 1}}));

  // The wrapper holds the target's definition 3 with its data. Copying source 1 must change its
  // number to 1 and replace the old bytes too, or a reused wrapper would carry definition 3's
  // contents under number 1.
  ExpressionDef reused(3, 0);  // a wrapper that holds another record already
  ASSERT_EQ(reused.Load(), 1);
  ExpressionDef from(1, 0);
  ASSERT_EQ(reused.CopyWithDependents(from, cache, 0, 1, 1), 1);
  EXPECT_EQ(reused.Cmper1(), 1);
  EXPECT_EQ(BytesOf(reused), kivtest::Stored(target, kExpressionDefTag, {1, 0}))
      << "the recorded copy, read afresh";
}

TEST_F(CopyBetweenDocuments, TargetsStandForTheirSources) {
  KivEnigmaCache cache(source.Id(), 0, 0);
  Copy(cache);
  // Source 4 became target 3, so this pair shows that the numbers themselves are not compared
  // across documents; source 1 and its copy happen to share a number.
  ExpressionDef copyOfOne(1, 0), copyOfFour(3, 0), fromOne(1, 0), fromFour(4, 0);
  EXPECT_EQ(copyOfOne.IsSameAsSource(fromOne, cache), 1) << "by the target recorded in the cache";
  EXPECT_EQ(copyOfFour.IsSameAsSource(fromOne, cache), 0);
  EXPECT_EQ(copyOfFour.IsSameReference(fromFour, cache), 1);

  Category targetsOwn(1, 0), sourceFive(5, 0);
  EXPECT_EQ(targetsOwn.IsSameAsSource(sourceFive, cache), 1) << "the equal category it was matched with";

  KivEnigmaCache another(source.Id(), 0, 0);  // category 3 cached, its copy not recorded
  host.SetCurrentDocument(source.Id());
  Category three(3, 0);
  ASSERT_EQ(three.Load(), 1);
  ASSERT_EQ(three.CacheThis(another, 0, 0), 1);
  Category four(4, 0);
  // The source is current here, so both wrappers count as its own records and 3 differs from 4.
  EXPECT_EQ(three.IsSameReference(four, another), 0) << "in the source view: by number";
  host.SetCurrentDocument(target.Id());
  Category copyOfThree(2, 0), sourceThree(3, 0), sourceNine(9, 0);
  EXPECT_EQ(copyOfThree.IsSameAsSource(sourceNine, another), 0) << "not cached";
  // No target is recorded yet, so the contents decide: the target's category 2 and the cached
  // category 3 both hold 296 bytes of 0xA3. The match is then stored in the item, which is why the
  // lookup follows this call.
  EXPECT_EQ(copyOfThree.IsSameAsSource(sourceThree, another), 1) << "equal";
  const KivEnigmaCacheItem* item =
      another.Find(kCategoryTag, KivEnigmaKey{{3, 0}}, KivEnigmaCache::Pack(3, -1), 4);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->targetDocument, target.Id()) << "and now recorded";
  EXPECT_EQ(item->targetKey.Word(0), 2);
}

TEST_F(CopyBetweenDocuments, ImagesPutIntoTheCache) {
  KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
  host.SetCurrentDocument(source.Id());
  Category category(3, 0);
  ASSERT_EQ(category.Load(), 1);
  Bytes image(SerializedSize(category));
  ASSERT_EQ(GetSerialized(category, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  // The image ends with the version word, low byte first, so its last byte is the top byte of the
  // version. Only that byte is changed; the record data in the image stays as it was.
  image[image.size() - 1] = 0x1A;  // a version word 0x1A400000

  host.SetCurrentDocument(target.Id());
  // The wrapper supplies the tag and the number under which the image is cached; it is not loaded
  // from the target.
  Category rebuilt(3, 0);
  ASSERT_EQ(PutSerializedToCache(rebuilt, image.data(), static_cast<uint32_t>(image.size()), images), 1);
  const KivEnigmaCacheItem* item =
      images.Find(kCategoryTag, KivEnigmaKey{{3, 0}}, KivEnigmaCache::Pack(3, -1), 4);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->data, Filled(296, 0xA3));
  EXPECT_EQ(item->version, 0x1A400000u) << "the stored version word";

  Category dependent(7, 0);
  const Bytes data = Filled(296, 0x77);
  EXPECT_EQ(dependent.PutDependentToCache(data.data(), 296, images, 0), 1);
  EXPECT_NE(images.Find(kCategoryTag, KivEnigmaKey{{7, 0}}, KivEnigmaCache::Pack(7, -1), 4), nullptr);
  // Number 0 is accepted with a result of 1 but adds nothing, so the count covers only categories
  // 3 and 7.
  Category unnumbered(0, 0);
  EXPECT_EQ(unnumbered.PutDependentToCache(data.data(), 296, images, 0), 1);
  EXPECT_EQ(images.ItemCount(), 2u) << "a record without a number is not cached";
}

TEST_F(CopyBetweenDocuments, ASourceMissingFromTheCache) {
  KivEnigmaCache cache(source.Id(), 0, 0);
  host.SetCurrentDocument(target.Id());
  ExpressionDef from(1, 0), to(-1, 0);
  // A result of 1 does not prove that a copy was made; a caller that passes 0 last must look at
  // IsLoaded.
  EXPECT_EQ(to.CopyWithDependents(from, cache, 0, 1, 0), 1) << "not reported: nothing copied";
  EXPECT_FALSE(to.IsLoaded());
  EXPECT_FALSE(KivException::IsPending());
  EXPECT_EQ(to.CopyWithDependents(from, cache, 0, 1, 1), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEnigmaData::CopyWithDependents->Source data not cached.");
}

TEST_F(CopyBetweenDocuments, ADependentThatCannotBeCopiedFailsTheCopy) {
  KivEnigmaCache cache(source.Id(), 0, 0);
  host.SetCurrentDocument(source.Id());
  ExpressionDef definition(1, 0);
  ASSERT_EQ(definition.Load(), 1);
  // The second argument 0 leaves out the dependents, so the definition is in the cache and its
  // category 3 is not.
  ASSERT_EQ(definition.CacheThis(cache, 0, 0), 1);  // without its category
  host.SetCurrentDocument(target.Id());
  ExpressionDef from(1, 0), to(-1, 0);
  // The definition itself is found, but CopyDependentStructs fails on the category and its 0 fails
  // the whole copy.
  EXPECT_EQ(to.CopyWithDependents(from, cache, 0, 1, 1), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEnigmaData::CopyWithDependents->Source data not cached.")
      << "the first error wins";
  KivException::DiscardPending();
  ExpressionDef to2(-1, 0);
  // A second try with a fresh wrapper fails again, so the failed attempt was not recorded as a
  // finished copy that could be reused.
  EXPECT_EQ(to2.CopyWithDependents(from, cache, 0, 1, 1), 0);
  EXPECT_FALSE(to2.IsLoaded());
}

TEST_F(KivEnigmaCacheTest, CopyWithinOneDocument) {
  standin::Records(source).Put(kCategoryTag, {3, 0}, Filled(296, 3));
  host.SetCurrentDocument(source.Id());
  // The cache belongs to the current document, and nothing is added to it beforehand: within one
  // document the source is loaded directly.
  KivEnigmaCache cache(source.Id(), 0, 0);
  Category from(3, 0), to(-1, 0);
  ASSERT_EQ(to.CopyWithDependents(from, cache, 0, 1, 1), 1);
  EXPECT_EQ(to.Cmper1(), 3) << "the source itself is the equal record";
  ASSERT_EQ(to.CopyWithDependents(from, cache, 1, 1, 1), 1);
  EXPECT_EQ(to.Cmper1(), 4) << "force new: a new record";
  EXPECT_EQ(kivtest::Stored(source, kCategoryTag, {4, 0}), Filled(296, 3));

  Category gone(9, 0), into(-1, 0);
  EXPECT_EQ(into.CopyWithDependents(gone, cache, 0, 1, 0), 1);
  // A missing source is reported here as a failed load, not as data missing from the cache. The
  // message shows the tag's characters in reverse order, SOSY for YSOS.
  EXPECT_EQ(into.CopyWithDependents(gone, cache, 0, 1, 1), 0);
  EXPECT_EQ(PendingText(), "KivEnigmaData::CopyWithDependents->Unable to load Enigma Data. EXTAG is 'SOSY'.");
}

TEST_F(KivEnigmaCacheTest, DependentItemsWithoutNumbers) {
  host.SetCurrentDocument(target.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  // Both 0 and -1 stand for no dependent item, which is a success with nothing to copy. The two
  // calls differ in the id: CopyDependentItem leaves 77 in place, while CopyDependentItemId passes
  // on the source's number, -1 arriving as 65535 in the unsigned word.
  for (int16_t none : {0, -1}) {
    Category from(none, 0), to(-1, 0);
    uint16_t id = 77;
    EXPECT_EQ(to.CopyDependentItem(from, cache, 0, &id), 1);
    EXPECT_EQ(id, 77) << "left alone";
    EXPECT_EQ(to.CopyDependentItemId(from, cache, 0, &id), 1);
    EXPECT_EQ(id, static_cast<uint16_t>(none)) << "the source's number";
  }
  // Number 6 is a real reference but is not in the cache, so unlike 0 and -1 it is a failure.
  Category missing(6, 0), to(-1, 0);
  uint16_t id = 77;
  EXPECT_EQ(to.CopyDependentItemId(missing, cache, 0, &id), 0);
  EXPECT_EQ(id, 77) << "a failed copy leaves the id alone";
  EXPECT_EQ(CallCount("FX_CreateEData"), 0u);
}

TEST_F(KivEnigmaCacheTest, Utf16StringsCompareUpToTheirTerminators) {
  auto string = [](std::u16string text, bool terminated = true) {
    auto* record = new KivEnigmaStringUtf16(Tag("nmto"), 1);
    // The terminator is added explicitly so that a case can leave it out.
    if (terminated) text.push_back(0);
    // The size is in bytes, two for each UTF-16 unit: "Forte" with its terminator is 6 units or 12
    // bytes. An empty unterminated string skips the call, which gives the record without a buffer.
    if (!text.empty()) record->SetData(text.data(), static_cast<uint32_t>(text.size() * 2));
    return std::unique_ptr<KivEnigmaStringUtf16>(record);
  };
  struct Case {
    const char* what;
    std::unique_ptr<KivEnigmaStringUtf16> a, b;
    uint16_t same;
  } cases[] = {
      {"equal", string(u"Forte"), string(u"Forte"), 1},
      {"one longer", string(u"Forte"), string(u"Fortes"), 0},
      {"no buffer is the empty string", string(u"", false), string(u""), 1},
      {"unterminated", string(u"ab", false), string(u"ab"), 1},
      {"same bytes after the terminator don't count", string(std::u16string(u"a\0b", 3), false),
       string(std::u16string(u"a\0c", 3), false), 1},
  };
  // Stays empty; the comparison only needs one to be passed.
  KivEnigmaCache cache(source.Id(), 0, 0);
  for (const Case& c : cases) EXPECT_EQ(c.a->IsSame(*c.b, cache), c.same) << c.what;
  // A record of another class cannot be compared as a string: the result is 0 and an error is left
  // pending.
  EXPECT_EQ(cases[0].a->IsSame(Category(1, 0), cache), 0);
  const std::string shown = PendingText();
  // Only the beginning and the end of the message are compared, so the parameter list between them
  // may be spelled in any way.
  EXPECT_EQ(shown.rfind("Internal Application Error at short __cdecl KivEnigmaStringUtf16::IsSame(", 0), 0u);
  EXPECT_TRUE(shown.ends_with("->dynamic_cast failed.")) << shown;
}

}  // namespace
