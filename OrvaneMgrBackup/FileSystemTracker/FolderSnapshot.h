#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "FileSystemTracker/TrackAttr.h"
#include "plat/Clock.h"

// A watched folder's items below it (the folder itself is not an entry), full path to
// attributes. Inserting a path that is there keeps the old entry.
using TrackSnapshot = std::map<std::wstring, TrackAttr>;

// Whether folder is the root of a mounted file system (a whole drive).
bool IsMountRoot(const std::wstring& folder);

// Processors this process may run on (its CPU affinity); 1 on a single processor.
int UsableProcessorCount();

// Records every item below folder into snapshot; links are recorded, never entered. 0, or
// the errno of a folder that could not be read (an unreadable sub-folder, EACCES, is left
// out and counts as success). A whole file system (folder is the root of a mount) on a
// machine of more than two usable processors is scanned with up to three side threads once
// the scan has run a millisecond of the clock; their partial snapshots are merged at the end.
// stop, when set, ends the scan early (the result is then EINTR). Blocks the calling thread.
int BuildSnapshot(const std::wstring& folder, TrackSnapshot& snapshot, plat::Clock& clock,
                  const std::atomic<bool>* stop = nullptr);

// Reads the entries of folder into snapshot and hands each sub-folder to descend, whose
// non-zero result (an errno) ends the reading; 0, or the errno of folder (EACCES counts as
// 0), or EINTR once stop is set.
int ReadSnapshotFolder(const std::wstring& folder, TrackSnapshot& snapshot, const std::atomic<bool>* stop,
                       const std::function<int(const std::wstring&)>& descend);

// The plain recursive scan of BuildSnapshot.
int ScanFolderInto(const std::wstring& folder, TrackSnapshot& snapshot, const std::atomic<bool>* stop);

// The scan with side threads, whatever the folder: sideThreads (1 to 3) start once
// startAfterMs of the clock have passed, not after startBeforeMs.
int ParallelScan(const std::wstring& folder, TrackSnapshot& snapshot, plat::Clock& clock, int sideThreads,
                 const std::atomic<bool>* stop, plat::DWORD startAfterMs = 1, plat::DWORD startBeforeMs = 3);
