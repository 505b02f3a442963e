/*
 * Gives the error classes their heap copies and message texts. KivException::Raise calls Clone to
 * keep an error beyond the stack frame that built it; ShowMessage later calls MessageText, which
 * fills the format loaded from the string table with the context and the class's own fields.
 * Classes that define no MessageText inherit one: the four record errors use that of
 * KivEDataIOFailed, the others the root's unfilled text.
 */
#include "library/base/KivErrors.h"

#include <cstring>
#include <new>

namespace {

// Copies with Error's own copy constructor, so a class that inherited Clone would be cut down to
// its base. Null on short memory leaves the pending slot empty.
template <typename Error>
Error* CloneOf(const Error& error) {
  return new (std::nothrow) Error(error);
}

}  // namespace

KivAppError::KivAppError(const char* context, const char* text)
    : KivException(IDS_KIV_ERR_APPLICATION, context) {
  if (text == nullptr) text = "";
  // Stops at 255 bytes, so the memset below has at least one byte to clear and text_ stays
  // terminated: a 300-byte text keeps its first 255.
  std::size_t length = 0;
  while (length < kTextBytes - 1 && text[length] != '\0') ++length;
  std::memcpy(text_, text, length);
  std::memset(text_ + length, 0, kTextBytes - length);
}
KivAppError* KivAppError::Clone() const {
  return CloneOf(*this);
}
KivVarString KivAppError::MessageText() const {
  return KivVarString::Format(Message(), Context(), text_);
}

KivEDataIOFailed::KivEDataIOFailed(uint32_t stringId, const char* context, uint32_t tag)
    : KivException(stringId, context), tag_(tag) {}
KivEDataIOFailed* KivEDataIOFailed::Clone() const {
  return CloneOf(*this);
}
// The tag travels as four ints, most significant byte first: 0x61544746 gives 0x61, 0x54, 0x47,
// 0x46, shown as aTGF.
KivVarString KivEDataIOFailed::MessageText() const {
  return KivVarString::Format(Message(), Context(), static_cast<int>((tag_ >> 24) & 0xFF),
                              static_cast<int>((tag_ >> 16) & 0xFF), static_cast<int>((tag_ >> 8) & 0xFF),
                              static_cast<int>(tag_ & 0xFF));
}

KivLoadEDataFailed* KivLoadEDataFailed::Clone() const {
  return CloneOf(*this);
}
KivCreateEDataFailed* KivCreateEDataFailed::Clone() const {
  return CloneOf(*this);
}
KivSaveEDataFailed* KivSaveEDataFailed::Clone() const {
  return CloneOf(*this);
}
KivDeleteEDataFailed* KivDeleteEDataFailed::Clone() const {
  return CloneOf(*this);
}

KivNoEntryMetrics::KivNoEntryMetrics(const char* context, uint16_t entry, int16_t staff, int16_t measure,
                                     int16_t layer)
    : KivException(IDS_KIV_ERR_NO_ENTRY_METRICS, context),
      entry_(entry),
      staff_(staff),
      measure_(measure),
      layer_(layer) {}
KivNoEntryMetrics* KivNoEntryMetrics::Clone() const {
  return CloneOf(*this);
}
// The entry widens from unsigned, so 40000 stays 40000; the other numbers keep their sign.
KivVarString KivNoEntryMetrics::MessageText() const {
  return KivVarString::Format(Message(), Context(), static_cast<int>(entry_), static_cast<int>(staff_),
                              static_cast<int>(measure_), static_cast<int>(layer_) + 1);
}

KivMemoryError* KivMemoryError::Clone() const {
  return CloneOf(*this);
}
// The context is the only argument, so the format must not ask for more.
KivVarString KivMemoryError::MessageText() const {
  return KivVarString::Format(Message(), Context());
}

KivConfigWriteError* KivConfigWriteError::Clone() const {
  return CloneOf(*this);
}
KivVarString KivConfigWriteError::MessageText() const {
  return KivVarString::Format(Message(), Context());
}

KivSerialVersionError* KivSerialVersionError::Clone() const {
  return CloneOf(*this);
}
KivVarString KivSerialVersionError::MessageText() const {
  return KivVarString::Format(Message(), Context());
}

KivSerialVersionFinaleError* KivSerialVersionFinaleError::Clone() const {
  return CloneOf(*this);
}
KivVarString KivSerialVersionFinaleError::MessageText() const {
  return KivVarString::Format(Message(), Context());
}

KivNoOpenDocumentError* KivNoOpenDocumentError::Clone() const {
  return CloneOf(*this);
}
KivNotPageViewVisibleError* KivNotPageViewVisibleError::Clone() const {
  return CloneOf(*this);
}
KivEntryNotVisibleError* KivEntryNotVisibleError::Clone() const {
  return CloneOf(*this);
}
KivStaffMappingError* KivStaffMappingError::Clone() const {
  return CloneOf(*this);
}

KivUnderlyingShapeDefinitionNotFound::KivUnderlyingShapeDefinitionNotFound(const char* context, int16_t staff,
                                                                           int16_t measure)
    : KivException(IDS_KIV_ERR_UNDERLYING_SHAPE, context), staff_(staff), measure_(measure) {}
KivUnderlyingShapeDefinitionNotFound* KivUnderlyingShapeDefinitionNotFound::Clone() const {
  return CloneOf(*this);
}
// Arguments are matched by position: a reworded format must keep context, staff, measure in this
// order.
KivVarString KivUnderlyingShapeDefinitionNotFound::MessageText() const {
  return KivVarString::Format(Message(), Context(), static_cast<int>(staff_), static_cast<int>(measure_));
}
