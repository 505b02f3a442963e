// KivPage: a page of the current document and part ("SPOS", cmper1 the page number from 1), and the page
// arithmetic: which systems and measures a page holds, where the music of a system lies across the page,
// how many pages a view has.
#pragma once

#include <cstdint>

#include "library/enigma/KivStaffView.h"
#include "library/layout/KivLayoutRecordWrappers.h"

class KivPageSourceReads;
class KivRegion;

// The page counts a page text's range is stored against (MaxPageCountsOverParts), taken once when first
// needed and kept by the caller for the pages of one view that it scales.
struct KivPageCounts {
  bool known = false;
  int16_t largestPages = 0;
  int16_t leading = 0;
  int16_t largestLeading = 0;
};

class KivPage : public KivPageBase {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint16_t kNoSystem = kPageNoSystem;

  // Page `page` of the current document and part, loaded unless it is 65535; a page that doesn't load
  // leaves a load error pending.
  explicit KivPage(uint16_t page = kNone);
  // Page `page` of the current document and part as the caller read it (FollowingPage): loaded, not read.
  KivPage(uint16_t page, const EDTPageSpec& record);

  uint16_t Number() const { return Cmper1(); }
  // The first system on the page; whether the page holds one (its first system, read as a signed number,
  // is above 0: the host writes 65535 for a page without one).
  uint16_t FirstSystem() const { return Record().firstSystem; }
  bool HasSystem() const { return static_cast<int16_t>(Record().firstSystem) > 0; }

  // The last page below `limit` that counts: a page without systems counts only when the pages before it
  // down to one with a system follow each other without a gap. False (the page number 65535) when there
  // is none.
  bool LoadLastPage(uint16_t limit);
  uint16_t LoadLast() override { return LoadLastPage(kNone) ? 1 : 0; }
  // The record of another page, but for this page's first system.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;

  // The number of the last page whose first system is at or below `system`; 65535 when none. Its own load
  // error at the page after the last is discarded; an error pending before it stays pending.
  static uint16_t FindPageOfSystem(uint16_t system);
  // The first system of the next page that has one; else the last system + 1 (32767 without systems).
  int32_t NextPageFirstSystem() const;
  // The same, telling whether the answer is a later page's first system (false: the pages ended, or a
  // page's read was refused, and the answer is the last system + 1).
  int32_t NextPageFirstSystem(bool* fromNextPage) const;
  // The record of the page after this one as the read of this page's systems' end (AllSystemsHoldMargins,
  // ScaleSystems) loaded it: true when that read loaded it, else false with `record` as it was. For a
  // caller that goes on to that page and writes nothing of it in between: its record isn't read again.
  bool FollowingPage(EDTPageSpec* record) const;
  // The first measure of the page (32767 when its system doesn't exist), and its last (0 when none).
  int32_t FirstMeasure() const;
  int32_t LastMeasure() const;
  // The region of the page's measures over every staff of the view's staff order (an empty range for a
  // page without systems: the end measure one below the start). Defined with the regions
  // (regions/KivPageMeasureRegion.cpp).
  void MeasureRegion(KivRegion& region) const;
  // Page-layout options (TransferToDoc, CopyPageRangeLayout).
  static constexpr uint16_t kCopyMeasureLayout = 0x01;  // measures per system, system starts, frozen systems
  static constexpr uint16_t kCopyBaselines = 0x02;
  static constexpr uint16_t kCopySpacing = 0x04;  // measure widths, note spacing, extra space
  static constexpr uint16_t kCopyMultimeasureRests = 0x08;
  static constexpr uint16_t kCopyStaffStyles = 0x10;

  // Carries this page (of the view current at the call) onto page `targetPage` of the target view: the page
  // record, its texts (KivPageText::TransferPageText) and, when both pages hold systems, the layouts of its
  // systems onto the target's systems from the target page's first on, and with the options the measures of
  // the systems, the items attached to the page's measures and the system baselines. A missing target page
  // or system ends the copy early with true. The same page of the same view: nothing to do. False with an
  // error pending on failure (every write's answer counts); the view current at the call is current again,
  // and the target's document shows the view it showed before. What the copy reads of the source (the page's
  // measures, their items) is read before its first write, a refused read its failure with nothing written.
  // The copy lays the target out as it goes (the host's layout update comes after the page record, after each
  // system when the measure layout is copied, since the next system's measures follow from it, else once
  // after the page's systems): the update makes, moves and removes the target view's systems and pages from
  // its measures, which no operation can take back. So what it wrote before a refused write stays, as the
  // last layout update left it: the page record, the texts and the systems done so far. With `kept`, the
  // reads of the source page that it keeps are taken from it, and those made are kept there for later copies
  // of the command (KivPageSourceReads). Defined with the measure-level copy (copy/KivPageLayoutCopy.cpp).
  int16_t TransferToDoc(const KivStaffView& target, int16_t targetPage, uint16_t options,
                        enumInstMatchOption match, KivPageSourceReads* kept = nullptr) const;
  // TransferToDoc for the source view's pages first..last onto the target's pages from targetFirst on
  // (stopping at the first source page that doesn't exist); with kCopyMeasureLayout the system starts of
  // the whole range are set on the target first (never cleared) and the target laid out once. As with
  // TransferToDoc, what went before a refused write stays as the last layout update left it. The pages and
  // the system starts are read before anything is written; within one view a target range that begins inside
  // the source range is copied from its last page back, so that every source page is read before a copy
  // writes over it. With `kept`, the source pages' reads are kept over the command's copies as TransferToDoc
  // keeps them.
  static int32_t CopyPageRangeLayout(const KivStaffView& source, int16_t first, int16_t last,
                                     const KivStaffView& target, uint16_t targetFirst, uint16_t options,
                                     enumInstMatchOption match, KivPageSourceReads* kept = nullptr);

