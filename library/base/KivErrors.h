// The library's error classes: each carries its string id (the message format in the string table) and the
// arguments its message shows. Raise them with KivException::Raise (KivException.h).
#pragma once

#include <cstdint>

#include "library/base/KivException.h"
#include "resources/KivLibraryStrings.h"

// "Internal Application Error at %s->%s": context, text (at most 255 bytes).
class KivAppError : public KivException {
 public:
  static constexpr uint32_t kTextBytes = 256;
  KivAppError(const char* context, const char* text);
  KivAppError* Clone() const override;
  KivVarString MessageText() const override;
  const char* Text() const { return text_; }

 private:
  char text_[kTextBytes];
};

// A failed load, create, save or delete of a host record: context and the record tag, shown as four
// characters from the tag's most significant byte to its least significant one (a tag whose bytes in memory
// read "FGTa" shows as aTGF).
class KivEDataIOFailed : public KivException {
 public:
  KivEDataIOFailed(uint32_t stringId, const char* context, uint32_t tag);
  KivEDataIOFailed* Clone() const override;
  KivVarString MessageText() const override;
  uint32_t Tag() const { return tag_; }

 private:
  uint32_t tag_;
};

class KivLoadEDataFailed : public KivEDataIOFailed {
 public:
  KivLoadEDataFailed(const char* context, uint32_t tag)
      : KivEDataIOFailed(IDS_KIV_ERR_LOAD_EDATA, context, tag) {}
  KivLoadEDataFailed* Clone() const override;
};

class KivCreateEDataFailed : public KivEDataIOFailed {
 public:
  KivCreateEDataFailed(const char* context, uint32_t tag)
      : KivEDataIOFailed(IDS_KIV_ERR_CREATE_EDATA, context, tag) {}
  KivCreateEDataFailed* Clone() const override;
};

class KivSaveEDataFailed : public KivEDataIOFailed {
 public:
  KivSaveEDataFailed(const char* context, uint32_t tag)
      : KivEDataIOFailed(IDS_KIV_ERR_SAVE_EDATA, context, tag) {}
  KivSaveEDataFailed* Clone() const override;
};

class KivDeleteEDataFailed : public KivEDataIOFailed {
 public:
  KivDeleteEDataFailed(const char* context, uint32_t tag)
      : KivEDataIOFailed(IDS_KIV_ERR_DELETE_EDATA, context, tag) {}
  KivDeleteEDataFailed* Clone() const override;
};

// No entry metrics: context, entry number, staff, measure and the layer (0-based, shown counted from 1).
class KivNoEntryMetrics : public KivException {
 public:
  KivNoEntryMetrics(const char* context, uint16_t entry, int16_t staff, int16_t measure, int16_t layer);
  KivNoEntryMetrics* Clone() const override;
  KivVarString MessageText() const override;
  uint16_t Entry() const { return entry_; }
  int16_t Staff() const { return staff_; }
  int16_t Measure() const { return measure_; }
  int16_t Layer() const { return layer_; }

 private:
  uint16_t entry_;
  int16_t staff_;
  int16_t measure_;
  int16_t layer_;
};

// The errors whose message shows the context only.
class KivMemoryError : public KivException {
 public:
  explicit KivMemoryError(const char* context) : KivException(IDS_KIV_ERR_OUT_OF_MEMORY, context) {}
  KivMemoryError* Clone() const override;
  KivVarString MessageText() const override;
};

class KivConfigWriteError : public KivException {
 public:
  explicit KivConfigWriteError(const char* context) : KivException(IDS_KIV_ERR_CONFIG_WRITE, context) {}
  KivConfigWriteError* Clone() const override;
  KivVarString MessageText() const override;
};

class KivSerialVersionError : public KivException {
 public:
  explicit KivSerialVersionError(const char* context) : KivException(IDS_KIV_ERR_SERIAL_VERSION, context) {}
  KivSerialVersionError* Clone() const override;
  KivVarString MessageText() const override;
};

class KivSerialVersionFinaleError : public KivException {
 public:
  explicit KivSerialVersionFinaleError(const char* context)
      : KivException(IDS_KIV_ERR_SERIAL_VERSION_FINALE, context) {}
  KivSerialVersionFinaleError* Clone() const override;
  KivVarString MessageText() const override;
};

// The errors whose message takes no arguments (their context is usually empty).
class KivNoOpenDocumentError : public KivException {
 public:
  explicit KivNoOpenDocumentError(const char* context = "")
      : KivException(IDS_KIV_ERR_NO_OPEN_DOCUMENT, context) {}
  KivNoOpenDocumentError* Clone() const override;
};

class KivNotPageViewVisibleError : public KivException {
 public:
  explicit KivNotPageViewVisibleError(const char* context = "")
      : KivException(IDS_KIV_ERR_NOT_PAGE_VIEW_VISIBLE, context) {}
  KivNotPageViewVisibleError* Clone() const override;
};

class KivEntryNotVisibleError : public KivException {
 public:
  explicit KivEntryNotVisibleError(const char* context = "")
      : KivException(IDS_KIV_ERR_ENTRY_NOT_VISIBLE, context) {}
  KivEntryNotVisibleError* Clone() const override;
};

class KivStaffMappingError : public KivException {
 public:
  explicit KivStaffMappingError(const char* context = "")
      : KivException(IDS_KIV_ERR_STAFF_MAPPING, context) {}
  KivStaffMappingError* Clone() const override;
};

// A smart-shape assignment whose shape cannot be loaded: context, staff, measure.
class KivUnderlyingShapeDefinitionNotFound : public KivException {
 public:
  KivUnderlyingShapeDefinitionNotFound(const char* context, int16_t staff, int16_t measure);
  KivUnderlyingShapeDefinitionNotFound* Clone() const override;
  KivVarString MessageText() const override;
  int16_t Staff() const { return staff_; }
  int16_t Measure() const { return measure_; }

 private:
  int16_t staff_;
  int16_t measure_;
};

// The text of the error raised for a source item of the wrong class by most copies of measure-attached items.
constexpr const char* kKivInvalidSourceInput = "Invalid source input.";

// The object as a T when it is one; otherwise none, with the application error "dynamic_cast failed." (or
// the text given) raised under the context (the signature of the operation that needed a T).
template <typename T, typename From>
const T* KivCastOrRaise(const From& object, const char* context, const char* text = "dynamic_cast failed.") {
  const T* cast = dynamic_cast<const T*>(&object);
  if (cast == nullptr) KivException::Raise(KivAppError(context, text));
  return cast;
}
