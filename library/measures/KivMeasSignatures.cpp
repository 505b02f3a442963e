// What a measure says about time and key signatures and music on a staff, and the text of a position.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivMiscDocPrefs.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffAt.h"
#include "resources/KivLibraryStrings.h"

namespace {

// BeatTimeSig raises its errors under this context even when BeatFromPosition rather than TimeSig
// called it.
constexpr const char* kTimeSigContext = "void __cdecl KivMeas::TimeSig(const short,class KivTimeSig &) const";
constexpr const char* kVisibleTimeSigContext =
    "void __cdecl KivMeas::VisibleTimeSig(const short,class KivTimeSig &) const";
// The two composite bits sit at the same place in a measure's flag word 12, a KivMeasFloat's flags
// and KivTimeSig's flags, so one mask copies them and drops the unrelated bits.
constexpr uint16_t kComposite = KivTimeSig::kCompositeBeats | KivTimeSig::kCompositeDuration;
// Hosts before this version have no keyless measures.
constexpr uint32_t kKeylessVersion = 0x12000000;
constexpr uint32_t kPositionTextUnits = 1024;
constexpr uint32_t kNumberUnits = 512;
constexpr uint16_t kMeasureHidesTime = 0x0010;        // flag word 12
constexpr uint16_t kMeasureAlwaysShowsTime = 0x0400;  // flag word 14
constexpr uint16_t kStaffHidesTimeInScore = 0x0010;   // staff flag word 22
constexpr uint16_t kStaffHidesTimeInParts = 0x0002;   // staff flag word 134

// Flag 0x0002 for 4/4 and 2/2 when the document abbreviates common and cut time.
void Abbreviate(KivTimeSig& sig) {
  if (sig.IsComposite()) return;
  // Both signatures last 4096 EDU (4 x 1024, 2 x 2048), so the beat count and the beat duration
  // are tested together.
  const bool common = sig.beats == 4 && sig.beatDuration == 1024;
  const bool cut = sig.beats == 2 && sig.beatDuration == 2048;
  if (!common && !cut) return;
  KivMiscDocPrefs prefs;
  // The preferences are loaded only once the signature could be abbreviated. When they can't be
  // read, the signature stays as numbers and no error is raised here.
  if (!prefs.Load()) return;
  if ((common && prefs.Record().abbreviateCommonTime) || (cut && prefs.Record().abbreviateCutTime))
    sig.flags |= KivTimeSig::kAbbreviated;
}

// The staff's flag word 22 at the measure's start (0 for staff 0 and a staff the host doesn't have).
uint16_t StaffFlags(int16_t staff, int16_t measure) {
  if (staff <= 0) return 0;
  EDTStaffSpec2014 record{};
  KivStaffRecordAt(static_cast<uint16_t>(staff), measure, 0, record);
  return record.flags22;
}

}  // namespace

uint16_t KivMeas::GetKeySig(int16_t staff, uint16_t concert) const {
  return KeySigOf(static_cast<int16_t>(Cmper1()), staff, concert);
}

uint16_t KivMeas::KeySigOf(int16_t measure, int16_t staff, uint16_t concert) {
  // The host's argument runs the other way round: concert nonzero passes 0, concert 0 passes 1.
  return FX_GetKeySig(static_cast<uint16_t>(measure), static_cast<uint16_t>(staff), concert ? 0 : 1, 0);
}

void KivMeas::MeasureTimeSig(KivTimeSig& out) const {
  out.beats = Record().beats;
  out.beatDuration = Record().beatDuration;
  // An assignment, not an OR: flags the caller's object held before are dropped, and Abbreviate
  // then starts from the composite bits alone.
  out.flags = Record().flags12 & kComposite;
  Abbreviate(out);
}

void KivMeas::MeasureTimeSig(int16_t& beats, int16_t& beatDuration, uint8_t& flags) const {
  KivTimeSig sig;
  MeasureTimeSig(sig);
  beats = static_cast<int16_t>(sig.beats);
  beatDuration = static_cast<int16_t>(sig.beatDuration);
  flags = static_cast<uint8_t>(sig.flags);
}

