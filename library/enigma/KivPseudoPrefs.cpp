/*
 * Copies chosen words between host preference records and small rows of 16-bit words, driven by
 * tables that pair a row word with a byte offset in the record. Load reads the records and then
 * copies out; Commit loads host records again before it copies the row in, so that words without a
 * table entry go back as the document has them. Structures drawn from two records commit both
 * through one undo object, so that the document never keeps just one half. The music characters
 * differ in that one whole record stays in the wrapper between Load and Commit.
 */
#include "library/enigma/KivPseudoPrefs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivRecordWords.h"

namespace {

// A library word and the byte offset of the host word it stands for: the word itself, a 32-bit field in two
// library words (this one and the next), or the word negated.
enum WordForm : uint8_t { kWord, kLong, kNot };
// The word is an index into the row while the offset counts bytes, so {0, 6} pairs row word 0 with
// the record's fourth 16-bit word.
struct WordMap {
  uint8_t word;
  uint16_t offset;
  WordForm form = kWord;
};

constexpr WordMap kDotMap[] = {{0, 6}, {1, 2}, {2, 8}, {3, 0}, {4, 4}};
// Row word 3 has no entry: CopyOut leaves it as it was and CopyIn never passes it to the host.
constexpr WordMap kBeamMap[] = {{0, 4}, {1, 6}, {2, 12}, {4, 0}, {5, 8}, {6, 10}, {7, 2}};
constexpr WordMap kClefMap[] = {{0, 4}, {1, 6}, {2, 8}, {3, 10}, {4, 0}, {5, 2}, {6, 16}, {7, 12}, {8, 14}};
// Row word 1 and host offset 14 have no entry, so neither is copied in either direction.
constexpr WordMap kStemsMap[] = {{0, 12}, {2, 2}, {3, 4}, {4, 0}, {5, 6}, {6, 10}, {7, 8}, {8, 16}};
constexpr WordMap kNotesRestsDistanceMap[] = {{0, 50}, {1, 52}};
constexpr WordMap kMusicCharsDistanceMap[] = {{0, 8}, {1, 10}, {2, 12}};
// Offset 10 is passed over, so from word 5 on the offset is 2 * word + 2 (word 15 sits at 32). The
// row's last word, 16, has no entry.
constexpr WordMap kLinesMap[] = {{0, 0},   {1, 2},   {2, 4},   {3, 6},  {4, 8},   {5, 12},
                                 {6, 14},  {7, 16},  {8, 18},  {9, 20}, {10, 22}, {11, 24},
                                 {12, 26}, {13, 28}, {14, 30}, {15, 32}};

// Words 2 to 4 of the notes-and-rests structure take offsets 4, 2, 0; words 5 to 46 offsets 6 to 88.
std::vector<WordMap> NotesRestsMap() {
  std::vector<WordMap> map = {{2, 4}, {3, 2}, {4, 0}};
  // The arithmetic is done in int, and a braced initializer allows no narrowing, hence the cast.
  for (uint8_t word = 5; word <= 46; ++word) map.push_back({word, static_cast<uint16_t>(2 * word - 4)});
  return map;
}

constexpr WordMap kAcciMap[] = {{0, 0}, {1, 2}, {2, 8}, {3, 10}, {4, 4}, {5, 6}};
constexpr WordMap kGraceNoteMap[] = {{0, 6}, {1, 2}, {2, 0}, {3, 10}, {4, 4}, {5, 8}};
constexpr WordMap kKeySigMap[] = {{0, 6}, {1, 10}, {2, 8},  {3, 12}, {4, 14},  {5, 2},
                                  {6, 4}, {7, 0},  {8, 18}, {9, 20}, {10, 16}, {11, 22}};
// A kLong entry takes two row words, so the next entry skips one: {2, 28, kLong} fills words 2 and
// 3 from offsets 28 and 30, and word 4 follows.
constexpr WordMap kBarlineMap[] = {{0, 20},        {1, 22},  {2, 28, kLong}, {4, 18}, {5, 16},
                                   {6, 24, kLong}, {8, 12},  {9, 0},         {10, 2}, {11, 4},
                                   {12, 8},        {13, 10}, {14, 6, kNot},  {15, 14}};
constexpr WordMap kTextMap[] = {{0, 6},         {1, 8},         {2, 10},         {3, 0},   {4, 2},   {5, 4},
                                {6, 12, kLong}, {8, 16, kLong}, {10, 20, kLong}, {12, 24}, {13, 26}, {14, 28},
                                {15, 30},       {16, 32},       {17, 34},        {18, 36}};
// Host offsets 16 and 18 have no entry; a commit leaves them as they were loaded.
constexpr WordMap kChordMap[] = {{0, 0, kLong}, {2, 8},  {3, 10},  {4, 12},        {5, 14},  {6, 24}, {7, 26},
                                 {8, 28},       {9, 30}, {10, 32}, {11, 4, kLong}, {13, 20}, {14, 22}};
// The time-signature preferences' words, then the music characters'.
constexpr WordMap kTimeSigMap[] = {{0, 26}, {1, 0},   {2, 24},  {3, 2},   {4, 4},   {5, 20}, {6, 16},
                                   {9, 18}, {12, 22}, {15, 14}, {16, 10}, {17, 12}, {18, 6}, {19, 8}};
// These entries fill the gaps of the table above: words 7 and 8, 10 and 11, 13 and 14, and 20 to
// 25. Together the two tables cover each of the 26 words once, and a new entry in one must not
// overlap the other.
constexpr WordMap kTimeSigCharsMap[] = {{7, 216, kLong},  {10, 220, kLong}, {13, 204, kLong},
                                        {20, 224, kLong}, {22, 228, kLong}, {24, 212, kLong}};

// Row words that the table doesn't name keep their value, which lets two records fill one row in
// turn. A kNot word becomes a plain flag: host 0 gives 1, any other host value gives 0. A kLong
// field is moved as two separate words in the host's order, without being combined into one
// number.
template <typename Words, typename Map>
void CopyOut(const KivEnigmaData& record, const Map& map, Words& fields) {
  for (const WordMap& m : map) {
    const uint16_t word = KivDataWord(record, m.offset);
    fields.words[m.word] = m.form == kNot ? (word == 0 ? 1 : 0) : word;
    if (m.form == kLong) fields.words[m.word + 1] = KivDataWord(record, m.offset + 2u);
  }
}

// Loads a preference record that a commit writes into: one that can't be loaded is a load error.
uint16_t LoadToWrite(KivEnigmaData& record) {
  if (record.Load()) return 1;
  KivException::Raise(KivLoadEDataFailed("KivPseudoPref::Commit", record.Tag()));
  return 0;
}

// The reverse of CopyOut, writing only the offsets that the table names. A kNot word reaches the
// host as 0 or 1 and nothing else: a host value of 3 reads as 0 and goes back as 1.
template <typename Words, typename Map>
void CopyIn(const Words& fields, const Map& map, KivEnigmaData& record) {
  for (const WordMap& m : map) {
    const uint16_t word = fields.words[m.word];
    KivSetDataWord(record, m.offset, m.form == kNot ? (word == 0 ? 1 : 0) : word);
    if (m.form == kLong) KivSetDataWord(record, m.offset + 2u, fields.words[m.word + 1]);
  }
}

// Load and Commit of a structure whose words all come from one record.
template <typename Record, typename Words, typename Map>
uint16_t LoadWords(Words& fields, const Map& map) {
  Record record;
  // A failed load returns before any copying, so the row keeps what it held.
  if (!record.Load()) return 0;
  CopyOut(record, map, fields);
  return 1;
}

template <typename Record, typename Words, typename Map>
uint16_t CommitWords(const Words& fields, const Map& map) {
  Record record;
  // The record is loaded although the row is about to be written: a commit passes on the whole
  // record, and its unmapped words must be the document's.
  if (!LoadToWrite(record)) return 0;
  CopyIn(fields, map, record);
  return record.Commit();
}

}  // namespace

