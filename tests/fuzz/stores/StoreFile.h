#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The files of the store fuzz programs: one folder per process, fuzz-NAME-<pid>/ in /dev/shm
// (else in /tmp), which ORVANEMGR_HOME also points at, so that what the client keeps per user
// (the data-protection key among it) stays inside. The folder is removed when the process
// exits normally; after a crash it stays for a look.
namespace storefuzz {

// Makes the folder and points ORVANEMGR_HOME at it. Call once, from LLVMFuzzerInitialize.
void Init(const char* name);

// Writes the input as the file name in the folder, after removing that file's journal,
// write-ahead log and shared-memory index left by the previous input; returns its path.
std::string PlaceFile(const std::uint8_t* data, std::size_t size, const char* name);

}  // namespace storefuzz
