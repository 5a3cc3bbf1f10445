#pragma once

#include <string>
#include <string_view>

#include "plat/Export.h"

// Named objects (NamedMutex, NamedEvent, the sockets of LocalServer) are files in
// RuntimeDir(), a folder only the user can enter, so another user can neither plant nor
// pre-empt one. Every file there is opened without following links and taken only when it
// is the effective user's own regular file; what else stands under an object's name is
// replaced. Each object's files are held with flock by the processes that use it, so the
// kernel lets go when a process dies; a file no process holds is a leftover.
namespace plat {

// The file that serves the object named name of a kind ("event", "mutex", "sock", or the
// caller's own): RuntimeDir()/<encoded name>.<kind>. Bytes of the name outside
// [A-Za-z0-9._-] become %XX, so no name leads out of the folder. Empty when the name is
// empty or its encoded form passes 200 bytes.
ORVANE_EXPORT std::string RuntimeObjectPath(std::string_view name, std::string_view kind);

// Removes from RuntimeDir() the mutexes, events and channel sockets that no process holds:
// those left by processes that were killed. Objects in use stay. Hand-over pages
// (BrowserHandOver) whose time has passed on the process's clock go too, whichever process
// left them. A program calls it as it starts.
ORVANE_EXPORT void RemoveRuntimeLeftovers();

}  // namespace plat
