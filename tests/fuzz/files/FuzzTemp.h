#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Files of fuzz programs: a folder of this process, fuzz-NAME-<pid> in /dev/shm (memory, so
// that the stores' fsync costs nothing) or else /tmp, made on the first call and removed when
// the process exits. Inputs are written there under fixed names,
// overwritten by every input. A failure to make or write them ends the process (abort), as
// it would make every later input meaningless.
namespace fuzztemp {

// The folder; name is the target's name and only the first call's counts.
const std::string& Folder(const char* name);

// Sets ORVANEMGR_HOME to Folder(name)/home, so that the per-user folders of the platform
// layer lie inside. Call it from LLVMFuzzerInitialize, before any folder is asked for.
void UseHome(const char* name);

// Writes bytes to Folder()/file (created or truncated) and returns the path.
std::string Write(const std::string& file, std::string_view bytes);
std::string Write(const std::string& file, const std::uint8_t* data, std::size_t size);

// Reads a whole file; empty when it is missing.
std::string Read(const std::string& path);

}  // namespace fuzztemp
