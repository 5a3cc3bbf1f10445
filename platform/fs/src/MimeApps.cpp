/*
 * Takes one desktop file out of the handlers of a MIME type in the user's mimeapps.list.
 * RemoveMimeHandler reads the list, lets WithoutMimeHandler edit the text, and writes only when
 * the text differs. It returns an errno value, or 0 on success, which includes having nothing to
 * remove.
 */
#include "plat/MimeApps.h"

#include <cerrno>
#include <sstream>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/LastError.h"

namespace plat {

namespace {

// The handlers of one association without desktopFile in *kept (empty when none is left);
// false when desktopFile is none of them.
bool WithoutHandler(const std::string& value, const std::string& desktopFile, std::string* kept) {
  bool found = false;
  // Without "a.desktop", "a.desktop;b.desktop" becomes "b.desktop;": empty entries are dropped and
  // each kept one is closed with ';'.
  std::istringstream entries(value);
  for (std::string entry; std::getline(entries, entry, ';');) {
    if (entry == desktopFile) found = true;
    else if (!entry.empty()) *kept += entry + ";";
  }
  return found;
}

}  // namespace

std::string MimeAppsListPath() {
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification asks.
  const std::string config = Env("XDG_CONFIG_HOME");
  return (!config.empty() && config[0] == '/' ? config : Env("HOME") + "/.config") + "/mimeapps.list";
}

// Sections are not told apart: a line that starts with the type and '=' is edited wherever it
// stands.
std::string WithoutMimeHandler(const std::string& text, const std::string& mimeType, const std::string& desktopFile) {
  const std::string key = mimeType + "=";
  std::string result;
  bool changed = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string kept;
    if (line.starts_with(key) && WithoutHandler(line.substr(key.size()), desktopFile, &kept)) {
      changed = true;
      // The last handler is gone, so the whole line goes instead of leaving an empty association.
      if (kept.empty()) continue;
      line = key + kept;
    }
    result += line + "\n";
  }
  // The rebuilt text ends in a line break even if the input did not; returning the input keeps
  // that from looking like a change.
  return changed ? result : text;
}

int RemoveMimeHandler(const std::string& mimeType, const std::string& desktopFile) {
  const std::string path = MimeAppsListPath();
  std::string text;
  // A missing file or folder means there is no association to remove, hence 0.
  if (ReadWholeFile(path, &text) != ERROR_SUCCESS)
    return GetLastErrno() == ENOENT || GetLastErrno() == ENOTDIR ? 0 : GetLastErrno();
  const std::string kept = WithoutMimeHandler(text, mimeType, desktopFile);
  if (kept == text || AtomicWriteFile(path, kept) == ERROR_SUCCESS) return 0;
  return GetLastErrno();
}

}  // namespace plat