// Abbreviation is added only to a signature that was really read. After a failure `out` keeps what
// the caller put in it, and the error has been raised.
void KivMeas::TimeSig(int16_t staff, KivTimeSig& out) const {
  if (BeatTimeSig(staff, out)) Abbreviate(out);
}

// The signature that counts for the staff's beats, without the abbreviation flag, so beat
// arithmetic doesn't load the document preferences. Each failing path returns before `out` is
// written.
bool KivMeas::BeatTimeSig(int16_t staff, KivTimeSig& out) const {
  const auto measure = static_cast<int16_t>(Cmper1());
  if (!(StaffFlags(staff, measure) & kStaffIndependentTime)) {
    out.beats = Record().beats;
    out.beatDuration = Record().beatDuration;
    out.flags = Record().flags12 & kComposite;
    return true;
  }
  KivMeasFloat own(staff, measure);
  if (!own.Load()) {
    KivException::Raise(KivLoadEDataFailed(kTimeSigContext, own.Tag()));
    return false;
  }
  // The staff's flag and its own record must agree. A mismatch is an error here, whereas
  // VisibleTimeSig goes on to the measure's signature in the same case.
  if (!(own.Record().flags & KivMeasFloat::kIndependentTime)) {
    KivException::Raise(KivAppError(kTimeSigContext, "Staff has Float Time but MeasFloat does not."));
    return false;
  }
  out.beats = own.Record().beats;
  out.beatDuration = own.Record().beatDuration;
  out.flags = own.Record().flags & kComposite;
  return true;
}

// The first that applies wins: the staff's separate display signature, the staff's own time, the
// measure's separate display signature, the measure's time.
void KivMeas::VisibleTimeSig(int16_t staff, KivTimeSig& out) const {
  const auto measure = static_cast<int16_t>(Cmper1());
  if (StaffFlags(staff, measure) & kStaffIndependentTime) {
    KivMeasFloat own(staff, measure);
    if (!own.Load()) {
      KivException::Raise(KivLoadEDataFailed(kVisibleTimeSigContext, own.Tag()));
      return;
    }
    const uint16_t flags = own.Record().flags;
    if ((flags & KivMeasFloat::kIndependentTime) && (flags & KivMeasFloat::kIndependentDisplay)) {
      out.beats = own.Record().displayedBeats;
      out.beatDuration = own.Record().displayedBeatDuration;
      // A display signature carries its own abbreviation bit, so Abbreviate and the document's
      // preference are not consulted. The bits are translated one by one, as the display flags
      // have their own layout.
      out.flags = static_cast<uint16_t>(((flags & 0x0001) ? KivTimeSig::kCompositeBeats : 0) |
                                        ((flags & 0x0002) ? KivTimeSig::kCompositeDuration : 0) |
                                        ((flags & 0x0004) ? KivTimeSig::kAbbreviated : 0));
      return;
    }
    if (flags & KivMeasFloat::kIndependentTime) {
      out.beats = own.Record().beats;
      out.beatDuration = own.Record().beatDuration;
      out.flags = flags & kComposite;
      Abbreviate(out);
      return;
    }
  }
  const uint16_t flags20 = Record().flags20;
  // The measure's display flags lie in other bits than the staff record's: 0x0100 and 0x0200 for
  // composite, 0x0002 for abbreviated.
  if (flags20 & 0x0004) {
    out.beats = Record().displayedBeats;
    out.beatDuration = Record().displayedBeatDuration;
    out.flags = static_cast<uint16_t>(((flags20 & 0x0100) ? KivTimeSig::kCompositeBeats : 0) |
                                      ((flags20 & 0x0200) ? KivTimeSig::kCompositeDuration : 0) |
                                      ((flags20 & 0x0002) ? KivTimeSig::kAbbreviated : 0));
    return;
  }
  MeasureTimeSig(out);
}

