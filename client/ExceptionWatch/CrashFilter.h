#pragma once

#include <string>

// The process's crash filter: handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT that
// append a description entry and a stack entry (CrashEntries.h) to "Exception.log" in the
// crash folder, then pass the signal on: to the handler that was in place before, or, when
// that was the default action or ignore, to the default action, which ends the process.
//
// The handlers run on an alternate stack of the installing thread (so a stack overflow there
// can still be logged); other threads run them on their own stacks. Install and remove on
// the same thread, at start-up and at the end of the run, while no other thread changes
// these signals' actions.

// Sets the crash folder (CExceptionWatch does); a path longer than the system's limit
// leaves the filter without a file.
void SetCrashFolder(const std::wstring& folder);

// Installs the filter once, remembering the actions it replaces. false when it is
// installed already or the system refused (nothing is installed then).
bool InstallCrashFilter();

// Puts the remembered actions back and frees the alternate stack; nothing when the filter
// is not installed.
void RemoveCrashFilter();
