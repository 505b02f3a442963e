// Whether the texts of a module's dialog templates fit their controls, in every language, by the stand-in's
// fixed metrics (a dialog font of p points has characters of (h + 1) / 2 pixels and lines of h + 2 pixels,
// h = p * 96 / 72 rounded; dialog units become pixels at a quarter character and an eighth line):
// - a push button's text and 5 pixels on each side fit its width;
// - a check box's or radio button's text fits beside its 16-pixel box, a group box's after 16 pixels;
// - a static text wraps at its width (words, as LTEXT, CTEXT and RTEXT do) and its lines fit its height.
// "&" marks a mnemonic and takes no room ("&&" is one "&").
#pragma once

#include <string>
#include <vector>

#include "standin/rc/ResFile.h"

namespace kivtest {

// One message per control whose text does not fit: "dialog 20001 (Spanish (0x0C0A)): control 4 \"...\"
// needs 130 pixels, has 120".
std::vector<std::string> TextsThatDoNotFit(const standin::rc::ResFile& resources);

// One message per control of a dialog template whose text holds two blanks in a row, as the user would read
// them: "dialog 20100 (English (0x0409)): control 1014 \"Position  X:\" holds two blanks in a row".
std::vector<std::string> TextsWithDoubledBlanks(const standin::rc::ResFile& resources);

}  // namespace kivtest
