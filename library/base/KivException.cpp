#include "library/base/KivException.h"

#include <cstring>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivStringResources.h"

namespace {

// The pending error of this module; owns the object.
KivException* pendingError = nullptr;

// Set while a message is loaded: a conversion failure inside the load raises an error of its own, whose
// message must not be loaded through the same failing path again.
bool loadingMessage = false;

void CopyTruncated(char* out, const char* text, std::size_t capacity) {
  if (text == nullptr) text = "";
  std::size_t length = 0;
  while (length < capacity - 1 && text[length] != '\0') ++length;
  std::memcpy(out, text, length);
  std::memset(out + length, 0, capacity - length);
}

}  // namespace

KivException::KivException(uint32_t stringId, const char* context) : stringId_(stringId), abort_(1) {
  CopyTruncated(context_, context, kContextBytes);
  std::memset(message_, 0, kMessageBytes);
  LoadMessage();
}

void KivException::LoadMessage() {
  if (loadingMessage) {
    message_[0] = '\0';
    return;
  }
  loadingMessage = true;
  LoadStringUtf8(message_, kMessageBytes, stringId_);
  loadingMessage = false;
}

uint16_t KivException::ShowMessage() {
  LoadMessage();
  const KivVarString text = MessageText();
  return ShowAlertMessage("%s", text.Text());
}

KivVarString KivException::MessageText() const {
  KivVarString text;
  text.Set(message_);
  return text;
}

void KivException::Raise(const KivException& error) {
  if (pendingError != nullptr) return;
  pendingError = error.Clone();
}

bool KivException::IsPending() {
  return pendingError != nullptr && pendingError->StringId() != 0;
}

const KivException* KivException::Pending() {
  return pendingError;
}

bool KivException::ReportPending() {
  if (pendingError == nullptr) return false;
  pendingError->ShowMessage();
  const bool stop = pendingError->Abort() != 0;
  DiscardPending();
  return stop;
}

bool KivException::RaiseAndReport(const KivException& error) {
  Raise(error);
  return ReportPending();
}

void KivException::DiscardPending() {
  KivException* error = pendingError;
  pendingError = nullptr;
  delete error;
}
