#include "library/enigma/KivPseudoPrefs.h"

#include <cstddef>
#include <vector>

#include "library/enigma/KivRecordWords.h"

namespace {

// A library word and the byte offset of the host word it stands for.
struct WordMap {
  uint8_t word;
  uint16_t offset;
};

constexpr WordMap kDotMap[] = {{0, 6}, {1, 2}, {2, 8}, {3, 0}, {4, 4}};
constexpr WordMap kBeamMap[] = {{0, 4}, {1, 6}, {2, 12}, {4, 0}, {5, 8}, {6, 10}, {7, 2}};
constexpr WordMap kClefMap[] = {{0, 4}, {1, 6}, {2, 8}, {3, 10}, {4, 0}, {5, 2}, {6, 16}, {7, 12}, {8, 14}};
constexpr WordMap kStemsMap[] = {{0, 12}, {2, 2}, {3, 4}, {4, 0}, {5, 6}, {6, 10}, {7, 8}, {8, 16}};
constexpr WordMap kNotesRestsDistanceMap[] = {{0, 50}, {1, 52}};
constexpr WordMap kMusicCharsDistanceMap[] = {{0, 8}, {1, 10}, {2, 12}};
constexpr WordMap kLinesMap[] = {{0, 0},   {1, 2},   {2, 4},   {3, 6},   {4, 8},   {5, 12},
                                 {6, 14},  {7, 16},  {8, 18},  {9, 20},  {10, 22}, {11, 24},
                                 {12, 26}, {13, 28}, {14, 30}, {15, 32}};

// Words 2 to 4 of the notes-and-rests structure take offsets 4, 2, 0; words 5 to 46 offsets 6 to 88.
std::vector<WordMap> NotesRestsMap() {
  std::vector<WordMap> map = {{2, 4}, {3, 2}, {4, 0}};
  for (uint8_t word = 5; word <= 46; ++word) map.push_back({word, static_cast<uint16_t>(2 * word - 4)});
  return map;
}

template <typename Words, typename Map>
void CopyOut(const KivEnigmaData& record, const Map& map, Words& fields) {
  for (const WordMap& m : map) fields.words[m.word] = KivDataWord(record, m.offset);
}

template <typename Words, typename Map>
void CopyIn(const Words& fields, const Map& map, KivEnigmaData& record) {
  for (const WordMap& m : map) KivSetDataWord(record, m.offset, fields.words[m.word]);
}

// Load and Commit of a structure whose words all come from one record.
template <typename Record, typename Words, typename Map>
uint16_t LoadWords(Words& fields, const Map& map) {
  Record record;
  if (!record.Load()) return 0;
  CopyOut(record, map, fields);
  return 1;
}

template <typename Record, typename Words, typename Map>
uint16_t CommitWords(const Words& fields, const Map& map) {
  Record record;
  if (!record.Load()) return 0;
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
  if (!distances.Load() || !notes.Load()) return 0;
  CopyOut(distances, kNotesRestsDistanceMap, Fields());
  CopyOut(notes, NotesRestsMap(), Fields());
  return 1;
}

uint16_t KivNotesRestsPrefs::Commit() {
  KivDistancePrefsRecord distances;
  KivNoteRestPrefsRecord notes;
  if (!distances.Load() || !notes.Load()) return 0;
  CopyIn(Fields(), kNotesRestsDistanceMap, distances);
  CopyIn(Fields(), NotesRestsMap(), notes);
  return distances.Commit() && notes.Commit() ? 1 : 0;
}

uint16_t KivMusicCharsPrefs::Load() {
  characters_.Reset(0);
  if (!characters_.Load()) return 0;
  return LoadWords<KivDistancePrefsRecord>(Fields(), kMusicCharsDistanceMap);
}

uint16_t KivMusicCharsPrefs::Commit() {
  // The fields at 204 and 264 to 272 keep the document's own values.
  KivMusicCharsPrefsRecord current;
  if (!current.Load()) return 0;
  KivSetDataWord(characters_, 204, KivDataWord(current, 204));
  for (std::size_t offset = 264; offset <= 272; offset += 2)
    KivSetDataWord(characters_, offset, KivDataWord(current, offset));
  if (!characters_.Commit()) return 0;
  return CommitWords<KivDistancePrefsRecord>(Fields(), kMusicCharsDistanceMap);
}

int32_t KivMusicCharsPrefs::GetFieldSize(int16_t field, uint16_t) {
  if (field == 1) return static_cast<int32_t>(sizeof(Structure));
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
    if (size >= 1) PutDataBlock(data, size);
    return 1;
  }
  if (field == 2) return PutSerialized(characters_, data, size);
  return 0;
}

uint16_t KivMusicCharsPrefs::PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data,
                                             uint32_t size, KivEnigmaCache&) {
  return PutField(field, storedVersion, data, size);
}
