#pragma once

#include <functional>
#include <string>

#include "plat/Clock.h"

// Looks in procRoot (/proc) for a process of the calling user, other than this one, whose
// program file is named name (compared lower-case) and which uses this process's per-user
// folders: its environment (as it started) gives the same configuration or data folder
// (plat::ConfigDirOf, plat::DataDirOf); a client of another ORVANEMGR_HOME does not count,
// one whose environment cannot be read does. A process that is ending counts until its
// last thread has ended (it may hold its channels until then): its program file no longer
// reads, its command name is compared instead. 1 found, 0 none, -1 when the process table
// cannot be read (nothing was seen). Any thread.
int FindProcessByName(const std::string& name, const std::string& procRoot = "/proc");

// The look-up WaitForOtherProcessQuit repeats: FindProcessByName's results.
using ProcessFinder = std::function<int(const std::string& lowerName)>;

// Waits, looking every 500 ms of clock, until no other process of that program file runs,
// at most 20 s; a look that cannot see (-1) ends the wait at once. True when the other
// process is gone (or none ran). Logs its beginning, a time-out and its end.
bool WaitForOtherProcessQuit(const std::string& name, plat::Clock& clock, const ProcessFinder& find);
