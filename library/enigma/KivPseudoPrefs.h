// The pseudo-preferences: library structures of 16-bit words, each word taken from a word of one of the
// document's preference records (at cmper1 0), so that a plug-in can store, compare and paste just those
// words. Load copies the mapped words out of the host records; Commit loads the records again, writes the
// mapped words into them and commits them (each record as a preference: always saved). A word without a map
// entry is neither loaded nor written.
//
// A mapped host word is a word, the two words of a 32-bit field, or a word negated (1 for 0, else 0).
//
// KivMusicCharsPrefs also carries the whole music-character preference record ("cmfp"); pasted into another
// document it keeps that document's values of the fields at 204 and 264 to 272.
#pragma once

#include <cstdint>

#include "library/enigma/KivPseudoPref.h"
#include "library/enigma/KivRecordWrappers.h"

class KivDotPrefs : public KivDotPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

class KivBeamPrefs : public KivBeamPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

class KivClefPrefs : public KivClefPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

class KivStemsPrefs : public KivStemsPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

// Words 0 and 1 from the distance preferences, the rest from the note and rest preferences.
class KivNotesRestsPrefs : public KivNotesRestsPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

// Thirteen fields of the line and curve preferences ("lOfp"): the 16-bit words at 0, 2, 4, 6, 8, 12, 14,
// 16, 18 and 20 (library words 0-9) and the 32-bit values at 22, 26 and 30 (library words 10-15, low word
// first). Words 8 and 9 are how far ledger lines reach to the left and the right of a notehead.
class KivLinesPrefs : public KivLinesPrefsBase {
 public:
  uint16_t Load() override;
  // Loads the record again, writes the fields into it and saves it; 0 when it can't be loaded (nothing is
  // written) or saved.
  uint16_t Commit() override;

  uint16_t LedgerLeft() const { return Fields().words[8]; }
  uint16_t LedgerRight() const { return Fields().words[9]; }
  void SetLedgerExtents(uint16_t left, uint16_t right) {
    Fields().words[8] = left;
    Fields().words[9] = right;
  }
};

class KivAcciPrefs : public KivAcciPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

class KivGraceNotePrefs : public KivGraceNotePrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

class KivKeySigPrefs : public KivKeySigPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

// Word 14 stands for the host word at 6 negated: 1 when it is 0, else 0 (and written back the same way).
class KivBarlinePrefs : public KivBarlinePrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

class KivTextPrefs : public KivTextPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

// Its image is the structure alone (field 1, no version field).
class KivChordPrefs : public KivChordPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;

  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  uint16_t PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data, uint32_t size,
                           KivEnigmaCache& cache) override;
};

// Words from the time-signature preferences and the music-character preferences ("cmfp"). Commit writes
// both records or neither.
class KivTimeSigPrefs : public KivTimeSigPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;
};

class KivMusicCharsPrefs : public KivMusicCharsPrefsBase {
 public:
  uint16_t Load() override;
  uint16_t Commit() override;

  // Serial version 3: field 1 the three words, field 2 the music-character record's own image.
  uint16_t GetSerialVersion() override { return 3; }
  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  uint16_t PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data, uint32_t size,
                           KivEnigmaCache& cache) override;

  KivMusicCharsPrefsRecord& Characters() { return characters_; }

 private:
  KivMusicCharsPrefsRecord characters_;
};