uint16_t KivDotPrefs::Load() {
  return LoadWords<KivAugmentationDotPrefsRecord>(Fields(), kDotMap);
}
uint16_t KivDotPrefs::Commit() {
  return CommitWords<KivAugmentationDotPrefsRecord>(Fields(), kDotMap);
}

uint16_t KivBeamPrefs::Load() {
  return LoadWords<KivBeamPrefsRecord>(Fields(), kBeamMap);
}
uint16_t KivBeamPrefs::Commit() {
  return CommitWords<KivBeamPrefsRecord>(Fields(), kBeamMap);
}

uint16_t KivClefPrefs::Load() {
  return LoadWords<KivClefPrefsRecord>(Fields(), kClefMap);
}
uint16_t KivClefPrefs::Commit() {
  return CommitWords<KivClefPrefsRecord>(Fields(), kClefMap);
}

uint16_t KivStemsPrefs::Load() {
  return LoadWords<KivStemPrefsRecord>(Fields(), kStemsMap);
}
uint16_t KivStemsPrefs::Commit() {
  return CommitWords<KivStemPrefsRecord>(Fields(), kStemsMap);
}

uint16_t KivLinesPrefs::Load() {
  return LoadWords<KivLineCurvePrefsRecord>(Fields(), kLinesMap);
}
uint16_t KivLinesPrefs::Commit() {
  return CommitWords<KivLineCurvePrefsRecord>(Fields(), kLinesMap);
}

