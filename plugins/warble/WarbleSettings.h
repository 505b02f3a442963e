// Warble's settings record: a fixed part of 60 bytes (WarbleConfig) and the parentheses' font name after it,
// UTF-8 and terminated. It is the plug-in's settings block in the settings store ("VLCF" record or a saved
// setting's payload) and a stored block is outside input: WarbleSettings::TakeStored reads one of any length.
#pragma once

#include <cstdint>
#include <string>

#include "library/base/KivVarLenStruct.h"

#pragma pack(push, 1)
struct WarbleConfig {
  uint16_t fixedSize;            // 0: 60
  uint32_t leftCharacter;        // 2: the left parenthesis (a code point)
  int16_t leftH;                 // 6: EVPU
  int16_t leftV;                 // 8
  uint32_t rightCharacter;       // 10
  int16_t rightH;                // 14
  int16_t rightV;                // 16
  int16_t space;                 // 18: between the main note's edge and the trill-to note's
  int16_t fontSize;              // 20
  uint16_t fontStyle;            // 22
  uint16_t fontZero;             // 24: 1 = the parentheses use font number 0 (no name)
  uint16_t resetNoteheads;       // 26
  uint16_t unforceHidden;        // 28: Unforce Hidden Accidentals
  uint16_t repositionOnly;       // 30
  int16_t graceDuration;         // 32: EDU
  int16_t reserved34;            // 34: 32767
  int16_t stemRightSeparation;   // 36: added when the main note's stem is on the right
  uint16_t flagStride;           // 38: mark each measure with the grace-note marker expression
  uint16_t options;              // 40: kModifyAll
  uint8_t reserved42[18];
};
#pragma pack(pop)
static_assert(sizeof(WarbleConfig) == 60);

class WarbleSettings : public KivVarLenStruct<WarbleConfig, 60> {
 public:
  static constexpr uint32_t kFixedSize = 60;
  // Hosts from this version on get the music font's own parentheses by default.
  static constexpr uint32_t kNewDefaultsVersion = 0x1B000000;
  static constexpr uint32_t kMostNameCharacters = 511;
  // The most a stored block can usefully hold: the fixed part and a name of 511 characters of 4 bytes.
  static constexpr uint32_t kMostStoredBytes = kFixedSize + 4 * kMostNameCharacters + 1;
  static constexpr uint16_t kModifyAll = 0x1;
  static constexpr int16_t kReserved34 = 32767;

  WarbleSettings();

  WarbleConfig& Config() { return *Data(); }
  const WarbleConfig& Config() const { return *Data(); }

  // The table's defaults (the host's version chooses) with the default font name.
  void SetDefaults(uint32_t hostVersion);
  static const char* DefaultFontName(uint32_t hostVersion);
  // A stored block of n bytes (none: n 0): nothing stored gives the defaults; a fixed size of 0 reads as
  // 60; an older, shorter fixed part becomes 60 with bytes 42-59 zero and the default font name; the name is
  // what the block holds after the fixed part up to its terminator or the block's end, at most 511
  // characters.
  void TakeStored(const uint8_t* block, uint32_t n, uint32_t hostVersion);

  // The font name (UTF-8), and setting it: the record becomes the fixed part followed by the name (cut to
  // 511 characters at a character's start) and its terminator.
  std::string FontName() const;
  void SetFontName(const std::string& name);
};
