#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {

// A program to start: no shell ever sees these texts, each is one argv element as it is.
struct SpawnRequest {
  // argv[0] names the program: a path, or a bare name looked up in the absolute folders of
  // PATH. It is also passed as the program's argv[0].
  std::vector<std::string> argv;
  // "NAME=value" entries added to the inherited environment, replacing the same names.
  std::vector<std::string> environment;
  // The program's working folder; empty keeps ours.
  std::string workingDir;
  // When set, the program's standard input is a pipe that holds these bytes and then ends
  // (for secrets, which a command line would show to every user); at most 64 KiB. Unset:
  // the program inherits ours.
  std::optional<std::string> standardInput = std::nullopt;
};

// Starts the program with posix_spawn. ERROR_SUCCESS with *pid set; ERROR_INVALID_PARAMETER
// for an empty argv, an environment entry without a name, a text holding a NUL, or a file
// that is not a program; ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND / ERROR_ACCESS_DENIED
// when the program or working folder cannot be used. The child inherits only descriptors
// without close-on-exec, starts with no blocked signals and the default SIGPIPE, and must be
// reaped with WaitProcess.
ORVANE_EXPORT DWORD Spawn(const SpawnRequest& request, pid_t* pid);

// WAIT_OBJECT_0 once the process has ended; a child of ours is reaped then and *exitCode
// (may be null) gets its exit status, or 128 + the signal number when a signal ended it.
// For a process that is not our child, or is gone already, *exitCode is left alone.
// WAIT_TIMEOUT when ms passed first; WAIT_FAILED for a pid below 1.
ORVANE_EXPORT DWORD WaitProcess(pid_t pid, DWORD ms, int* exitCode);

// False once the process has ended, including a child of ours not reaped yet.
ORVANE_EXPORT bool IsProcessAlive(pid_t pid);

// Starts the program (argv[0] a path, or a bare name looked up in PATH) in a session of
// its own, with /dev/null for its standard input, output and error and no other descriptor
// of ours (it holds none of our pipes open), and returns without waiting for it; it is
// never our child. ERROR_INVALID_PARAMETER
// for an empty argv or a text holding a NUL; ERROR_FILE_NOT_FOUND when the program is not
// found. That the program's exec then succeeds is not reported.
ORVANE_EXPORT DWORD StartDetached(const std::vector<std::string>& argv);

// Opens a URL or a file with the user's default application: runs xdg-open with the text
// as its only argument, in a session of its own, and returns without waiting for it (it is
// never our child, so nothing is left to reap). ERROR_INVALID_PARAMETER for an empty text,
// one that starts with '-' (it would be read as an option) or one holding a NUL;
// ERROR_FILE_NOT_FOUND when xdg-open is not in PATH.
ORVANE_EXPORT DWORD OpenWithDefaultApp(const std::string& urlOrPath);

}  // namespace plat
