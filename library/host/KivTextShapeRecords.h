// The host's records of texts, shapes, custom lines and articulations, as the library and the stand-in host
// see them: packed, little-endian, of the host's exact sizes. Fields the library only carries are named by
// their offset.
//
// A text block ("XTOS") names its raw text (a record of UTF-16 code units under a tag 0x7478xxxx, keyed by
// the text number alone) and its frame shape. A shape ("DSOS") is a record of variable length: the header
// below, then an array of drawing instructions and an array of values; its raw shape ("DSto") tells whether
// it holds a drawing at all. Custom line definitions ("slOS") name their cap shapes and five texts;
// articulation definitions name their characters, fonts and shapes; an articulation on an entry names its
// definition.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A text block.
struct EDTTextBlock25_4 {
  uint16_t rawText;     // the raw text's number; 0: no text
  uint8_t layout2[4];   // compared
  uint16_t frameShape;  // the frame's shape number; 0: no frame
  uint8_t layout8[6];   // compared
  uint16_t flags;       // kTextBlockExactFlag is compared only by the exact comparison
  uint8_t layout16[4];  // compared
  uint16_t extentHigh;  // 20 and 22: the high and low halves of one signed 32-bit value, compared
  uint16_t extentLow;
  uint16_t rawTextTag;  // the lower half of the raw text's tag (the upper half is 0x7478)
  uint16_t exactWord;   // compared only by the exact comparison
  uint8_t reserved28[2];
};
constexpr uint16_t kTextBlockExactFlag = 0x2000;

// Whether a shape holds a drawing: both words 0 mean that the shape exists and draws nothing.
struct EDTRawShape {
  uint16_t drawing[2];
  uint8_t reserved4[8];
};

// The fixed start of a shape's data. The instruction array runs from its offset to the value array's
// offset, the value array from its offset to the end of the data; each array's element size is its length
// divided by its count.
struct EDTShape2014b {
  uint8_t reserved0[2];        // not compared
  uint8_t header[112];         // compared byte for byte
  uint16_t filled;             // compared as zero or not
  uint32_t instructionOffset;  // from the start of the data
  uint32_t valueOffset;
  int32_t instructionCount;
  int32_t valueCount;
};
// The compared parts of the array elements: an instruction's u16 at 0, byte 3 and u16 at 4; a value's f64
// at 0 and u32 at 8, and (in an element larger than 12 bytes) its u16 at 12 as zero or not.
constexpr std::size_t kShapeInstructionBytes = 6;
constexpr std::size_t kShapeValueBytes = 12;

// A custom line definition: its line style and parameters, two end caps (kind 2: the value's low 16 bits
// are a shape number) and five texts (raw texts "ssxt"; 0 none).
struct EDTCustomLineDefinition2012 {
  uint16_t lineStyle;     // 0, 1 or 2 (a line drawn with a character of the font at offset 6)
  uint8_t style2[4];      // style 0: the u16 at 2; style 1: the u32 at 2; style 2: the bytes 2 to 5
  uint16_t font;          // style 1: compared as a value; style 2: a font number
  uint8_t style8[2];      // style 2
  uint32_t style10;       // style 2
  uint16_t style14;       // style 2
  uint16_t startCapKind;  // kCapShape: the start cap is a shape
  uint16_t endCapKind;
  uint32_t startCapValue;
  uint32_t endCapValue;
  uint16_t word28;
  uint16_t texts[5];
  uint8_t parameters40[30];  // compared byte for byte
  uint8_t reserved70[2];
};
constexpr uint16_t kCapShape = 2;
constexpr uint16_t kLineStyleCharacter = 2;

