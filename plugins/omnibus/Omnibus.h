// Omnibus: twenty-two small commands in one submenu "Miscellaneous" of the host's plug-in menu. One object
// of the class serves one FinaleExtensionInvoke: its DoPlugIn dispatches by menu index to the command,
// wrapping it in one undoable edit named after the command (the window commands and the cache open none:
// a window opens its own edits at Go), and reports an error the command left pending.
//
// Items (the menu index; "..." marks an item that opens a window or dialog):
//    0 Split Groups             8 Position Page-Oriented Expressions  16 Bookmarks...
//    1 Join Groups              9 Copy Page Layout...                 17 Insert Measures...
//    2 Copy System Layout...   10 Move Expressions...                 18 Delete Measures
//    3 Cache System Staff Layout  11 Resize Selected Staves...        19 Insert Systems...
//    4 Restore System Staff Layout  12 Find Articulation...           20 Delete Systems
//    5 Change Lyric Number...  13 Find Expression...                  21 Position Rolled Chord Marks
//    6 Copy System Baselines...  14 Add Arpeggiated Ties
//    7 Fill 5-Beat Bars Quintel Style  15 Add "Laissez vibrer" Ties
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/notes/KivEntryPtr.h"

class Omnibus : public Kiv {
 public:
  enum Item : uint16_t {
    kSplitGroups = 0,
    kJoinGroups = 1,
    kCopySystemLayout = 2,
    kCacheSystemLayout = 3,
    kRestoreSystemLayout = 4,
    kChangeLyricNumber = 5,
    kCopySystemBaselines = 6,
    kQuintelFill = 7,
    kPositionPageOriented = 8,
    kCopyPageLayout = 9,
    kMoveExpressions = 10,
    kResizeStaves = 11,
    kFindArticulation = 12,
    kFindExpression = 13,
    kArpeggiatedTies = 14,
    kLaissezVibrerTies = 15,
    kBookmarks = 16,
    kInsertMeasures = 17,
    kDeleteMeasures = 18,
    kInsertSystems = 19,
    kDeleteSystems = 20,
    kRolledChords = 21,
  };
  static constexpr uint16_t kItemCount = 22;
  // The items that need a selection: one bit per menu index.
  static constexpr uint32_t kNeedsSelection = 0x3EC801;
  // The items whose text ends in "...".
  static constexpr uint32_t kOpensWindow = 0xB3E64;
  // The undo text's room, in UTF-16 units with its terminating 0.
  static constexpr uint32_t kUndoTextUnits = 512;
  // Copy Page Layout needs a host of this version or later (compared by the top byte).
  static constexpr uint32_t kPageLayoutVersion = 0x12000000;

  Omnibus(HWND hostWindow, uint16_t menuIndex);
  ~Omnibus() override;

  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override;
  int16_t LastCommandIndex() override { return kItemCount - 1; }
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t WholeDocumentPromptId() override;

  static bool NeedsSelection(uint16_t index) {
    return index < kItemCount && (kNeedsSelection >> index & 1) != 0;
  }
  static bool OpensWindow(uint16_t index) { return index < kItemCount && (kOpensWindow >> index & 1) != 0; }
  // The items whose command opens a modeless window: choosing one again brings the open window forward.
  static bool IsWindowItem(uint16_t index);

  // Cache and Restore System Staff Layout (OmnibusSystemCache.cpp).
  uint16_t SystemCache();
  uint16_t SystemRestore();
  // Split and Join Groups (OmnibusSplitGroups.cpp, OmnibusJoinGroups.cpp): 1 when a group changed.
  uint16_t SplitGroups();
  uint16_t JoinGroups();
  // Insert Measures and Insert Systems with their dialogs (OmnibusInsertMeasures.cpp): 0 when cancelled.
  uint16_t InsertMeasures();
  uint16_t InsertSystems();
  // Position Rolled Chord Marks (OmnibusRolledChords.cpp): always 1, a failure left pending.
  uint16_t RolledChords();
  // Find Articulation and Find Expression (OmnibusFind.cpp): 1 after the selection dialog or a hit, 0 when
  // a repeated search found nothing.
  uint16_t FindArticulation();
  uint16_t FindExpression();
  // Copy Page Layout's opener: refuses old hosts, switches the automatic layout update off with the user's
  // leave, and opens the window. Always 0.
  uint16_t OpenCopyPageLayout(const char16_t* undoText);

