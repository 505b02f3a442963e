// The entry details: the copy of every kind from one entry onto another, their clear and their relink (in the
// score and in a part), a smart shape's mark made with its shape and both marks, and deleted with them, the
// part fields given back to the score, and an entry's custom stems written without a shape and its notehead
// modifications deleted: each whole or not at all. The copy, the clear and the mark's writes run in the
// caller's undo, with the caller's save of the frame after them, and again in an undo of their own.
#include <memory>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/notes/KivEntryPartFieldDetail.h"
#include "library/shapes/KivSmartShapeAssign.h"
#include "standin/host/RecordAccess.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {
namespace entry_detail_failures {

// Every kind of the mask, without the options.
constexpr uint64_t kAllKinds = 0x3FFFFFFF & ~(uint64_t{0x4} | kEntryDetailTieAlterationsOnly |
                                              kEntryDetailSingleNoteValues | kEntryDetailMatchByPitch);

// What a caller does after the operation: saves the frame it changed, and says so when the host refuses.
uint16_t Saved(const KivEntryPtr& entry) {
  if (entry.SaveTGF()) return 1;
  KivException::Raise(KivSaveEDataFailed("the test's caller", KivTGFPtr::kSaveFailureTag));
  return 0;
}

// An entry that didn't load is the caller's failure.
bool Missing(const KivEntryPtr& entry) {
  if (!entry.IsEmpty()) return false;
  KivException::Raise(KivAppError("the test's caller", "no entry"));
  return true;
}

// A record the caller needed that didn't load is the caller's failure.
int32_t Loaded(uint16_t loaded) {
  if (!loaded) KivException::Raise(KivAppError("the test's caller", "no record"));
  return loaded;
}

// A linked part's own versions of entry 1's records: its beam alteration, both of two articulations (the
// second made here) and the slur it starts.
void OwnVersions(standin::Document& doc) {
  standin::Records(doc).Put(KivTag("MIde"), {1, 1}, kivtest::Words(14, {1, 9}));
  standin::Records(doc).InPart(1).Put(KivTag("HB\2E"), {1, 0}, kivtest::Words(20, {99}));
  standin::Records(doc).InPart(1).Put(KivTag("MIde"), {1, 0}, kivtest::Words(14, {1, 6}));
  standin::Records(doc).InPart(1).Put(KivTag("MIde"), {1, 1}, kivtest::Words(14, {1, 10}));
  Bytes slur = kivtest::Stored(doc, KivTag("xS\10O"), {1, 0});
  slur[14] = 77;
  standin::Records(doc).InPart(1).Put(KivTag("xS\10O"), {1, 0}, slur);
}

KIV_FAILING_OPERATIONS(EntryDetails) {
  return {
      // The caller keeps the copy's writes in its undo and saves the target's frame after it: a refused
      // save takes the copy back too.
      {"CopyEntryDetails_every_kind",
       [](standin::Host& host) -> Run {
         EntryDetailsTest::RichScore(host);
         return [] {
           KivRegion sourceRegion(1, 1), targetRegion(2, 1);
           KivEntryPtr source(1, 1, 1);
           KivEntryPtr target(11, 2, 1);
           source.SetRegion(&sourceRegion);
           target.SetRegion(&targetRegion);
           if (Missing(source) || Missing(target)) return 0;
           KivRecordUndo undo;
           uint16_t changed = 0;
           if (CopyEntryDetails(target, kAllKinds, source, 1, 0, nullptr, &changed, 0, &undo) &&
               (!changed || Saved(target)))
             return 1;
           undo.Undo();
           return 0;
         };
       }},
      // From another document, through the source's cache: the definitions, shapes and texts the details
      // name made in the target.
      {"CopyEntryDetails_fromAnotherDocument",
       [](standin::Host& host) -> Run {
         standin::Document& rich = EntryDetailsTest::RichScore(host);
         // The articulation drawn by a shape, which comes along into the target.
         standin::Records(rich).Put(KivTag("XI\4O"), {1, 0},
                                    standin::ArticulationDefinition({.mainShape = 4, .placement = 4}));
         const uint16_t source = rich.Id();
         const uint16_t target = EntryDetailsTest::RichScore(host, false).Id();
         host.SetCurrentDocument(target);
         return [&host, source, target] {
           host.SetCurrentDocument(source);
           KivRegion sourceRegion(1, 1);
           KivEntryPtr from(1, 1, 1);
           from.SetRegion(&sourceRegion);
           host.SetCurrentDocument(target);
           if (Missing(from)) return 0;
           KivEnigmaCache cache(source, 0, 0);
           KivRegion targetRegion(2, 1);
           KivEntryPtr to(11, 2, 1);
           to.SetRegion(&targetRegion);
           if (Missing(to)) return 0;
           {
             KivCurrentDocument inSource(source);
             if (!CacheEntryDetails(from, kAllKinds, cache)) return 0;
           }
           from.SetCache(&cache);
           KivRecordUndo undo;
           uint16_t changed = 0;
           if (CopyEntryDetails(to, kAllKinds, from, 1, 0, nullptr, &changed, 0, &undo) &&
               (!changed || Saved(to)))
             return 1;
           undo.Undo();
           return 0;
         };
       },
       "",
       {KivTag("XI\4O"), KivTag("DSOS"), KivTag("DSto"), KivTag("evxt")}},
      // The copy taking back its own writes; the caller leaves the frame unsaved.
      {"CopyEntryDetails_every_kind_itsOwnUndo",
       [](standin::Host& host) -> Run {
         EntryDetailsTest::RichScore(host);
         kivtest::LeavesUnsoundDocuments("the entry's bits stay in a frame the run doesn't save");
         return [] {
           KivRegion sourceRegion(1, 1), targetRegion(2, 1);
           KivEntryPtr source(1, 1, 1);
           KivEntryPtr target(11, 2, 1);
           source.SetRegion(&sourceRegion);
           target.SetRegion(&targetRegion);
           if (Missing(source) || Missing(target)) return 0;
           return int32_t{CopyEntryDetails(target, kAllKinds, source, 1, 0, nullptr, nullptr, 0)};
         };
       }},
      {"ClearEntryDetails_every_kind",
       [](standin::Host& host) -> Run {
         EntryDetailsTest::RichScore(host);
         return [] {
           KivRegion region(1, 1);
           KivEntryPtr entry(1, 1, 1);
           entry.SetRegion(&region);
           if (Missing(entry)) return 0;
           KivRecordUndo undo;
           uint16_t deleted = 0, changed = 0;
           if (ClearEntryDetails(entry, kAllKinds, &deleted, nullptr, &changed, &undo) &&
               (!changed || Saved(entry)))
             return 1;
           undo.Undo();
           return 0;
         };
       }},
      {"ClearEntryDetails_every_kind_itsOwnUndo",
       [](standin::Host& host) -> Run {
         EntryDetailsTest::RichScore(host);
         kivtest::LeavesUnsoundDocuments("the entry's bits stay in a frame the run doesn't save");
         return [] {
           KivRegion region(1, 1);
           KivEntryPtr entry(1, 1, 1);
           entry.SetRegion(&region);
           if (Missing(entry)) return 0;
           uint16_t deleted = 0;
           return int32_t{ClearEntryDetails(entry, kAllKinds, &deleted, nullptr, nullptr)};
         };
       }},
      // Every kind relinked in the score, a linked part holding its own versions of a beam alteration, of
      // both of two articulations and of the slur: each refusal takes back the kinds before it.
      {"RelinkEntryDetails_every_kind",
       [](standin::Host& host) -> Run {
         standin::Document& doc = EntryDetailsTest::RichScore(host, true, {1});
         OwnVersions(doc);
         return [] {
           KivRegion region(1, 1);
           KivEntryPtr entry(1, 1, 1);
           entry.SetRegion(&region);
           if (Missing(entry)) return 0;
           return static_cast<int32_t>(RelinkEntryDetails(entry, kAllKinds, 0));
         };
       }},
      // The same read in the part current, whose own fields of the entry (frozen stem, position) go to the
      // score's frame last.
      {"RelinkEntryDetails_in_a_part",
       [](standin::Host& host) -> Run {
         standin::Document& doc = EntryDetailsTest::RichScore(host, true, {1});
         OwnVersions(doc);
         Bytes fields(10, 0);
         fields[0] = 24;
         fields[2] = static_cast<uint8_t>(kEntryStemFrozen);
         fields[3] = static_cast<uint8_t>(kEntryStemFrozen >> 8);
         doc.ViewRecords(1).Put(KivTag("PEde"), standin::RecordKey{1, -1, 0}, fields);
         // The frame saved once, so that its times are as the host counts them under the tuplet (the run
         // saves it, and a save taken back saves it again).
         if (!KivEntryPtr(1, 1, 1).SaveTGF()) ADD_FAILURE() << "the arrangement's save";
         doc.SetCurrentPart(1);
         return [] {
           KivRegion region(1, 1);
           KivEntryPtr entry(1, 1, 1);
           entry.SetRegion(&region);
           if (Missing(entry)) return 0;
           return static_cast<int32_t>(RelinkEntryDetails(entry, kAllKinds, 1));
         };
       }},
      // The mark made with its shape, the caller's frame saved after it in the same undo.
      {"KivSmartShapeAssign_Commit_new",
       [](standin::Host& host) -> Run {
         standin::Score().Measures(2).Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "1@5").Build(host);
         return [] {
           KivEntryPtr entry(1, 1, 1);
           if (Missing(entry)) return 0;
           KivRecordUndo undo;
           KivSmartShapeAssign mark(entry.Sharing());
           mark.SetWriteUndo(&undo);
           mark.Shape().Record() = NoteShape(0, 1, 1, 1, 2, 5);
           if (mark.Commit(entry) && Saved(entry)) return 1;
           undo.Undo();
           return 0;
         };
       }},
      // The same as one by itself, the frame left unsaved.
      {"KivSmartShapeAssign_Commit_new_itsOwnUndo",
       [](standin::Host& host) -> Run {
         standin::Score().Measures(2).Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "1@5").Build(host);
         kivtest::LeavesUnsoundDocuments("the entry's bit stays in a frame the run doesn't save");
         return [] {
           KivEntryPtr entry(1, 1, 1);
           if (Missing(entry)) return 0;
           KivSmartShapeAssign mark(entry.Sharing());
           mark.Shape().Record() = NoteShape(0, 1, 1, 1, 2, 5);
           return int32_t{mark.Commit(entry)};
         };
       }},
      {"KivSmartShapeAssign_Delete",
       [](standin::Host& host) -> Run {
         standin::Document& doc =
             standin::Score().Measures(2).Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "1@5").Build(host);
         standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 2, 5));
         return [] {
           KivEntryPtr entry(1, 1, 1);
           if (Missing(entry)) return 0;
           KivRecordUndo undo;
           KivSmartShapeAssign mark(entry.Sharing(), 1, 0);
           if (!mark.Load()) return Loaded(0);
           mark.SetWriteUndo(&undo);
           if (mark.Delete(entry) && Saved(entry)) return 1;
           undo.Undo();
           return 0;
         };
       }},
      {"KivSmartShapeAssign_Delete_itsOwnUndo",
       [](standin::Host& host) -> Run {
         standin::Document& doc =
             standin::Score().Measures(2).Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "1@5").Build(host);
         standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 2, 5));
         kivtest::LeavesUnsoundDocuments("the entry's bit stays in a frame the run doesn't save");
         return [] {
           KivEntryPtr entry(1, 1, 1);
           if (Missing(entry)) return 0;
           KivSmartShapeAssign mark(entry.Sharing(), 1, 0);
           if (!mark.Load()) return Loaded(0);
           return int32_t{mark.Delete(entry)};
         };
       }},
      {"KivEntryPtr_ZeroCustomStems",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Music(1, 1, "4@1 4{80}@2 2@3").Build(host);
         Bytes shaped(10, 0);
         shaped[0] = 5;
         standin::Records(doc).Put(KivTag("USde"), {2, 0}, shaped);
         return [] {
           KivEntryPtr entry(2, 1, 1);
           if (Missing(entry)) return 0;
           return static_cast<int32_t>(entry.ZeroCustomStems());
         };
       }},
      {"KivEntryPtr_DeleteNoteheadMods",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Music(1, 1, "4:c4+e4+g4{400000}@1 4@2 2@3").Build(host);
         kivtest::LeavesUnsoundDocuments("the entry's bit stays in a frame the run doesn't save");
         Bytes mods(20, 0);
         mods[2] = 80;
         standin::Records(doc)
             .Put(KivTag("nc\2E"), {1, 0}, standin::WithWord(mods, 0, 1))
             .Put(KivTag("nc\2E"), {1, 1}, standin::WithWord(mods, 0, 2))
             .Put(KivTag("nc\2E"), {1, 2}, standin::WithWord(mods, 0, 3));
         return [] {
           KivEntryPtr entry(1, 1, 1);
           if (Missing(entry)) return 0;
           uint16_t deleted = 0;
           return entry.DeleteNoteheadMods(&deleted) && deleted ? 1 : 0;
         };
       }},
      {"KivEntryPartFieldDetail_Relink",
       [](standin::Host& host) -> Run {
         standin::Document& doc = EntryDetailsTest::RichScore(host, false, {1});
         Bytes fields(10, 0);
         fields[0] = 24;
         doc.ViewRecords(1).Put(KivTag("PEde"), standin::RecordKey{2, -1, 0}, fields);
         doc.SetCurrentPart(1);
         return [] {
           KivEntryPtr entry(2, 1, 1);
           if (Missing(entry)) return 0;
           KivEntryPartFieldDetail fields(entry.Sharing());
           if (!fields.Load()) return Loaded(0);
           return static_cast<int32_t>(fields.Relink());
         };
       }},
  };
}

}  // namespace entry_detail_failures
}  // namespace kivtest::failures