// An articulation definition: how the mark looks in its main and its flipped position (a character of a
// font, or a shape when the flag bit says so) and how it is placed.
struct EDTArticulationDefinition25_6 {
  uint32_t mainChar;
  uint16_t mainFont;
  uint16_t word6;
  uint16_t word8;
  uint16_t word10;  // compared in every comparison
  uint32_t flippedChar;
  uint16_t flippedFont;
  uint16_t word18;
  uint16_t word20;
  uint16_t word22;
  uint16_t flags;  // kArticulationMainShape, kArticulationFlippedShape; the low three bits always compared
  uint16_t word26;
  uint16_t word28;
  uint16_t word30;
  uint16_t word32;
  uint16_t mainShape;
  uint16_t flippedShape;
  uint16_t word38;
  uint16_t word40;
  uint16_t word42;
  uint16_t word44;
  uint16_t word46;
  uint16_t word48;
  uint8_t reserved50[10];
};
constexpr uint16_t kArticulationMainShape = 0x2;
constexpr uint16_t kArticulationFlippedShape = 0x4;

// An articulation on an entry (one record per articulation, numbered by inci).
struct EDTArticulation25_6 {
  uint16_t definition;  // the articulation definition; 0: none
  int16_t horizontalOffset;
  uint8_t placement4[2];
  int16_t verticalOffset;
  int16_t verticalExtent;
  uint8_t flags;  // bit 0: a higher staff's mark stands for this one
  uint8_t placement11;
  uint16_t ownWord;  // kept by each record for itself: copies never overwrite it
};

// The state of the host's caret-command parser: the font, size and effects of the text so far (as the
// host's font record EEnigmaFont lays them out), then bytes the host keeps for itself.
struct KivFontState {
  uint16_t font;
  uint16_t size;
  uint16_t effects;
  uint8_t host[16];
};

#pragma pack(pop)

static_assert(sizeof(EDTTextBlock25_4) == 30);
static_assert(offsetof(EDTTextBlock25_4, frameShape) == 6);
static_assert(offsetof(EDTTextBlock25_4, flags) == 14);
static_assert(offsetof(EDTTextBlock25_4, extentHigh) == 20);
static_assert(offsetof(EDTTextBlock25_4, rawTextTag) == 24);
static_assert(offsetof(EDTTextBlock25_4, exactWord) == 26);
static_assert(sizeof(EDTRawShape) == 12);
static_assert(sizeof(EDTShape2014b) == 132);
static_assert(offsetof(EDTShape2014b, filled) == 114);
static_assert(offsetof(EDTShape2014b, instructionOffset) == 116);
static_assert(offsetof(EDTShape2014b, valueOffset) == 120);
static_assert(offsetof(EDTShape2014b, instructionCount) == 124);
static_assert(offsetof(EDTShape2014b, valueCount) == 128);
static_assert(sizeof(EDTCustomLineDefinition2012) == 72);
static_assert(offsetof(EDTCustomLineDefinition2012, font) == 6);
static_assert(offsetof(EDTCustomLineDefinition2012, style10) == 10);
static_assert(offsetof(EDTCustomLineDefinition2012, startCapKind) == 16);
static_assert(offsetof(EDTCustomLineDefinition2012, startCapValue) == 20);
static_assert(offsetof(EDTCustomLineDefinition2012, word28) == 28);
static_assert(offsetof(EDTCustomLineDefinition2012, texts) == 30);
static_assert(offsetof(EDTCustomLineDefinition2012, parameters40) == 40);
static_assert(sizeof(EDTArticulationDefinition25_6) == 60);
static_assert(offsetof(EDTArticulationDefinition25_6, flippedChar) == 12);
static_assert(offsetof(EDTArticulationDefinition25_6, flippedFont) == 16);
static_assert(offsetof(EDTArticulationDefinition25_6, flags) == 24);
static_assert(offsetof(EDTArticulationDefinition25_6, mainShape) == 34);
static_assert(offsetof(EDTArticulationDefinition25_6, flippedShape) == 36);
static_assert(offsetof(EDTArticulationDefinition25_6, word48) == 48);
static_assert(sizeof(EDTArticulation25_6) == 14);
static_assert(offsetof(EDTArticulation25_6, verticalOffset) == 6);
static_assert(offsetof(EDTArticulation25_6, flags) == 10);
static_assert(offsetof(EDTArticulation25_6, ownWord) == 12);
static_assert(sizeof(KivFontState) == 22);
