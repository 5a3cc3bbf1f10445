#pragma once

#include <cstdint>
#include <string>

namespace mgrlog {

// Compresses source into a gzip file at target (replacing it) and reports nothing, as the
// flat API's ZipHistoryLog does.
using Archiver = void (*)(const std::wstring& source, const std::wstring& target);

// The live path, '.', n: archive n of the log.
std::string ArchivePath(const std::string& path, int n);

// True when the file at path is a complete gzip stream of exactly size bytes.
bool ArchiveHolds(const std::string& path, std::uint64_t size);

// The number the next archive takes: the lowest free number of 1 .. fileCount - 1, or,
// when none is free, number fileCount - 1 after archive 1 was dropped and every other moved
// down by one (with a file count of 1, number 0, replaced each time).
int TakeArchiveSlot(const std::string& path, int fileCount);

// Rolls the live file over into a gzip archive numbered by TakeArchiveSlot. The archive is
// made under a temporary name and checked first; only a complete one takes its place, and
// only then is the live file deleted. When archiving fails, live file and archives stay
// as they were. Runs on the log's writer thread.
void RollOver(const std::string& path, int fileCount, Archiver archive);

// Rolls the live file over by renaming it to the number TakeArchiveSlot gives, as it is.
void RollOverByRename(const std::string& path, int fileCount);

}  // namespace mgrlog
