#pragma once

#include <string>

#include <sys/types.h>

// Finds the processes of one user (by default the calling user's real uid) whose program
// file is named name (compared without case; a program file replaced since it started
// still counts), through /proc; other users' processes are never looked at, nor those
// started with another ORVANEMGR_HOME than ours (per-user folders of their own: another
// installation's client; one whose environment cannot be read counts). With
// terminate, each is sent SIGKILL (the end the installer gives a client that did not quit
// in order). True when one was found.
bool KillProcessByName(const std::string& name, bool terminate);
bool KillProcessByName(const std::string& name, bool terminate, uid_t owner, const std::string& procRoot = "/proc");
