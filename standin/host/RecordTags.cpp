#include "standin/host/RecordTags.h"

#include <cstddef>
#include <cstdio>
#include <iterator>

namespace standin {
namespace {

constexpr uint32_t kV = 0x1B400000;  // the interface version word
constexpr KeyFamily kOther = KeyFamily::kOther;
constexpr KeyFamily kDetail = KeyFamily::kDetail;
constexpr KeyFamily kPref = KeyFamily::kPref;
constexpr KeyFamily kEntry = KeyFamily::kEntry;
constexpr PartBehaviour kShared = PartBehaviour::kShared;
// Records that a linked part may hold in a version of its own: the items a part can hide, place or
// number apart from the score (expression assignments, page texts, smart shapes and their centre shapes,
// separately placed measure numbers).
constexpr PartBehaviour kLinked = PartBehaviour::kLinked;
// Records that the score and each linked part keep apart, each its own set: the layout (systems, pages,
// the staff lists with the part's staff order and its systems' staves, staff enductions, frozen systems),
// and which notes of a chord a staff shows in a part (part voicing).
constexpr PartBehaviour kPerView = PartBehaviour::kPerView;

// The small source records of the emulated preferences: six u16 words, tagged by two characters and "to"
// (the source "OA" is the record "AOto").
constexpr uint32_t Source(char c1, char c2) {
  return KivTag(c2, c1, 't', 'o');
}
#define KIV_PREF_SOURCE(c1, c2) \
  { Source(c1, c2), "preference source " #c1 #c2, kOther, {{kV, 12}}, kShared }

// The emulated preferences ("50fp", "PDfp", "SMfp", "ISfp") are not here: the host keeps no records of their
// own (the plug-ins build them from small source records).
constexpr RecordTag kTags[] = {
    // Records keyed by cmper1 and inci.
    {Tag("OD\3O"), "shape expression definition", kOther, {{kV, 34}}, kShared},
    {Tag("eD\2O"), "enclosure of a text expression", kOther, {{kV, 24}}, kShared},
    {Tag("Dpto"), "part definition", kOther, {{kV, 12}}, kShared},
    {Tag("SI\6O"), "staff (raw)", kOther, {{kV, 72}}, kShared},
    {Tag("Ifto"), "fret instrument incidence", kOther, {{kV, 12}}, kShared},
    {Tag("MO\3O"), "miscellaneous preferences", kOther, {{kV, 36}}, kShared},
    {Tag("MO\2O"), "miscellaneous preferences (hosts before 0x1B400000)", kOther, {{kV, 36}}, kShared},
    {Tag("XI\4O"), "articulation definition", kOther, {{kV, 60}}, kShared},
    {Tag("RB\2O"), "backward repeat", kOther, {{kV, 16}}, kShared},
    {Tag("KBOS"), "bookmark", kOther, {{kV, 24}}, kShared},
    {Tag("NFOS"), "font name definition", kOther, {{0x11000000, 1036}}, kShared},
    {Tag("ADto"), "music-spacing list", kOther, {{0x09000000, 12}}, kShared},
    {Tag("KB\2O"), "bookmark (without its name)", kOther, {{kV, 24}}, kShared},
    {Tag("slOS"), "custom line definition", kOther, {{kV, 72}}, kShared},
    {Tag("SEOS"), "ending repeat", kOther, {{kV, 24}}, kShared},
    {Tag("EHOS"), "file header", kOther, {{0x19200000, 358}, {kV, 457}}, kShared},
    {Tag("MFto"), "frozen measures", kOther, {{kV, 12}}, kPerView},
    {Tag("If\25O"), "fret instrument", kOther, {{kV, 252}}, kShared},
    {Tag("uIOS"), "instrument used", kOther, {{kV, 24}}, kPerView},
    {Tag("AKto"), "key attributes", kOther, {{kV, 12}}, kShared},
    {Tag("FKto"), "key format", kOther, {{kV, 12}}, kShared},
    {Tag("CMOS"), "marking category (assembled, read only)", kOther, {{kV, 296}}, kShared},
    {Tag("CM\3O"), "marking category (raw)", kOther, {{kV, 36}}, kShared},
    {Tag("nmto"), "marking category name (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("NMOS"), "measure-number region", kOther, {{kV, 398}}, kShared},
    {Tag("SMOS"), "measure", kOther, {{kV, 30}}, kShared},
    {Tag("a&to"), "articulation metatool", kOther, {{kV, 12}}, kShared},
    {Tag("d&to"), "expression metatool", kOther, {{kV, 12}}, kShared},
    {Tag("f&to"), "clef metatool", kOther, {{kV, 12}}, kShared},
    {Tag("h&to"), "smart-shape metatool", kOther, {{kV, 12}}, kShared},
    {Tag("k&to"), "key-signature metatool", kOther, {{kV, 12}}, kShared},
    {Tag("s&to"), "staff-style metatool", kOther, {{kV, 12}}, kShared},
    {Tag("GMto"), "multi-staff instrument group", kOther, {{kV, 12}}, kShared},
    {Tag("SPOS"), "page", kOther, {{kV, 22}}, kPerView},
    {Tag("Tp\2O"), "page text", kOther, {{kV, 24}}, kLinked},
    {Tag("GPfp"), "part preferences", kOther, {{kV, 12}}, kShared},
    {Tag("iDOS"), "percussion note definition", kOther, {{kV, 20}}, kShared},
    {Tag("DSto"), "raw shape", kOther, {{kV, 12}}, kShared},
    {Tag("DSOS"), "shape (variable length)", kOther, {{kV, 0}}, kShared},
    {Tag("xS\10O"), "smart shape", kOther, {{kV, 92}}, kLinked},
    {Tag("xMto"), "smart-shape measure link", kOther, {{0x09000000, 12}, {kV, 12}}, kShared},
    {Tag("SIOS"), "staff", kOther, {{0x12000000, 136}}, kShared},
    {Tag("SNto"), "staff full-name position", kOther, {{kV, 12}}, kShared},
    {Tag("snto"), "staff abbreviated-name position", kOther, {{kV, 12}}, kShared},
    {Tag("SDto"), "drum staff", kOther, {{kV, 12}}, kShared},
    {Tag("CSOS"), "staff at a position (read only)", KeyFamily::kStaffPosition, {{0x12000000, 136}}, kShared},
    {Tag("YSOS"), "staff style", kOther, {{kV, 296}}, kShared},
    {Tag("yNto"), "staff style full-name position", kOther, {{kV, 12}}, kShared},
    {Tag("YNto"), "staff style abbreviated-name position", kOther, {{kV, 12}}, kShared},
    {Tag("YFto"), "staff style drum staff", kOther, {{kV, 12}}, kShared},
    {Tag("SSOS"), "staff system", kOther, {{kV, 28}}, kPerView},
    {Tag("XT\3O"), "text block", kOther, {{kV, 30}}, kShared},
    {Tag("XTOS"), "text block", kOther, {{kV, 30}}, kShared},
    {Tag("TDOS"), "text expression definition (variable length)", kOther, {{kV, 0}}, kShared},
    {Tag("UROS"), "text repeat", kOther, {{kV, 14}}, kShared},
    {Tag("SROS"), "text repeat style", kOther, {{kV, 16}}, kShared},
    {Tag("t&to"), "time-signature metatool", kOther, {{kV, 12}}, kShared},
    {Tag("u&\3O"), "tuplet metatool", kOther, {{0x09000000, 36}, {kV, 36}}, kShared},
    {Tag("DVto"), "part voicing", kOther, {{kV, 12}}, kPerView},
    {Tag("ECto"), "clef change", kOther, {{kV, 12}}, kShared},
    {Tag("IX\2O"), "multimeasure rest", kOther, {{kV, 24}}, kShared},
    {Tag("CBto"), "beat-chart element", kOther, {{kV, 20}}, kShared},
    {Tag("YDOS"), "expression assignment", kOther, {{kV, 44}}, kLinked},
    {Tag("yS\2O"), "staff style assignment", kOther, {{kV, 24}}, kPerView},
    {Tag("UTto"), "composite time numerator (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("LTto"), "composite time denominator (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("pTto"), "key tonal centres (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("nTto"), "key attribute array nT (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("pOto"), "key attribute array pO (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("nOto"), "key attribute array nO (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("pAto"), "key attribute array pA (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("nAto"), "key attribute array nA (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("MKto"), "key step map (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("sCto"), "expression staff list of the score (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("pCto"), "expression staff list of the parts (chained)", kOther, {{kV, 12}}, kShared},
    {Tag("LCso"), "expression staff list name (chained)", kOther, {{kV, 12}}, kShared},
    KIV_PREF_SOURCE('O', 'A'),
    KIV_PREF_SOURCE('O', 'B'),
    KIV_PREF_SOURCE('O', 'b'),
    KIV_PREF_SOURCE('O', 'D'),
    KIV_PREF_SOURCE('O', 'G'),
    KIV_PREF_SOURCE('O', 'K'),
    KIV_PREF_SOURCE('O', 'l'),
    KIV_PREF_SOURCE('O', 'M'),
    KIV_PREF_SOURCE('O', 'N'),
    KIV_PREF_SOURCE('O', 'Q'),
    KIV_PREF_SOURCE('O', 'q'),
    KIV_PREF_SOURCE('O', 'R'),
    KIV_PREF_SOURCE('O', 'r'),
    KIV_PREF_SOURCE('O', 's'),
    KIV_PREF_SOURCE('O', 'T'),
    KIV_PREF_SOURCE('O', 't'),
    KIV_PREF_SOURCE('O', 'U'),
    KIV_PREF_SOURCE('O', 'u'),
    KIV_PREF_SOURCE('O', 'Y'),
    KIV_PREF_SOURCE('O', 'Z'),
    KIV_PREF_SOURCE('P', 'G'),
    // Records keyed by cmper1, cmper2 and inci.
    {Tag("FGDS"), "frame holder", kDetail, {{kV, 14}}, kShared},
    {Tag("xC\3D"), "centre shape", kDetail, {{kV, 30}}, kLinked},
    {Tag("GNDS"), "staff group", kDetail, {{kV, 36}}, kShared},
    {Tag("IH\25D"), "shape notes", kDetail, {{0x11000000, 410}, {kV, 410}}, kShared},
    {Tag("IHtd"), "shape-note options", kDetail, {{0x11000000, 12}}, kShared},
    {Tag("YH\25D"), "staff style shape notes", kDetail, {{kV, 410}}, kShared},
    {Tag("YHtd"), "staff style shape-note attributes", kDetail, {{kV, 12}}, kShared},
    {Tag("IM\4D"), "separate measure number", kDetail, {{kV, 40}}, kLinked},
    {Tag("LFDS"), "measure float", kDetail, {{kV, 20}}, kShared},
    {Tag("PLtd"), "staff enduction", kDetail, {{kV, 10}}, kPerView},
    {Tag("hCDS"), "chord", kDetail, {{kV, 30}}, kShared},
    {Tag("tmtd"), "measure text", kDetail, {{kV, 10}}, kShared},
    {Tag("SKtd"), "key accidental symbols (chained)", kDetail, {{kV, 12}}, kShared},
    {Tag("pCtd"), "key clef placements pC (chained)", kDetail, {{kV, 12}}, kShared},
    {Tag("nCtd"), "key clef placements nC (chained)", kDetail, {{kV, 12}}, kShared},
    // Baselines: document-wide lyric baselines at (0, 0, inci), one per lyric number; per-system baselines
    // at (system, staff, inci), kept by each view with its systems.
    {Tag("vBtd"), "lyric baseline of verses", kDetail, {{kV, 10}}, kShared},
    {Tag("cBtd"), "lyric baseline of choruses", kDetail, {{kV, 10}}, kShared},
    {Tag("sBtd"), "lyric baseline of sections", kDetail, {{kV, 10}}, kShared},
    {Tag("vbtd"), "system baseline of verses", kDetail, {{kV, 10}}, kPerView},
    {Tag("cbtd"), "system baseline of choruses", kDetail, {{kV, 10}}, kPerView},
    {Tag("SBtd"), "system baseline of sections", kDetail, {{kV, 10}}, kPerView},
    {Tag("aXtd"), "system baseline of expressions", kDetail, {{kV, 10}}, kPerView},
    {Tag("bXtd"), "system baseline of expressions (second kind)", kDetail, {{kV, 10}}, kPerView},
    {Tag("lCtd"), "system baseline of chords", kDetail, {{kV, 10}}, kPerView},
    {Tag("lGtd"), "system baseline of chords (second kind)", kDetail, {{kV, 10}}, kPerView},
    // Raw texts: UTF-16 units with a terminator, keyed by the text number alone (as preferences are).
    {Tag("lbxt"), "raw text of a text block", kPref, {{kV, 0}}, kShared},
    {Tag("ssxt"), "raw text of a custom line", kPref, {{kV, 0}}, kShared},
    {Tag("mbxt"), "raw text of a bookmark's name", kPref, {{kV, 0}}, kShared},
    {Tag("ifxt"), "raw text of the file information", kPref, {{kV, 0}}, kShared},
    {Tag("evxt"), "lyric text of a verse", kPref, {{kV, 0}}, kShared},
    {Tag("hcxt"), "lyric text of a chorus", kPref, {{kV, 0}}, kShared},
    {Tag("esxt"), "lyric text of a section", kPref, {{kV, 0}}, kShared},
    // Preferences, keyed by cmper1.
    {Tag("fdfp"), "font", kPref, {{kV, 6}}, kShared},
    {Tag("AOfp"), "accidental preferences", kPref, {{kV, 12}}, kShared},
    {Tag("DOfp"), "augmentation-dot preferences", kPref, {{kV, 10}}, kShared},
    {Tag("BOfp"), "barline preferences", kPref, {{kV, 32}}, kShared},
    {Tag("bOfp"), "beam preferences", kPref, {{kV, 16}}, kShared},
    {Tag("pcfp"), "chord preferences", kPref, {{kV, 34}}, kShared},
    {Tag("fcbg"), "clef definition", kPref, {{kV, 20}}, kShared},
    {Tag("ZOfp"), "clef preferences", kPref, {{kV, 18}}, kShared},
    {Tag("pgfp"), "general preferences", kPref, {{kV, 76}}, kShared},
    {Tag("GOfp"), "grace-note preferences", kPref, {{kV, 12}}, kShared},
    {Tag("gOfp"), "grid and guide preferences", kPref, {{0x09000000, 50}, {kV, 50}}, kShared},
    {Tag("KOfp"), "key-signature preferences", kPref, {{kV, 24}}, kShared},
    {Tag("ALfp"), "layer preferences", kPref, {{0x09000000, 4}, {kV, 4}}, kShared},
    {Tag("lOfp"), "line and curve preferences", kPref, {{kV, 34}}, kShared},
    {Tag("eOfp"), "multimeasure-rest preferences", kPref, {{kV, 22}}, kShared},
    {Tag("cmfp"), "music-character preferences", kPref, {{kV, 322}}, kShared},
    {Tag("QOfp"), "music-spacing preferences", kPref, {{0x09000000, 38}, {kV, 38}}, kShared},
    {Tag("rOfp"), "note and rest preferences", kPref, {{kV, 90}}, kShared},
    {Tag("aOfp"), "page-format preferences", kPref, {{kV, 112}}, kShared},
    {Tag("LOfp"), "lyric preferences (variable length)", kPref, {{kV, 0}}, kShared},
    {Tag("iOfp"), "piano-brace preferences", kPref, {{0x09000000, 46}}, kShared},
    {Tag("ROfp"), "repeat and ending preferences", kPref, {{0x09000000, 78}}, kShared},
    {Tag("hOfp"), "smart-shape preferences", kPref, {{kV, 458}}, kShared},
    {Tag("SOfp"), "staff preferences", kPref, {{kV, 34}}, kShared},
    {Tag("sOfp"), "stem preferences", kPref, {{kV, 1810}}, kShared},
    {Tag("TOfp"), "text preferences", kPref, {{kV, 138}}, kShared},
    {Tag("tOfp"), "tie preferences", kPref, {{kV, 158}}, kShared},
    {Tag("uOfp"), "time-signature preferences", kPref, {{kV, 28}}, kShared},
    {Tag("PTfp"), "tuplet preferences", kPref, {{kV, 38}}, kShared},
    // Entry and note details, keyed by entry number and inci.
    {Tag("bude"), "beam stub direction", kEntry, {{kV, 10}}, kShared},
    {Tag("EUde"), "beam extension (up stem)", kEntry, {{kV, 10}}, kShared},
    {Tag("EDde"), "beam extension (down stem)", kEntry, {{kV, 10}}, kShared},
    {Tag("SAde"), "note alterations", kEntry, {{kV, 10}}, kShared},
    {Tag("MIde"), "articulation", kEntry, {{kV, 14}}, kShared},
    {Tag("USde"), "custom stem (up)", kEntry, {{kV, 10}}, kShared},
    {Tag("lsde"), "custom stem (down)", kEntry, {{kV, 10}}, kShared},
    // A part's own position adjustment and frozen stem of an entry (PartFields.h): each view its own.
    {Tag("PEde"), "entry part field", kEntry, {{kV, 10}}, kPerView},
    {Tag("ELde"), "lyric entry information", kEntry, {{kV, 10}}, kShared},
    {Tag("Bsde"), "secondary beam break", kEntry, {{kV, 10}}, kShared},
    {Tag("xEde"), "smart-shape entry mark", kEntry, {{kV, 10}}, kShared},
    {Tag("xLde"), "smart-shape mark on a lyric syllable", kEntry, {{kV, 10}}, kShared},
    {Tag("PT\3E"), "tuplet", kEntry, {{kV, 30}}, kShared},
    {Tag("hA\2E"), "accidental alteration", kEntry, {{kV, 20}}, kShared},
    {Tag("DCde"), "cross staff", kEntry, {{kV, 10}}, kShared},
    {Tag("odde"), "dot alteration", kEntry, {{kV, 10}}, kShared},
    {Tag("nc\2E"), "notehead alteration", kEntry, {{kV, 20}}, kShared},
    {Tag("Cnde"), "percussion note code", kEntry, {{kV, 10}}, kShared},
    {Tag("sT\3E"), "tie alteration", kEntry, {{kV, 30}}, kShared},
    {Tag("eT\3E"), "tie alteration (tie end)", kEntry, {{kV, 30}}, kShared},
    // Beam and stem alterations: a linked part may keep its own version.
    {Tag("HB\2E"), "beam alteration (up stem)", kEntry, {{kV, 20}}, kLinked},
    {Tag("LB\2E"), "beam alteration (down stem)", kEntry, {{kV, 20}}, kLinked},
    {Tag("Hb\2E"), "secondary beam alteration (up stem)", kEntry, {{kV, 20}}, kLinked},
    {Tag("Lb\2E"), "secondary beam alteration (down stem)", kEntry, {{kV, 20}}, kLinked},
    {Tag("TSde"), "stem alteration", kEntry, {{kV, 10}}, kLinked},
    {Tag("tSde"), "stem alteration under a beam", kEntry, {{kV, 10}}, kLinked},
    {Tag("EvdS"), "lyric syllable of a verse", kEntry, {{kV, 20}}, kShared},
    {Tag("HcdS"), "lyric syllable of a chorus", kEntry, {{kV, 20}}, kShared},
    {Tag("EsdS"), "lyric syllable of a section", kEntry, {{kV, 20}}, kShared},
};

}  // namespace

#undef KIV_PREF_SOURCE

const RecordLayout* RecordTag::LayoutFor(uint32_t version) const {
  for (const RecordLayout& layout : layouts)
    if (layout.version != 0 && layout.version == version) return &layout;
  return nullptr;
}

uint32_t RecordTag::StoredSize() const {
  return layouts[0].size > layouts[1].size ? layouts[0].size : layouts[1].size;
}

uint32_t StoredTag(uint32_t tag) {
  // The second tags of text blocks and of bookmarks read and write the records themselves.
  if (tag == Tag("XT\3O")) return Tag("XTOS");
  if (tag == Tag("KB\2O")) return Tag("KBOS");
  return tag;
}

bool IsPerViewTag(uint32_t tag) {
  const RecordTag* known = FindRecordTag(tag);
  return known && known->parts == PartBehaviour::kPerView;
}

namespace {

// The tags' index: an open-addressed table of the entries (each tag's first), found by a hash of the tag.
// Every record call looks its tag up, some more than once, so the lookup is a probe or two instead of a
// walk through the table.
constexpr std::size_t kIndexSlots = 512;  // a power of two, more than twice the tags
static_assert(std::size(kTags) * 2 < kIndexSlots);

constexpr std::size_t IndexSlot(uint32_t tag) {
  return (tag * 0x9E3779B1u) >> 23;  // the top 9 bits of a multiplicative hash: 0 .. 511
}

struct TagIndex {
  const RecordTag* slots[kIndexSlots] = {};

  constexpr TagIndex() {
    for (const RecordTag& entry : kTags) {
      std::size_t slot = IndexSlot(entry.tag);
      while (slots[slot] != nullptr && slots[slot]->tag != entry.tag) slot = (slot + 1) % kIndexSlots;
      if (slots[slot] == nullptr) slots[slot] = &entry;  // a tag listed twice keeps its first entry
    }
  }
};

constexpr TagIndex kIndex;  // built by the compiler: ready before any static initialiser asks

}  // namespace

const RecordTag* FindRecordTag(uint32_t tag) {
  for (std::size_t slot = IndexSlot(tag);; slot = (slot + 1) % kIndexSlots) {
    const RecordTag* entry = kIndex.slots[slot];
    if (entry == nullptr || entry->tag == tag) return entry;
  }
}

std::span<const RecordTag> KnownRecordTags() {
  return kTags;
}

uint16_t KeyBytes(KeyFamily family) {
  switch (family) {
    case KeyFamily::kOther:
      return 4;
    case KeyFamily::kDetail:
    case KeyFamily::kEntry:
      return 6;
    case KeyFamily::kStaffPosition:
      return 8;
    case KeyFamily::kPref:
      return 2;
  }
  return 0;
}

std::string TagText(uint32_t tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
    if (c < 0x20 || c > 0x7E) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", tag);
      return hex;
    }
    text += c;
  }
  return "'" + text + "'";
}

std::string RecordKindText(uint32_t tag) {
  const std::string text = TagText(tag);
  const RecordTag* known = text[0] == '\'' ? nullptr : FindRecordTag(tag);
  return known ? std::string(known->name) + " " + text : text;
}

}  // namespace standin