uint16_t KivNotesRestsPrefs::Load() {
  KivDistancePrefsRecord distances;
  KivNoteRestPrefsRecord notes;
  // Both records are loaded before the first copy, so a failure of either leaves the row untouched
  // instead of half filled.
  if (!distances.Load() || !notes.Load()) return 0;
  CopyOut(distances, kNotesRestsDistanceMap, Fields());
  CopyOut(notes, NotesRestsMap(), Fields());
  return 1;
}

uint16_t KivNotesRestsPrefs::Commit() {
  constexpr const char* kContext = "KivNotesRestsPrefs::Commit";
  KivDistancePrefsRecord distances;
  KivNoteRestPrefsRecord notes;
  if (!LoadToWrite(distances) || !LoadToWrite(notes)) return 0;
  CopyIn(Fields(), kNotesRestsDistanceMap, distances);
  CopyIn(Fields(), NotesRestsMap(), notes);
  distances.SetKeepWhenEmpty(1);
  notes.SetKeepWhenEmpty(1);
  // The two records as one: a refused second takes the first back.
  KivRecordUndo undo;
  // The && keeps the second record from being committed once the first has been refused.
  if (undo.Commit(distances, kContext) && undo.Commit(notes, kContext)) return 1;
  undo.Undo();
  return 0;
}

uint16_t KivAcciPrefs::Load() {
  return LoadWords<KivAccidentalPrefsRecord>(Fields(), kAcciMap);
}
uint16_t KivAcciPrefs::Commit() {
  return CommitWords<KivAccidentalPrefsRecord>(Fields(), kAcciMap);
}

uint16_t KivGraceNotePrefs::Load() {
  return LoadWords<KivGraceNotePrefsRecord>(Fields(), kGraceNoteMap);
}
uint16_t KivGraceNotePrefs::Commit() {
  return CommitWords<KivGraceNotePrefsRecord>(Fields(), kGraceNoteMap);
}

uint16_t KivKeySigPrefs::Load() {
  return LoadWords<KivKeySignaturePrefsRecord>(Fields(), kKeySigMap);
}
uint16_t KivKeySigPrefs::Commit() {
  return CommitWords<KivKeySignaturePrefsRecord>(Fields(), kKeySigMap);
}

uint16_t KivBarlinePrefs::Load() {
  return LoadWords<KivBarlinePrefsRecord>(Fields(), kBarlineMap);
}
uint16_t KivBarlinePrefs::Commit() {
  return CommitWords<KivBarlinePrefsRecord>(Fields(), kBarlineMap);
}

uint16_t KivTextPrefs::Load() {
  return LoadWords<KivTextPrefsRecord>(Fields(), kTextMap);
}
uint16_t KivTextPrefs::Commit() {
  return CommitWords<KivTextPrefsRecord>(Fields(), kTextMap);
}

uint16_t KivChordPrefs::Load() {
  return LoadWords<KivChordPrefsRecord>(Fields(), kChordMap);
}
uint16_t KivChordPrefs::Commit() {
  return CommitWords<KivChordPrefsRecord>(Fields(), kChordMap);
}

int32_t KivChordPrefs::GetFieldSize(int16_t field, uint16_t) {
  // The row of 15 words makes a field of 30 bytes.
  return field == 1 ? static_cast<int32_t>(sizeof(Structure)) : 0;
}

uint16_t KivChordPrefs::GetField(int16_t field, uint16_t, void* buffer, uint32_t size) {
  if (field != 1 || buffer == nullptr) return 0;
  GetData(buffer, std::min<uint32_t>(size, sizeof(Structure)));
  return 1;
}

uint16_t KivChordPrefs::PutField(int16_t field, uint16_t, const void* data, uint32_t size) {
  if (field != 1) return 0;
  // A shorter image replaces only the leading words: 10 bytes set words 0 to 4, and the rest keep
  // what ClearForPut left there. Null data or size 0 changes nothing and still answers 1.
  if (data != nullptr && size >= 1) std::memcpy(&Fields(), data, std::min<uint32_t>(size, sizeof(Structure)));
  return 1;
}

