// KivGfhold: a staff's frame holder in one measure ("FGDS", cmper1 the staff, cmper2 the measure, inci 0):
// the clef the measure starts with (one clef, or the id of a list of clef changes) and, per layer, the
// number of the frame that holds the layer's entries (0: none). The layer array has one word per layer of
// the host (FX_GetMaxLayers when the holder is made); the holder owns it and the host fills it on load.
//
// A commit never deletes a frame holder (it is never empty). For a copy between documents a holder travels
// through the cache as a flat image (KivGfholdForCache): its clef words, then one word per layer.
#pragma once

#include <cstdint>
#include <vector>

#include "library/enigma/KivEnigmaVarLen.h"
#include "library/measures/KivMeasureRecordWrappers.h"

class KivGfhold : public KivGfholdBase {
 public:
  static constexpr uint32_t kClefBytes = 6;

  // The holder of a staff's measure of the current document, loaded when `load` is set; a holder that can't
  // be loaded leaves a load error pending.
  KivGfhold(int16_t staff, int16_t measure, uint16_t load);
  // A holder with a layer array of `layers` words (what FX_GetMaxLayers answers), not loaded: for walks that
  // asked the host already.
  // What a walk reads of a staff's measure with one host call (FX_LoadEData of the holder, in the current
  // document): the frame of each of `layers` layers into `frames` (0: none) and the flag word. Answers 0,
  // with the frames cleared, when the holder can't be read.
  static uint16_t ReadFrames(int16_t staff, int16_t measure, uint16_t* frames, int16_t layers,
                             uint16_t* flags);
  KivGfhold(const KivGfhold& other);
  KivGfhold& operator=(const KivGfhold& other);
  ~KivGfhold() override = default;

  // The clef words and every layer's frame are cleared, then the record's state.
  void Reset(int16_t inci) override;
  uint16_t IsEmpty() const override { return 0; }
  // The host keeps its own layer array: a new holder is read back.
  uint16_t ReadsBackCreated() const override { return 1; }
  // Takes the clef words of the data; the layer array stays this holder's own (a record's image never
  // carries a usable array).
  void SetData(const void* source, uint32_t size) override;
  // The clef words, and the frames of the layers both holders have.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  uint16_t CacheThis(KivEnigmaCache& cache, uint16_t withDependents, uint16_t keepExisting) override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;

  uint16_t ClefIndex() const { return Record().clef; }
  uint16_t Flags() const { return Record().flags; }
  uint16_t ClefValue() const { return Record().clefValue; }
  int16_t LayerCount() const { return static_cast<int16_t>(layers_.size()); }
  // The frame of a layer (0-based); 0 for none and for a layer the holder doesn't have.
  uint16_t LayerFrame(int16_t layer) const;
  bool HasAnyFrame() const;

 private:
  void PointAtLayers() { Record().frames = layers_.empty() ? nullptr : layers_.data(); }

  std::vector<uint16_t> layers_;
};

// The flat image of a frame holder in a cache: the clef words (6 bytes), then one word per layer.
class KivGfholdForCache : public KivEnigmaVarLen {
 public:
  KivGfholdForCache(int16_t staff, int16_t measure, int16_t inci);

  uint16_t FillKey(KivEnigmaKey& key) const override { return FillDetailKey(key); }
  void TakeKey(const KivEnigmaKey& key) override { TakeDetailKey(key); }
  uint16_t KeyEquals(const KivEnigmaKey& key) const override { return DetailKeyEquals(key); }
  // Two images are the same when they have the same words (two empty images are); an image is never the
  // same as a record of another class.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;

  // The image counts as holding a record (what it holds is what the holder had).
  void MarkLoaded() { SetLoaded(1); }
  // The image's words (its size rounded down to whole words).
  uint16_t WordAt(uint64_t index) const;
  uint64_t WordCount() const { return Size() / 2; }
  void SetWordAt(uint64_t index, uint16_t value);
};
