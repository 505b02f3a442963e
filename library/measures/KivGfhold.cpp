/*
 * Loads, clears, copies and caches the frame holder of a staff's measure. The record given to the
 * host points at the holder's own vector of layer words, so making, copying or assigning a holder
 * sets that pointer anew, while clearing and setting data touch the leading clef words and leave
 * the pointer alone. For a cache, clef words and frames are joined into one flat run of words and
 * taken apart again on the way back. ReadFrames does without a holder and asks the host directly.
 */
#include "library/measures/KivGfhold.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

KivGfhold::KivGfhold(int16_t staff, int16_t measure, uint16_t load)
    : KivGfholdBase(staff, measure, 0),
      layers_(static_cast<std::size_t>(std::max<int16_t>(FX_GetMaxLayers(), 0)), 0) {
  // The array must be in place before Load, because the host writes the frames through the
  // record's pointer.
  PointAtLayers();
  Reset(0);
  if (load && !Load()) KivException::Raise(KivLoadEDataFailed("KivGfhold::KivGfhold", Tag()));
}

// The layer count isn't passed on to the host, so `frames` needs room for as many words as the
// host has layers. Both `frames` and `flags` may be null.
uint16_t KivGfhold::ReadFrames(int16_t staff, int16_t measure, uint16_t* frames, int16_t layers,
                               uint16_t* flags) {
  if (frames && layers > 0) std::fill(frames, frames + layers, uint16_t{0});
  EDTGfhold2004 record{};
  record.frames = layers > 0 ? frames : nullptr;
  KivEnigmaKey key;
  key.SetWord(0, static_cast<uint16_t>(staff));
  key.SetWord(1, static_cast<uint16_t>(measure));
  uint32_t size = sizeof record;
  const uint16_t loaded =
      FX_LoadEData(KivGfholdBase::kTag, key.bytes, &record, &size, KivGfholdBase::kVersion);
  // Clears again, since a load that failed could already have written some of the frames.
  if (!loaded && frames && layers > 0) std::fill(frames, frames + layers, uint16_t{0});
  if (flags) *flags = loaded ? record.flags : 0;
  return loaded ? 1 : 0;
}

KivGfhold::KivGfhold(const KivGfhold& other) : KivGfholdBase(other), layers_(other.layers_) {
  PointAtLayers();
}

KivGfhold& KivGfhold::operator=(const KivGfhold& other) {
  if (this == &other) return *this;
  KivGfholdBase::operator=(other);
  layers_ = other.layers_;
  // The vector assignment may have moved the storage, and the base assignment may have brought the
  // other holder's pointer.
  PointAtLayers();
  return *this;
}

void KivGfhold::Reset(int16_t inci) {
  auto* bytes = static_cast<uint8_t*>(GetDataBuffer());
  std::memset(bytes, 0, kClefBytes);
  std::fill(layers_.begin(), layers_.end(), uint16_t{0});
  KivGfholdBase::Reset(inci);
}

void KivGfhold::SetData(const void* source, uint32_t size) {
  if (!source) return;
  std::memcpy(GetDataBuffer(), source, std::min(size, kClefBytes));
}

uint16_t KivGfhold::CopyAttributes(const KivEnigmaData& other) {
  SetData(other.DataBuffer(), other.DataSizeRaw());
  if (const auto* holder = dynamic_cast<const KivGfhold*>(&other)) {
    // With 4 layers here and 2 in the other holder, layers 0 and 1 are copied and 2 and 3 keep
    // their frames.
    const std::size_t n = std::min(layers_.size(), holder->layers_.size());
    std::copy(holder->layers_.begin(), holder->layers_.begin() + static_cast<std::ptrdiff_t>(n),
              layers_.begin());
  }
  return 1;
}

uint16_t KivGfhold::LayerFrame(int16_t layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 0;
  return layers_[static_cast<std::size_t>(layer)];
}

bool KivGfhold::HasAnyFrame() const {
  return std::any_of(layers_.begin(), layers_.end(), [](uint16_t frame) { return frame != 0; });
}

uint16_t KivGfhold::CacheThis(KivEnigmaCache& cache, uint16_t withDependents, uint16_t keepExisting) {
  KivGfholdForCache image(static_cast<int16_t>(Cmper1()), Cmper2(), Inci());
  const int16_t layers = std::max<int16_t>(FX_GetMaxLayers(), 0);
  // With 4 layers the image has 6 + 8 = 14 bytes: words 0 to 2 are the clef words, words 3 to 6
  // the frames.
  if (!image.SetSize(kClefBytes + 2u * static_cast<uint32_t>(layers))) {
    KivException::Raise(KivMemoryError("KivGfhold::CacheThis"));
    return 0;
  }
  std::memcpy(image.Data(), DataBuffer(), kClefBytes);
  // The host is asked for the layer count again; a layer beyond this holder's array is written as
  // 0, and so is every layer of a holder that isn't loaded.
  for (int16_t layer = 0; layer < layers; ++layer)
    image.SetWordAt(3u + static_cast<uint64_t>(layer), IsLoaded() ? LayerFrame(layer) : 0);
  image.MarkLoaded();
  return image.CacheThis(cache, withDependents, keepExisting);
}

uint16_t KivGfhold::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  KivGfholdForCache image(static_cast<int16_t>(Cmper1()), Cmper2(), Inci());
  if (!image.SetSize(kClefBytes + 2u * layers_.size())) return 0;
  if (!image.LoadFromCache(cache, targetKey, hasTarget)) return 0;
  SetDocumentId(image.DocumentId());
  if (image.Size() >= kClefBytes) std::memcpy(GetDataBuffer(), image.Data(), kClefBytes);
  // The cached image may be shorter than this holder's array: WordAt answers 0 past its end, so
  // the extra layers get no frame.
  for (std::size_t layer = 0; layer < layers_.size(); ++layer) layers_[layer] = image.WordAt(3u + layer);
  SetLoaded(1);
  return 1;
}

KivGfholdForCache::KivGfholdForCache(int16_t staff, int16_t measure, int16_t inci)
    : KivEnigmaVarLen(KivGfholdBase::kTag, staff, measure) {
  SetInci(inci);
}

uint16_t KivGfholdForCache::WordAt(uint64_t index) const {
  if (index >= WordCount()) return 0;
  uint16_t word = 0;
  std::memcpy(&word, static_cast<const uint8_t*>(Data()) + 2 * index, 2);
  return word;
}

void KivGfholdForCache::SetWordAt(uint64_t index, uint16_t value) {
  if (index < WordCount()) std::memcpy(static_cast<uint8_t*>(Data()) + 2 * index, &value, 2);
}

uint16_t KivGfholdForCache::IsSame(const KivEnigmaData& other, KivEnigmaCache&) const {
  const auto* image = dynamic_cast<const KivGfholdForCache*>(&other);
  if (!image || WordCount() != image->WordCount()) return 0;
  for (uint64_t i = 0; i < WordCount(); ++i)
    if (WordAt(i) != image->WordAt(i)) return 0;
  return 1;
}
