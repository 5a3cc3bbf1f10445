/*
 * Undoes what an installation left in one user's account. RemoveUserLeftovers runs the steps in
 * turn: helper, handler line, folders, registry keys. A step that fails adds an entry to left or
 * is passed over, and the next one still runs. ReadOutsideList hands over the folders sorted so
 * that RemoveEmptyFolders can clear nested ones in a single pass.
 */
#include "Uninstall/UserLeftovers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "plat/Folders.h"
#include "plat/MimeApps.h"
#include "plat/Process.h"
#include "plat/Registry.h"
#include "plat/RemoveAt.h"

namespace {

constexpr char kWebPlugProgram[] = "orvanemgr-webplug";
constexpr char kHandlerEntry[] = "orvanemgr-webplug.desktop";
constexpr char kSchemeType[] = "x-scheme-handler/orvanemgr";
constexpr wchar_t kEmptiedKey[] = L"Software\\Veltrane\\Orvanemgr";
constexpr wchar_t kMakerKey[] = L"Software\\Veltrane";
constexpr plat::DWORD kWebPlugWaitMs = 30000;

// The added slash keeps "/home/ann2" from counting as below "/home/ann". The home itself is not
// below itself, and with an empty home nothing is.
bool IsBelow(const std::string& path, const std::string& home) {
  return !home.empty() && path.starts_with(home + (home.back() == '/' ? "" : "/"));
}

// A failed enumeration reads as "not empty", so a key that cannot be inspected is kept.
bool KeyIsEmpty(const std::wstring& key) {
  std::vector<std::wstring> names;
  if (plat::Registry::EnumValueNames(plat::HKEY_CURRENT_USER, key, &names) != plat::ERROR_SUCCESS || !names.empty())
    return false;
  return plat::Registry::EnumSubKeys(plat::HKEY_CURRENT_USER, key, &names) == plat::ERROR_SUCCESS && names.empty();
}

// The installed orvanemgr-webplug's "uninstall"; it prints what it could not remove.
void RemoveWebPlugRegistration(const std::string& installDir, NotRemovedList* left) {
  const std::string program = plat::JoinPath(installDir, kWebPlugProgram);
  if (::access(program.c_str(), X_OK) != 0) return;
  pid_t pid = 0;
  int status = -1;
  if (plat::Spawn({{program, "uninstall"}, {}, {}}, &pid) != plat::ERROR_SUCCESS ||
      plat::WaitProcess(pid, kWebPlugWaitMs, &status) != plat::WAIT_OBJECT_0 || status != 0) {
    left->push_back({"the web hand-over's registration", program + " uninstall did not remove all of it"});
  }
}

}  // namespace

OutsideList ReadOutsideList(const std::string& installDir) {
  OutsideList list;
  std::ifstream in(plat::JoinPath(installDir, "uninstall.list"));
  for (std::string path; std::getline(in, path);) {
    // Skips blank and relative lines, a bare "/", and paths that climb: "/home/ann/../bob/" is
    // dropped for its "/../".
    if (path.size() < 2 || path[0] != '/' || path.find("/../") != std::string::npos || path.ends_with("/..")) continue;
    if (path.back() == '/') list.folders.push_back(path.substr(0, path.find_last_not_of('/') + 1));
    else list.files.push_back(path);
  }
  // Descending order puts "/a/b" ahead of "/a", so a parent is tried after its children are gone.
  std::sort(list.folders.rbegin(), list.folders.rend());
  return list;
}

void RemoveEmptyFolders(const std::vector<std::string>& folders, const std::string& home, bool below,
                        NotRemovedList* left) {
  for (const std::string& folder : folders) {
    if (IsBelow(folder, home) != below) continue;
    const plat::Removal removal = plat::RemovePath(folder, AT_REMOVEDIR);
    if (!removal.Done() && !removal.Kept()) left->push_back({folder + "/", removal.Reason()});
  }
}

void RemoveEmptyClientKeys() {
  // The child goes first, as the parent cannot be empty while it exists.
  for (const wchar_t* key : {kEmptiedKey, kMakerKey})
    if (plat::Registry::KeyExists(plat::HKEY_CURRENT_USER, key) && KeyIsEmpty(key))
      plat::Registry::DeleteKey(plat::HKEY_CURRENT_USER, key);
}

void RemoveUserLeftovers(const std::string& installDir, NotRemovedList* left) {
  RemoveWebPlugRegistration(installDir, left);
  if (const int error = plat::RemoveMimeHandler(kSchemeType, kHandlerEntry))
    left->push_back(
        {std::string(kSchemeType) + "=" + kHandlerEntry + " in " + plat::MimeAppsListPath(), std::strerror(error)});
  // The list is read from the install folder, so this has to run while "uninstall.list" is still
  // there; without it no folder is touched.
  RemoveEmptyFolders(ReadOutsideList(installDir).folders, plat::Env("HOME"), true, left);
  RemoveEmptyClientKeys();
}
