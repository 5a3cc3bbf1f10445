/*
 * Works out where the program keeps its files and creates most of those folders as it hands them
 * out. ORVANEMGR_HOME, when set, gathers the config, data and user folders under one root;
 * otherwise the XDG variables, user-dirs.dirs and finally HOME decide. ConfigDirOf and DataDirOf
 * only compute a path from the lookup they are given, while ConfigDir and DataDir run them on the
 * real environment and make the folder. Only the program's own folder is cached, so a changed
 * variable counts from the next call.
 */
#include "plat/Folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

namespace {

std::string HomeOf(const EnvLookup& env) {
  std::string h = env("HOME");
  return h.empty() ? std::string("/tmp") : h;
}

std::string Home() { return HomeOf(Env); }

std::string Override() { return Env("ORVANEMGR_HOME"); }

// A relative value counts as unset, since its meaning would shift with the working directory:
// XDG_DATA_HOME=share gives the fallback.
std::string XdgOf(const EnvLookup& env, const char* var, const std::string& fallback) {
  std::string v = env(var);
  return v.empty() || v[0] != '/' ? fallback : v;
}

std::string XdgOr(const char* var, const std::string& fallback) { return XdgOf(Env, var, fallback); }

// The path comes back whether or not MakeDirs succeeded, so a failure shows only when the folder
// is used.
std::string Ensured(const std::string& path) {
  MakeDirs(path, 0700);
  return path;
}

// A folder of user-dirs.dirs as xdg-user-dir reads it (XDG_<kind>_DIR="$HOME/..."); a
// missing or unusable entry (not absolute, or the home folder itself) gives
// ~/<fallbackName>.
std::string UserDir(const std::string& kind, const char* fallbackName) {
  std::ifstream in(JoinPath(XdgOr("XDG_CONFIG_HOME", Home() + "/.config"), "user-dirs.dirs"));
  std::string line;
  const std::string key = "XDG_" + kind + "_DIR=";
  // The first usable line wins; an unusable one does not end the search, so a later line of the
  // same kind can still count.
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With HOME=/home/u, "$HOME/Docs" loses its first five characters and becomes /home/u/Docs.
    if (v.rfind("$HOME", 0) == 0) v = Home() + v.substr(5);
    if (!v.empty() && v[0] == '/' && v != Home() && v != Home() + "/") return v;
  }
  return JoinPath(Home(), fallbackName);
}

}  // namespace

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  bool aSlash = a.back() == '/';
  bool bSlash = b.front() == '/';
  // Only one of the two slashes is kept: "a/" and "/b" give "a/b".
  if (aSlash && bSlash) return a + b.substr(1);
  if (aSlash || bSlash) return a + b;
  return a + "/" + b;
}

int MakeDirs(const std::string& path, unsigned mode) {
  if (path.empty()) return EINVAL;
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : EEXIST;
  size_t cut = path.find_last_of('/');
  // Parents are made first, from the top down. The recursion ends at an existing folder, at a name
  // directly under the root (cut is 0) or at a relative name without a slash.
  if (cut != std::string::npos && cut > 0) {
    int rc = MakeDirs(path.substr(0, cut), mode);
    if (rc != 0) return rc;
  }
  // Another thread or process may make the folder after the first stat, so EEXIST is no failure
  // yet; the second stat tells a folder from a file. A path ending in a slash also comes this way,
  // as the recursion has just made the same folder.
  if (::mkdir(path.c_str(), mode) == 0 || errno == EEXIST) {
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : EEXIST;
  }
  return errno;
}

std::string ProgramDir() {
  // Leaked on purpose: threads still running at exit may ask for it.
  static const std::string& dir = *new std::string([] {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string(".");
    // readlink writes no terminating NUL, so the length has to come from n.
    std::string exe(buf, static_cast<size_t>(n));
    size_t cut = exe.find_last_of('/');
    return cut == 0 ? std::string("/") : exe.substr(0, cut);
  }());
  return dir;
}

std::string ConfigDirOf(const EnvLookup& env) {
  std::string o = env("ORVANEMGR_HOME");
  if (!o.empty()) return JoinPath(o, "config");
  return XdgOf(env, "XDG_CONFIG_HOME", HomeOf(env) + "/.config") + "/OrvaneMgr";
}

std::string DataDirOf(const EnvLookup& env) {
  std::string o = env("ORVANEMGR_HOME");
  if (!o.empty()) return JoinPath(o, "data");
  return XdgOf(env, "XDG_DATA_HOME", HomeOf(env) + "/.local/share") + "/OrvaneMgr";
}

std::string OwnFoldersEnvironment() {
  std::string values;
  for (const char* name : {"ORVANEMGR_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"}) {
    // The NUL ahead of each value keeps the borders apart, so "ab" then "" differs from "a" then
    // "b". An unset variable and an empty one read the same.
    values += '\0';
    if (const char* value = std::getenv(name)) values += value;
  }
  return values;
}

std::string ConfigDir() { return Ensured(ConfigDirOf(Env)); }

std::string DataDir() { return Ensured(DataDirOf(Env)); }

std::string LogDir() { return Ensured(DataDir() + "/log"); }

std::string DocumentsDir() {
  std::string o = Override();
  if (!o.empty()) return Ensured(JoinPath(o, "documents"));
  return Ensured(UserDir("DOCUMENTS", "Documents"));
}

std::string DownloadsDir() {
  std::string o = Override();
  if (!o.empty()) return Ensured(JoinPath(o, "downloads"));
  return Ensured(UserDir("DOWNLOAD", "Downloads"));
}

// Unlike the documents and downloads folders, this one is not created.
std::string DesktopDir() {
  std::string o = Override();
  return o.empty() ? UserDir("DESKTOP", "Desktop") : JoinPath(o, "desktop");
}

std::string MachineConfigDir() {
  std::string o = Override();
  if (!o.empty()) return Ensured(JoinPath(o, "machine"));
  return ProgramDir();
}

}  // namespace plat