// Beats count from 1: in 4/4, position 1536 gives 1536 / 1024 + 1 = 2.5. The answer is 0.0 when
// there is no beat length to divide by.
double KivMeas::BeatFromPosition(int32_t position, int16_t staff) const {
  KivTimeSig sig;
  BeatTimeSig(staff, sig);
  if (!sig.IsComposite()) {
    if (sig.beatDuration == 0) return 0.0;
    return static_cast<double>(position) / sig.beatDuration + 1.0;
  }
  // The composite lists are read once for all the beats.
  const std::vector<uint16_t> lengths = sig.BeatLengths();
  if (lengths.empty()) return 0.0;
  const auto count = static_cast<double>(lengths.size());
  int64_t start = 0;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const uint16_t length = lengths[k];
    // With beats of 1536 and 1024, position 2048 passes the first beat and gives (2048 - 1536) /
    // 1024 + 2 = 2.5. For positions from 0 up, a beat of length 0 never meets the test, so it is
    // never a divisor.
    if (start + length > position) return static_cast<double>(position - start) / length + static_cast<double>(k + 1);
    start += length;
  }
  // Beyond the last beat: on in beats of its length.
  const uint16_t last = lengths.back();
  // With the same beats, position 3072 lies 512 beyond the end at 2560 and gives 512 / 1024 + 3 =
  // 3.5.
  if (last == 0) return count + 1.0;
  return static_cast<double>(position - start) / last + (count + 1.0);
}

