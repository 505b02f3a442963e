// The two panels of a measure-number region (the score's and the parts'): which one the current view uses,
// its font and position in use, its flags, and the comparison of what two regions show.
#include <cstring>

#include "library/base/KivFx.h"
#include "library/measures/KivMeasNumberRegion.h"

namespace {

// The five getters below all choose through this test, so font, size, effects and position come
// from the same set. With flags A 0x80 the second set is used; with 0xC0, or with neither bit, the
// first.
bool UsesFirstSet(const EDTMeasNumberBlock& panel) {
  return (panel.flagsA & kNumberBlockSystemStarts) != 0 || (panel.flagsA & kNumberBlockEveryN) == 0;
}

// The host's current part id is read at each call, so the same region can answer with another
// panel after the view changes.
bool ScorePanelInUse(const EDTMeasNumberRegion25_4& record) {
  return FX_GetCurrentPartID() <= 0 || (record.flags & kNumberRegionScoreServesParts) != 0;
}

}  // namespace

const EDTMeasNumberBlock& KivMeasNumberRegion::PanelInUse() const {
  return ScorePanelInUse(Record()) ? Record().score : Record().parts;
}

// A number other than 1 or 2 counts as 0. The reference points into this object's record: writing
// through it changes the record in memory, and nothing is committed here.
EDTMeasNumberBlock& KivMeasNumberRegion::Panel(int16_t panel) {
  if (panel == 1) return Record().score;
  if (panel == 2) return Record().parts;
  return ScorePanelInUse(Record()) ? Record().score : Record().parts;
}

uint16_t KivMeasNumberRegion::FontNumber() const {
  const EDTMeasNumberBlock& panel = PanelInUse();
  return UsesFirstSet(panel) ? panel.font1 : panel.font2;
}

uint16_t KivMeasNumberRegion::FontSize() const {
  const EDTMeasNumberBlock& panel = PanelInUse();
  return UsesFirstSet(panel) ? panel.size1 : panel.size2;
}

uint16_t KivMeasNumberRegion::FontEffects() const {
  const EDTMeasNumberBlock& panel = PanelInUse();
  return UsesFirstSet(panel) ? panel.effects1 : panel.effects2;
}

int16_t KivMeasNumberRegion::PositionX() const {
  const EDTMeasNumberBlock& panel = PanelInUse();
  return UsesFirstSet(panel) ? panel.startOfSystem[0] : panel.insideSystem[0];
}

int16_t KivMeasNumberRegion::PositionY() const {
  const EDTMeasNumberBlock& panel = PanelInUse();
  return UsesFirstSet(panel) ? panel.startOfSystem[1] : panel.insideSystem[1];
}

// Clearing 0x40 from flags A 0x00C0 leaves 0x0080, which also moves the font and position getters
// to the second set.
void KivMeasNumberRegion::SetPanelFlag(uint16_t on, uint16_t mask, int16_t panel) {
  EDTMeasNumberBlock& block = Panel(panel);
  block.flagsA = static_cast<uint16_t>(on ? block.flagsA | mask : block.flagsA & ~mask);
}

// The masks clear before the bits are set, so 0x0013 with mask 0x0003 and bits 0x0002 becomes
// 0x0012. Bits outside the mask are set too.
void KivMeasNumberRegion::SetAlignmentBits(uint16_t maskB, uint16_t bitsB, uint16_t maskA, uint16_t bitsA,
                                           int16_t panel) {
  EDTMeasNumberBlock& block = Panel(panel);
  block.flagsB = static_cast<uint16_t>((block.flagsB & ~maskB) | bitsB);
  block.flagsA = static_cast<uint16_t>((block.flagsA & ~maskA) | bitsA);
}

uint16_t KivMeasNumberRegion::IsSameAttributes(const KivMeasNumberRegion& a, const KivMeasNumberRegion& b) {
  if (a.FontNumber() != b.FontNumber() || a.FontSize() != b.FontSize() || a.FontEffects() != b.FontEffects())
    return 0;
  // The whole code point is compared, since FirstSymbol keeps only 16 bits and would take 0x1D7CE
  // for 0xD7CE.
  if (a.FirstCharacter() != b.FirstCharacter() || a.Record().symbolCount != b.Record().symbolCount) return 0;
  if (a.PositionX() != b.PositionX() || a.PositionY() != b.PositionY()) return 0;
  const EDTMeasNumberBlock& pa = a.PanelInUse();
  const EDTMeasNumberBlock& pb = b.PanelInUse();
  // The two flags that choose the set are left out: they count only through the values already
  // compared.
  constexpr uint16_t kCompared =
      kNumberBlockEnclosure1 | kNumberBlockEnclosure2 | kNumberBlockExtras | kNumberBlock400;
  if ((pa.flagsA & kCompared) != (pb.flagsA & kCompared)) return 0;
  // Testing one panel is enough, as the flags were just found equal. Without the flag, differing
  // extra values are ignored.
  if ((pa.flagsA & kNumberBlockExtras) && (pa.extra1 != pb.extra1 || pa.extra2 != pb.extra2)) return 0;
  return a.Prefix() == b.Prefix() && a.Suffix() == b.Suffix() ? 1 : 0;
}
