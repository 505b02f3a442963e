// Vellum's run: the pages of the range given their new size one by one, then the texts on ranges of pages
// scaled with the systems, and the page-format options updated.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/base/KivErrors.h"
#include "library/base/KivRounding.h"
#include "library/base/KivFx.h"
#include "library/base/KivMassEdit.h"
#include "library/enigma/KivViewRun.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivPage.h"
#include "plugins/vellum/Vellum.h"

namespace {

constexpr const char* kPageContext = "Vellum::ProcessPage";
constexpr double kFullPercent = 100.0;

int16_t Add16(int32_t a, int32_t b) {
  return static_cast<int16_t>(std::clamp(a + b, int32_t{INT16_MIN}, int32_t{INT16_MAX}));
}
int32_t RoundUpToFour(int32_t n) {
  return (n + 3) / 4 * 4;
}

}  // namespace

uint16_t Vellum::DoPlugIn(EREGION*, EREGION*) {
  if (stopped_) return 0;
  return ProcessPages();
}

uint16_t Vellum::ProcessPages() {
  uint16_t last = 0;
  if (!CountCurrentDocPages(&last, kPageContext)) return 0;
  const Range range = PageRange(last);
  if (range.last < range.first) return 1;
  const uint16_t count = last == 0 ? 1 : last;
  counts_ = KivPageCounts{};
  nextPage_ = -1;
  if (config_.updateFormat) {
    format_.SetBlockChoice(FX_GetCurrentPartID() != 0 ? KivPageFormatPrefs::kParts
                                                      : KivPageFormatPrefs::kScore);
    format_.Reset(format_.Inci());  // read anew in each document and part
    if (!format_.Load()) {
      KivException::Raise(KivLoadEDataFailed(kPageContext, format_.Tag()));
      return 0;
    }
    keptScaling_ = format_.Format().systemScaling;
    // Over the score and its parts, the parts' block is every part's: its value is the one the first part's
    // run found, scaled once.
    const KivViewRun* run = KivViewRun::Current();
    if (run == nullptr || run->Views() <= 1) keptPartsScaling_ = kNoScaling;
    if (FX_GetCurrentPartID() != 0) {
      if (keptPartsScaling_ == kNoScaling) keptPartsScaling_ = keptScaling_;
      keptScaling_ = static_cast<int16_t>(keptPartsScaling_);
    }
  }

  KivMassEdit edit(nullptr, static_cast<uint64_t>(range.last - range.first + 1));
  double factor = 0;
  bool mixed = false;
  for (int32_t p = range.first; p <= range.last; ++p) {
    if (p >= 1 && p <= count) {
      double pageFactor = 0;
      if (!ProcessPage(static_cast<uint16_t>(p), count, &pageFactor)) {
        // An error or the user's No: the document's edit is cancelled, and the run visits nothing more.
        edit.End(1);
        stopped_ = 1;
        StopGo();
        return 0;
      }
      if (pageFactor != 0) {
        if (factor == 0)
          factor = pageFactor;
        else if (pageFactor != factor)
          mixed = true;
      }
    }
    if (!edit.Progress(1, 0, static_cast<uint16_t>(std::min<int32_t>(p, UINT16_MAX)), 0)) {
      // The progress display cancelled: as the document walk, the document's edit is cancelled; nothing
      // more is run.
      edit.End(1);
      SetCancelled(1);
      stopped_ = 1;
      StopGo();
      return 0;
    }
  }
  edit.End(0);

  if (factor != 0 && factor != 1 &&
      (!mixed ||
       ShowDontShowAgainAlert(this, Window(), KivAlert::kYesNo, IDS_VELLUM_MIXED_FACTORS) == IDYES)) {
    const auto first = static_cast<int16_t>(std::min<int32_t>(range.first, INT16_MAX));
    const auto lastShown = static_cast<int16_t>(std::min<int32_t>(range.last, INT16_MAX));
    if (!KivPage::ScalePageAttachedItems(first, lastShown, factor, 0, &counts_))
      return 0;  // the error is pending: the document's edit is cancelled
  }
  if (config_.updateFormat && !format_.Commit()) {
    KivException::Raise(KivSaveEDataFailed(kPageContext, format_.Tag()));
    return 0;
  }
  return 1;
}

bool Vellum::AskToConvert(KivPage& page) {
  if (!convertAsked_) {
    convertAsked_ = 1;
    convertAnswer_ = ShowDontShowAgainAlert(this, Window(), KivAlert::kYesNo, IDS_VELLUM_CONVERT_PERCENT);
  }
  if (convertAnswer_ != IDYES) return false;
  EDTPageSpec& pageRecord = page.Record();
  const double share = pageRecord.percent / kFullPercent;
  pageRecord.height = KivRoundTo32(pageRecord.height * share);
  pageRecord.width = KivRoundTo32(pageRecord.width * share);
  pageRecord.topMargin = KivRoundTo16(pageRecord.topMargin * share);
  pageRecord.leftMargin = KivRoundTo16(pageRecord.leftMargin * share);
  pageRecord.bottomMargin = KivRoundTo16(pageRecord.bottomMargin * share);
  pageRecord.rightMargin = KivRoundTo16(pageRecord.rightMargin * share);
  pageRecord.flags |= kPageHoldMargins;
  return true;
}

