#pragma once

#include <functional>
#include <string>

#include "plat/Export.h"

// Where the client finds its program data and keeps per-user data. Paths are UTF-8, built
// with '/', without a trailing separator.
//
// With ORVANEMGR_HOME=D set (every test that touches files sets it), all per-user folders
// lie under D: D/config, D/data, D/data/log, D/documents, D/downloads, D/desktop, D/runtime,
// D/machine.
// Otherwise they follow XDG, each named OrvaneMgr:
//   config   $XDG_CONFIG_HOME/OrvaneMgr      (~/.config/OrvaneMgr)
//   data     $XDG_DATA_HOME/OrvaneMgr        (~/.local/share/OrvaneMgr), log/ inside
//   runtime  see RuntimeDir
//   documents the user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, ~/Documents)
//   downloads the user's download folder (XDG_DOWNLOAD_DIR of user-dirs.dirs, ~/Downloads)
//   desktop  the user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, ~/Desktop); never
//            created here
//   machine  the program folder (HKEY_LOCAL_MACHINE store and other install-wide settings)
// Each per-user folder is created (0700) on first use; the getters never fail: if a
// folder cannot be created, the path is still returned and the caller's open fails.
namespace plat {

ORVANE_EXPORT std::string ProgramDir();   // folder of the running executable (/proc/self/exe)
ORVANE_EXPORT std::string ConfigDir();
ORVANE_EXPORT std::string DataDir();
ORVANE_EXPORT std::string LogDir();
ORVANE_EXPORT std::string DocumentsDir();
ORVANE_EXPORT std::string DownloadsDir();
ORVANE_EXPORT std::string DesktopDir();
// The runtime folder (sockets, lock files, events, small private files), a real folder of
// the effective user's that nobody else can write to (0700; one that others may only read
// is narrowed): $XDG_RUNTIME_DIR/OrvaneMgr when XDG_RUNTIME_DIR is a folder of the user's
// own that nobody else can write to; else a folder in /tmp that every process of the user
// finds again without a home folder, whatever other users plant or remove there:
// /tmp/OrvaneMgr-<euid>, or /tmp/OrvaneMgr-<euid>-XXXXXX when another user holds that name
// (the rule: docs/runtime-folder.md). When none can be had, a path under /proc where
// nothing can be made (RuntimeDirAvailable() is then false). Files in it are opened without
// following links, made 0600 and used only when they are ours (IsInRuntimeDir).
ORVANE_EXPORT std::string RuntimeDir();
ORVANE_EXPORT bool RuntimeDirAvailable();
// Whether the file path lies directly in the runtime folder of the current environment.
// Cheap after the first call for an environment: the folder found last is compared.
ORVANE_EXPORT bool IsInRuntimeDir(const std::string& path);
ORVANE_EXPORT std::string MachineConfigDir();

// The value of the variable in this process's environment; empty when unset.
ORVANE_EXPORT std::string Env(const char* name);

// A process's environment for the rules above: the value of a variable, empty when unset.
using EnvLookup = std::function<std::string(const char* name)>;
// The configuration and data folders that a process with that environment uses, by the
// rules above, without creating them. Two clients share their per-user data exactly when
// one of these agrees.
ORVANE_EXPORT std::string ConfigDirOf(const EnvLookup& env);
ORVANE_EXPORT std::string DataDirOf(const EnvLookup& env);
// The values of every variable that those two read, each after a NUL: equal texts give
// equal folders. Cheaper than composing the folders, for a cache key.
ORVANE_EXPORT std::string OwnFoldersEnvironment();

// "a" + "/" + "b", without doubling the separator.
ORVANE_EXPORT std::string JoinPath(const std::string& a, const std::string& b);

// mkdir -p; 0 or the errno of the failing step (EEXIST when a part is not a folder).
ORVANE_EXPORT int MakeDirs(const std::string& path, unsigned mode = 0755);

}  // namespace plat