int32_t KivMeas::ScaleToStaffTime(int32_t position, uint16_t staff) const {
  constexpr int32_t kMeasureEnd = 0x7FFFFFFF;
  // The end-of-measure marker is not a distance and must survive unscaled, since
  // AppendPositionText recognises it by its exact value.
  if (position == kMeasureEnd) return position;
  const KivDoc document(DocumentId());
  const auto measure = static_cast<uint16_t>(Cmper1());
  // Staff 0 stands for the measure's own duration, against which the staff's duration is compared.
  const int64_t nominal = document.GetMeasureDuration(measure, 0);
  const int64_t own = document.GetMeasureDuration(measure, staff);
  if (nominal == own || nominal == 0) return position;
  // In 64 bits: a staff's duration times a position can pass 32 bits.
  const int64_t rounded = (own * position + nominal / 2) / nominal;
  return static_cast<int32_t>(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

bool KivMeas::InstHasVisibleTimeSig(int16_t staff) const {
  // Hiding is tested before everything else, so it wins over the always-show flag and over measure
  // 1.
  if (Record().flags12 & kMeasureHidesTime) return false;
  if (staff > 0) {
    const KivStaff record(static_cast<uint16_t>(staff), static_cast<int16_t>(Cmper1()), 0);
    // The score and the parts have separate hide bits in different flag words; a part ID below 1
    // means the score.
    const bool hidden = FX_GetCurrentPartID() < 1 ? (record.Record().flags22 & kStaffHidesTimeInScore) != 0
                                                  : (record.Record().flags134 & kStaffHidesTimeInParts) != 0;
    if (hidden) return false;
  }
  const auto measure = static_cast<int16_t>(Cmper1());
  // Returning here for measure 1 also keeps the comparison below from asking for a measure 0.
  if (measure < 2 || (Record().flags14 & kMeasureAlwaysShowsTime)) return true;
  KivTimeSig shown;
  KivTimeSig before;
  VisibleTimeSig(staff, shown);
  // The comparison uses the displayed signatures, so a change in the counted beats alone, behind
  // an unchanged display, does not make the signature appear.
  KivMeas(static_cast<int16_t>(measure - 1)).VisibleTimeSig(staff, before);
  return !shown.IsSame(before);
}

bool KivMeas::GetKeylessAttributes(int16_t staff) const {
  // Only the top byte of the version counts: 0x12050000 becomes 0x12000000 and passes, while
  // 0x11FF0000 becomes 0x11000000 and does not.
  if ((KivModule::HostVersion() & 0xFF000000u) < kKeylessVersion) return false;
  const auto measure = static_cast<int16_t>(Cmper1());
  // A staff with an independent key answers from its own record alone; the measure's keyless words
  // are not consulted, even when that record can't be loaded.
  if (StaffFlags(staff, measure) & kStaffIndependentKey) {
    KivMeasFloat own(staff, measure);
    if (!own.Load()) {
      KivException::Raise(KivLoadEDataFailed("KivMeas::GetKeylessAttributes", own.Tag()));
      return false;
    }
    return own.Record().keyless[0] != 0 || own.Record().keyless[1] != 0;
  }
  return Record().keyless[0] != 0 || Record().keyless[1] != 0;
}

namespace {

// "Bar" and the measure's display text, then "End" at the measure's end or "Beat" and the beat (its decimals
// without trailing zeros) at another position above 0; the measure loaded (a failed load leaves its error).
void AppendPositionText(KivVarStringUtf16& text, uint16_t number, int32_t at) {
  KivMeas measure(static_cast<int16_t>(number));
  text.AppendResourceString(IDS_KIV_POSITION_BAR);
  text.Append(u" ");
  char16_t display[kNumberUnits] = {};
  text.Append(MeasureNumberString(static_cast<int16_t>(number), display, kNumberUnits));
  if (at == 0x7FFFFFFF) {
    text.Append(u" ");
    text.AppendResourceString(IDS_KIV_POSITION_END);
  } else if (at >= 1) {
    char beat[64];
    // Four decimals, then trimmed: "2.5000" becomes "2.5" and "3.0000" becomes "3". The trimming
    // stops at the point, so the zero of "10.0000" before it is kept.
    std::snprintf(beat, sizeof beat, "%0.4f", measure.BeatFromPosition(at, 0));
    std::size_t length = std::strlen(beat);
    while (length > 0 && beat[length - 1] == '0') --length;
    if (length > 0 && beat[length - 1] == '.') --length;
    beat[length] = '\0';
    text.Append(u" ");
    text.AppendResourceString(IDS_KIV_POSITION_BEAT);
    text.Append(u" ");
    text.AppendNarrow(beat);
  }
}

// The text into a buffer of `units`: at most units - 1, the rest zeros.
char16_t* CopyText(const KivVarStringUtf16& text, char16_t* buffer, uint32_t units) {
  const char16_t* source = text.Text();
  uint32_t n = 0;
  // Testing n + 1 leaves room for at least one terminating zero, which the fill below writes.
  for (; n + 1 < units && source[n]; ++n) buffer[n] = source[n];
  std::fill(buffer + n, buffer + units, u'\0');
  return buffer;
}

}  // namespace

// Uses only the region's start measure and position. The buffer must hold kPositionTextUnits units
// whatever the text's length, because CopyText fills it to the end.
char16_t* MeasurePositionText(char16_t* buffer, const EREGION& position, int32_t, int32_t) {
  if (!buffer) return buffer;
  KivVarStringUtf16 text;
  AppendPositionText(text, position.startMeas, position.startPos);
  return CopyText(text, buffer, kPositionTextUnits);
}

char16_t* MeasurePositionText(char16_t* buffer, uint16_t staffList, uint16_t slot, uint16_t measure,
                              int32_t position, uint16_t withStaff) {
  if (!buffer) return buffer;
  KivVarStringUtf16 text;
  if (withStaff) {
    // The slot is a place in the staff list, so it is turned into a staff number before the
    // staff's name can be read.
    KivStaff staff(FX_SlotToInst(slot, staffList));
    staff.Load();
    char16_t name[kKivPointTextUnits] = {};
    text.Append(staff.AutoNumberedName(name, static_cast<int16_t>(kKivPointTextUnits)));
    text.Append(u" ");
  }
  AppendPositionText(text, measure, position);
  // This form fills kKivPointTextUnits units, not the other form's kPositionTextUnits; the
  // caller's buffer must match the form it calls.
  return CopyText(text, buffer, kKivPointTextUnits);
}