  // The region walks of the commands that run over the region's entries or measures.
  uint16_t ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t* resumeIndex,
                        uint16_t staffSystem) override;
  uint16_t ProcessMeas(uint16_t slot, uint16_t staff, uint16_t measure, uint16_t staffSystem) override;
  uint16_t ProcessMeasStack(uint16_t measure, uint16_t staffSystem) override;

  // Fill 5-Beat Bars Quintel Style (OmnibusQuintelFill.cpp): the lone note of a five-beat bar becomes a
  // double-dotted note of seven beats in a 7:5 tuplet, its first dot left of the notehead. 0 when stopped.
  uint16_t QuintelFill5();
  uint16_t ProcessEntryForQuintelFill(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified);
  // Add Arpeggiated Ties and Add "Laissez vibrer" Ties (OmnibusTies.cpp): tie-like slurs, real ties on
  // grace notes; the laissez-vibrer measure pass runs when the entry pass made nothing.
  uint16_t ArpeggiatedTies();
  uint16_t LaissezVibrerTies();
  uint16_t ProcessEntryForArpeggiatedTies(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified);
  uint16_t ProcessEntryForLaissezVibrer(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified);
  uint16_t ProcessMeasForLaissezVibrer(uint16_t staff, uint16_t measure);
  // Position Page-Oriented Expressions (OmnibusPageOriented.cpp): in the score and every part with Shift
  // and no selection; 0 when stopped or declined.
  uint16_t PositionPageOrientedExpressions();
  uint16_t ProcessMeasStackForPageOriented(uint16_t measure, uint16_t staffSystem);

 private:
  // Fills the undo text of the command (its name, and for some commands the measures it covers).
  void BuildUndoText(char16_t* buffer);
  // Runs the command of the item (step 6 of the dispatch).
  uint16_t RunCommand(const char16_t* undoText);
  // Makes a modeless window and opens it on the current selection; 0.
  uint16_t OpenWindow(class OmnibusModelessDialog* window);
  // The start of a find: the repeat or the selection dialog, then where the search starts.
  static constexpr uint16_t kFindCancelled = 0;
  static constexpr uint16_t kFindAsked = 1;
  static constexpr uint16_t kFindRepeated = 2;
  uint16_t StartFind(bool expression);

  // The slurs the tie commands may replace, and the kinds one call made (OmnibusTies.cpp).
  struct TieSlurs;
  class SlurGuard;
  // The entry walk of a tie command, and for laissez vibrer the measure walk when it made nothing.
  uint16_t RunTieWalks(bool laissezVibrer);
  // Whether an entry whose metrics couldn't be had is passed over: the host doesn't draw it in the view (the
  // error the metrics left is then dropped, unless one was pending before).
  static bool PassOverUndrawn(bool errorBefore);
  // The library's walk of the current document (ProcessAllOpenDocuments) inside the dispatcher's edit.
  uint16_t WalkInCommandEdit(const KivDriverArguments& arguments);
  // A walk's answer, or 0 when it failed (a frame it couldn't save, the user's cancel) or left an error: the
  // command then ends with its edit cancelled.
  uint16_t Succeeded(uint16_t walked);
  // The entry walk (mode 2, with the layer in the progress) likewise.
  uint16_t WalkEntriesInCommandEdit();
  // The entry the walk hands over, as an entry pointer on the walk's frame.
  KivEntryPtr WalkEntry(EXTGF2005a* frame, EXENTRY* entry);

  KivVarStringUtf16 name_;
  // Fill 5-Beat Bars' work values: the augmentation dot's width, the dot spacing, the page-view word.
  int32_t dotWidth_ = 0;
  int16_t dotSpacing_ = 0;
  uint16_t pageView_ = 0;
  // Position Page-Oriented Expressions' run state: the category's id, the two warnings shown.
  uint16_t pageOrientedCategory_ = 0;
  uint16_t alignmentWarned_ = 0;
  uint16_t verticalWarned_ = 0;
  // Set by the laissez-vibrer entry pass when it made a slur.
  uint16_t laissezVibrerDone_ = 0;
  // The tie commands' replaceable slurs while their walk runs.
  TieSlurs* tieSlurs_ = nullptr;
};