uint16_t KivChordPrefs::PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data,
                                        uint32_t size, KivEnigmaCache&) {
  // Only the row is changed here; the cache is not used.
  return PutField(field, storedVersion, data, size);
}

uint16_t KivTimeSigPrefs::Load() {
  KivTimeSignaturePrefsRecord times;
  KivMusicCharsPrefsRecord characters;
  if (!times.Load() || !characters.Load()) return 0;
  // The two tables name different row words, so the order of these copies doesn't matter.
  CopyOut(times, kTimeSigMap, Fields());
  CopyOut(characters, kTimeSigCharsMap, Fields());
  return 1;
}

uint16_t KivTimeSigPrefs::Commit() {
  constexpr const char* kContext = "KivTimeSigPrefs::Commit";
  KivTimeSignaturePrefsRecord times;
  KivMusicCharsPrefsRecord characters;
  if (!LoadToWrite(times) || !LoadToWrite(characters)) return 0;
  CopyIn(Fields(), kTimeSigMap, times);
  CopyIn(Fields(), kTimeSigCharsMap, characters);
  // Preferences are saved whatever they hold (an all-zero record too).
  times.SetKeepWhenEmpty(1);
  characters.SetKeepWhenEmpty(1);
  KivRecordUndo undo;
  if (undo.Commit(times, kContext) && undo.Commit(characters, kContext)) return 1;
  undo.Undo();
  return 0;
}

uint16_t KivMusicCharsPrefs::Load() {
  // Unlike the local records elsewhere, this wrapper is a member and outlives the call; the reset
  // drops what an earlier load or put left in it.
  characters_.Reset(0);
  if (!characters_.Load()) return 0;
  // When this second load fails the answer is 0 and the row is unchanged, but characters_ already
  // holds the newly read record.
  return LoadWords<KivDistancePrefsRecord>(Fields(), kMusicCharsDistanceMap);
}

uint16_t KivMusicCharsPrefs::Commit() {
  // The fields at 204 and 264 to 272 keep the document's own values.
  constexpr const char* kContext = "KivMusicCharsPrefs::Commit";
  // A second wrapper of the same host record: characters_ holds the values to be written, this one
  // what the document has now.
  KivMusicCharsPrefsRecord current;
  KivDistancePrefsRecord distances;
  if (!LoadToWrite(current) || !LoadToWrite(distances)) return 0;
  KivSetDataWord(characters_, 204, KivDataWord(current, 204));
  // Five words are taken over, at 264, 266, 268, 270 and 272. This has to come before the commit,
  // which writes characters_ as a whole.
  for (std::size_t offset = 264; offset <= 272; offset += 2)
    KivSetDataWord(characters_, offset, KivDataWord(current, offset));
  // The distances were loaded just above, so only their offsets 8, 10 and 12 change.
  CopyIn(Fields(), kMusicCharsDistanceMap, distances);
  characters_.SetKeepWhenEmpty(1);
  distances.SetKeepWhenEmpty(1);
  // The two records as one: a refused second takes the first back (and the characters' wrapper with it).
  KivRecordUndo undo;
  if (undo.Commit(characters_, kContext) && undo.Commit(distances, kContext)) return 1;
  undo.Undo();
  return 0;
}

int32_t KivMusicCharsPrefs::GetFieldSize(int16_t field, uint16_t) {
  if (field == 1) return static_cast<int32_t>(sizeof(Structure));
  // Field 2 is the characters' record as a serialized image nested in this one, so its size is
  // asked of that wrapper; field 1 is the row of three words, 6 bytes.
  if (field == 2) return static_cast<int32_t>(SerializedSize(characters_));
  return 0;
}

uint16_t KivMusicCharsPrefs::GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) {
  if (buffer == nullptr) return 0;
  if (field == 1) {
    GetData(buffer, size);
    return 1;
  }
  if (field == 2) return GetSerialized(characters_, buffer, size, 0);
  (void)version;
  return 0;
}

uint16_t KivMusicCharsPrefs::PutField(int16_t field, uint16_t, const void* data, uint32_t size) {
  if (field == 1) {
    // An empty field 1 counts as put and leaves the row as it is.
    if (size >= 1) PutDataBlock(data, size);
    return 1;
  }
  // The nested image goes into the wrapper only; the host sees it when Commit runs.
  if (field == 2) return PutSerialized(characters_, data, size);
  return 0;
}

uint16_t KivMusicCharsPrefs::PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data,
                                             uint32_t size, KivEnigmaCache&) {
  return PutField(field, storedVersion, data, size);
}