bool Vellum::AgreeToSystemPercents(const KivPage& page) {
  if (systemsAgreed_ || page.AllSystemsHoldMargins()) return true;
  if (ShowDontShowAgainAlert(this, Window(), KivAlert::kYesNo, IDS_VELLUM_SYSTEM_PERCENT) != IDYES)
    return false;
  systemsAgreed_ = 1;
  return true;
}

uint16_t Vellum::ProcessPage(uint16_t number, uint16_t count, double* factor) {
  *factor = 0;
  // The page as the page before it read it (its systems' end), else read now.
  KivPage page = nextPage_ == number ? KivPage(number, nextPageRecord_) : KivPage(number);
  nextPage_ = -1;
  if (page.IsLoaded()) {
    EDTPageSpec& pageRecord = page.Record();
    if (pageRecord.percent != 100 && !(pageRecord.flags & kPageHoldMargins) && !AskToConvert(page)) return 1;
    const bool newSize = config_.newPageSize != 0;
    if (config_.mode == 0) {
      const int32_t width = newSize ? config_.width : pageRecord.width;
      const int32_t height = newSize ? config_.height : pageRecord.height;
      const double systems = config_.scaleSystems ? config_.systemsPercentExact / kFullPercent : 1.0;
      const double pages = config_.scalePages ? config_.pagesPercentExact / kFullPercent : 1.0;
      if (systems != 1.0 && !AgreeToSystemPercents(page)) return 0;
      *factor = systems;
      page.ShiftToSize(width, height, config_.singleSided, config_.inner, config_.setTop, config_.top,
                       systems, pages, &counts_);
    } else if (newSize) {
      if (config_.scale == 0 && !AgreeToSystemPercents(page)) return 0;
      // Scaled by the page's reduction, the page's texts shrink with it, those on a range of pages too: the
      // systems' factor is the width's only when the systems are scaled.
      *factor = config_.scale == 0 && pageRecord.width != 0 ? static_cast<double>(config_.width) / pageRecord.width
                                                              : 0;
      page.ScaleToWidth(config_.width, config_.height, config_.prefer == 1 ? 1 : 0,
                        config_.scale == 1 ? 1 : 0, &counts_);
    }
    if (config_.updateFormat) UpdateFormat(page, *factor);
    if (config_.creep) ApplyCreep(page, count);
    if (!KivException::IsPending() && !page.Commit())
      KivException::Raise(KivSaveEDataFailed(kPageContext, page.Tag()));
    // The next page, read for this one's systems, is written by nothing before its own turn.
    if (!KivException::IsPending() && page.FollowingPage(&nextPageRecord_)) nextPage_ = number + 1;
  }
  if (!KivException::IsPending()) return 1;
  // An error that asks to stop stays pending: the run reports it and the document's edit is cancelled.
  if (KivException::Pending()->Abort()) return 0;
  KivException::ReportPending();
  return 1;
}

void Vellum::UpdateFormat(const KivPage& page, double factor) {
  const EDTPageSpec& pageRecord = page.Record();
  EDTPageFormat& format = format_.Format();
  format.height = pageRecord.height;
  format.width = pageRecord.width;
  format.percent = pageRecord.percent;
  int16_t* margins = config_.singleSided || page.Number() % 2 == 1 ? format.margins : format.leftPageMargins;
  margins[0] = pageRecord.topMargin;
  margins[1] = pageRecord.leftMargin;
  margins[2] = pageRecord.bottomMargin;
  margins[3] = pageRecord.rightMargin;
  format.facingPages = config_.singleSided ? 0 : 1;
  const int16_t scaled = KivRoundTo16(keptScaling_ * factor);
  if (scaled != 0) format.systemScaling = scaled;
}

int32_t Vellum::CreepShift(const VellumConfig& config, int32_t page, int32_t count, bool* rightHand) {
  int32_t c = page - 1;
  int32_t h = RoundUpToFour(count);
  if (config.signature) {
    // The signature's pages (the range, rounded up to whole sheets) repeat from its first page on.
    h = RoundUpToFour(int32_t{config.rangeLast} - config.rangeFirst + 1);
    if (h <= 0) return 0;
    int32_t f = config.rangeFirst;
    if (f > page) f -= (f - page + h - 1) / h * h;
    c = (page - f) % h;
  }
  if (h <= 0) return 0;
  if (rightHand) *rightHand = c % 2 == 0;
  const int32_t sheet = c < h / 2 ? c / 2 : (h - c - 1) / 2;
  int64_t offset = 0;
  if (config.includesCover)
    offset = sheet == 0 ? 0 : config.coverOffset + int64_t{sheet - 1} * config.pagesOffset;
  else
    offset = config.coverOffset + int64_t{sheet} * config.pagesOffset;
  return static_cast<int32_t>(std::clamp<int64_t>((offset + 32) / 64, INT16_MIN, INT16_MAX));
}

void Vellum::ApplyCreep(KivPage& page, uint16_t count) const {
  bool rightHand = true;
  const int32_t e = CreepShift(config_, page.Number(), count, &rightHand);
  if (e == 0) return;
  EDTPageSpec& pageRecord = page.Record();
  if (rightHand) {
    pageRecord.rightMargin = Add16(pageRecord.rightMargin, -e);
    if (!config_.holdInner) pageRecord.leftMargin = Add16(pageRecord.leftMargin, -e);
  } else {
    pageRecord.leftMargin = Add16(pageRecord.leftMargin, e);
    if (!config_.holdInner) pageRecord.rightMargin = Add16(pageRecord.rightMargin, e);
  }
}
