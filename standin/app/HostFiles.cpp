/*
 * Loads plug-in modules, opens JSON documents and, after a run, checks the documents and saves
 * them. A failure to load or open comes back as a null result with the reason in a string, while
 * CheckAndWrite prints what it finds and answers an exit status. Every document is checked before
 * the first is saved, so one unsound document keeps all of them from being written unless the
 * caller allows it.
 */
#include "standin/app/HostFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "standin/app/UserSteps.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"

namespace kivhost {
namespace {

// Why a path names no file to read: no such file, or a folder; empty when it names a file.
std::string NoFile(const std::string& path, const char* what) {
  // The error_code overloads report a path that can't be examined without throwing. A folder is
  // asked about first because it exists too and would otherwise pass as a file.
  std::error_code status;
  const std::filesystem::path file = PathOf(path);
  if (std::filesystem::is_directory(file, status)) return std::string("it is a folder, not ") + what;
  if (!std::filesystem::exists(file, status)) return "there is no such file";
  return "";
}

// The violations of a document file as it reads (none when it can't be read again), read into the host
// beside its documents and closed again.
std::vector<std::string> ViolationsAsRead(standin::Host& host, const std::string& file) {
  // Set again at the end, so the caller finds the same document current once the extra one has
  // been opened and closed.
  const uint16_t current = host.CurrentDocumentId();
  std::string error;
  standin::Document* read = standin::OpenDocumentFile(host, PathOf(file), &error);
  if (!read) return {};
  std::vector<std::string> violations = standin::CheckIntegrity(*read);
  host.CloseDocument(read->Id());
  host.SetCurrentDocument(current);
  return violations;
}

}  // namespace

standin::PluginModule* StartModule(standin::Host& host, const std::string& path, std::string* why) {
  const std::string missing = NoFile(path, "a module (.fxt)");
  if (!missing.empty()) {
    *why = "cannot be loaded: " + missing;
    return nullptr;
  }
  standin::PluginModule* module = host.Start(PathOf(path), {.folder = {}, .copy = false});
  if (!module) {
    *why = "cannot be loaded: it is not a module the host can load (a plug-in's .fxt)";
    return nullptr;
  }
  if (!module->Complete()) {
    // Gathers all the missing entry points, not just the first, so one message names everything
    // the module lacks.
    std::string lacks;
    for (const char* entry :
         {"FinaleExtensionVersion", "FinaleExtensionInit", "FinaleExtensionEnumerate_UTF16",
          "FinaleExtensionInvoke", "FinaleExtensionGetMenuStatus", "FinaleExtensionTerminate"})
      if (!GetProcAddress(module->Handle(), entry)) lacks += (lacks.empty() ? "" : ", ") + std::string(entry);
    *why = "cannot be loaded: it is no plug-in: it lacks " + lacks;
    return nullptr;
  }
  if (!module->Initialised()) {
    *why = "refused to load (its FinaleExtensionInit answered 0)";
    return nullptr;
  }
  return module;
}

standin::Document* OpenDocument(standin::Host& host, const std::string& file, std::string* error) {
  *error = NoFile(file, "a document file (.json)");
  if (!error->empty()) return nullptr;
  return standin::OpenDocumentFile(host, PathOf(file), error);
}

int CheckAndWrite(standin::Host& host, const std::vector<Written>& documents, bool allowUnsound,
                  const std::string& what) {
  // Both flags span the whole list: a new violation in one document makes the closing message
  // blame `what`, even if the others were unsound as read.
  bool sound = true, madeUnsound = false;
  for (const Written& written : documents) {
    const std::vector<std::string> violations = standin::CheckIntegrity(*written.document);
    if (violations.empty()) continue;
    sound = false;
    // What of it was there as the file reads, read again only now: a sound run costs no second check.
    const std::vector<std::string> asRead = ViolationsAsRead(host, written.from);
    for (const std::string& violation : asRead)
      std::printf("unsound as read: %s: %s\n", written.from.c_str(), violation.c_str());
    // Violations are matched by their exact text. With A in the file as read and A and B now, only
    // B counts as made; when the file can't be read again, asRead is empty and both do.
    for (const std::string& violation : violations)
      if (std::find(asRead.begin(), asRead.end(), violation) == asRead.end()) {
        std::printf("unsound: %s: %s\n", written.from.c_str(), violation.c_str());
        madeUnsound = true;
      }
  }
  const char* which = documents.size() > 1 ? "a document" : "the document";
  if (!sound && !allowUnsound)
    return Failed((madeUnsound
                       ? what + " left " + which + " unsound"
                       : std::string(which) + " was unsound as it was read, and " + what + " left it so") +
                  "; nothing was written (--allow-unsound writes documents meant to be unsound)");
  // The first save that fails ends the loop, with the documents before it already written.
  for (const Written& written : documents) {
    std::string error;
    if (!standin::SaveDocumentFile(*written.document, PathOf(written.out), &error))
      return Failed(written.out + ": " + error);
  }
  return kSucceeded;
}

}  // namespace kivhost