  // The horizontal page positions of a system's music: its left edge (the page's left margin plus the
  // system's first margin term), its right edge (the page's width with the right margin, less the system's
  // second term) and the middle of the two, scaled by the page percentage unless it is 100 or the page holds
  // its margins (then the system's terms alone are scaled). A system not on this page: the page's margins
  // alone. Rounded half away from zero.
  int32_t MusicLeftX(int16_t system) const;
  int32_t MusicRightX(int16_t system) const;
  int32_t MusicCenterX(int16_t system) const;
  // The same three positions under their other names: MusicTopY is MusicLeftX, MusicBottomY is MusicRightX
  // and MusicMiddleY is MusicCenterX (one reckoning over the record's extent and margins at 4, 14 and 18
  // and the system's terms at 2 and 4).
  int32_t MusicTopY(int16_t system) const { return MusicLeftX(system); }
  int32_t MusicBottomY(int16_t system) const { return MusicRightX(system); }
  int32_t MusicMiddleY(int16_t system) const { return MusicCenterX(system); }

  // A new size for the page (in memory; the caller commits the page), with the music keeping its spacing.
  // ScaleToWidth scales the margins and the music area by the new width against the page's (a new width
  // equal to the page's, or a page of no width, changes nothing); the bottom margin or the top margin is
  // scaled and the other takes the rest of the new height. With scalePages the page's percentage is scaled
  // (the hold-margins flag set unless it comes to 100); else the page's systems and texts are scaled.
  // `counts` (optional) keeps the page counts from page to page.
  void ScaleToWidth(int32_t width, int32_t height, uint16_t preferBottom, uint16_t scalePages,
                    KivPageCounts* counts = nullptr);
  // ShiftToSize keeps the music area (scaled by systems x pages) and places it inside the new size: the top
  // distance given (useTop) or the page's, the inner margin on the left of a single-sided or an odd page and
  // on the right of an even one. A systems factor other than 1 scales the systems and texts; a pages factor
  // other than 1 the page's percentage.
  // Both commit the page's systems and then its texts, each as one (ScaleSystems, ScalePageAttachedItems):
  // a refused write of a system leaves the systems as they were; a refused write of a text leaves the
  // systems scaled and the texts as they were. Either leaves its error pending (they answer nothing).
  void ShiftToSize(int32_t width, int32_t height, uint16_t singleSided, int16_t inner, uint16_t useTop,
                   int16_t top, double systems, double pages, KivPageCounts* counts = nullptr);
  // Scales and commits every system of the page (KivStaffSystem::ScaleBy). A system of the page that can't
  // be read or committed takes back the systems committed before it: 0 with the error pending.
  uint16_t ScaleSystems(double factor) const;
  // Scales and commits the texts of a page (`page` other than 0: every text of that shown page) or the texts
  // on a range of pages that show on the pages first..last (page 0; a text the range test refuses is left
  // alone). In a run over several views (KivViewRun) a text the current view shows as an earlier view of
  // the run scaled it is left as it is: scaled once. A refused commit takes back the texts committed before
  // it: 0 with the error pending. The page counts are taken into `counts` when it doesn't know them yet
  // (none: taken for this call).
  static uint16_t ScalePageAttachedItems(int16_t first, int16_t last, double factor, int16_t page,
                                         KivPageCounts* counts = nullptr);
  // 1 when each system of the page is at 100 % or holds its margins (a page without systems: 1).
  uint16_t AllSystemsHoldMargins() const;

 private:
  // The page's two music edges before rounding (see MusicLeftX).
  void MusicEdges(int16_t system, double* left, double* right, double* factor) const;
  // NextPageFirstSystem(fromNextPage), read once for the page this object holds (the pages after it are not
  // written while the object asks): AllSystemsHoldMargins and ScaleSystems of one page share the read.
  int32_t SystemsEnd(bool* fromNextPage) const;

  // NextPageFirstSystem that keeps the page after this one into `following` when it loads it.
  int32_t NextPageFirstSystem(bool* fromNextPage, EDTPageSpec* following, bool* loadedFollowing) const;

  mutable int32_t systemsEndOf_ = -1;  // the page whose systems' end is kept (-1: none kept)
  mutable int32_t systemsEnd_ = 0;
  mutable bool systemsEndFromNextPage_ = false;
  mutable bool hasFollowing_ = false;  // the record of the page after it, loaded by that read
  mutable EDTPageSpec following_{};
};

// The number of the last page of the current document and part (KivPage::LoadLastPage); 0 when none.
uint16_t CurrentDocPageCount();
// CurrentDocPageCount read twice for a run that acts on the pages: a read the host refuses looks like a page
// that isn't there, so two counts that differ leave a load error pending (with the context) and answer false.
bool CountCurrentDocPages(uint16_t* count, const char* context);

// The page the current document's window shows in page view; 0 without a document, outside page view or
// when the host can't tell the view; 65535 when it can't tell the page.
uint16_t CurrentPageNumber();
