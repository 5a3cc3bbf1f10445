#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ChildRun.h"

namespace support {
class Emulator;
struct JournalEntry;
}  // namespace support

namespace bench {

// The emulator's process id from its state file; -1 when not found.
pid_t EmulatorPid(const support::Emulator& emulator);
// POST /__admin/hooks/<query> over plain HTTP; the reply body, empty unless 2xx.
std::string AdminHook(const support::Emulator& emulator, const std::string& query);

// A file of size bytes whose content depends on seed (different seeds, different bodies).
bool WriteBenchFile(const std::string& path, std::uint64_t size, unsigned seed);
std::string ReadText(const std::string& path);
// The MD5 of a file's content in upper-case hex, as the service's requests carry it; empty
// when it cannot be read.
std::string FileMd5Hex(const std::string& path);

// The first element of that name in xml: its text, or xml with its text replaced.
std::string ElementText(const std::string& xml, const std::string& name);
std::string ReplaceElement(std::string xml, const std::string& name, const std::string& text);

// The header lines a request carried that a client sends of its own accord (the length,
// host, connection, encodings, Expect) left out.
std::vector<std::pair<std::string, std::string>> ServiceHeaders(const support::JournalEntry& entry);

// A value in a curl config file, quoted: backslash, quote, line breaks and tabs escaped.
std::string CurlQuoted(const std::string& text);
// The options every transfer of a curl config starts with (each "next" resets them): fail
// on an HTTP error, trust the emulator's CA.
std::string CurlTransferOptions(const support::Emulator& emulator);
// One curl process (-sS -K config) over every transfer of the config, reusing connections.
ChildRun RunCurlConfig(const std::string& config);

}  // namespace bench
