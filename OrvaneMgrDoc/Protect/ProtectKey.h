#pragma once

#include <array>
#include <string>

// The key of the older password form, which the host still uses to hand a password over:
// MD5 (upper-case hexadecimal) of the machine tag followed by the pass phrase of
// sdkconfig.ini [SDK] PwdKeyPhrase in the program folder; its first 16 characters are the
// key bytes. Built on each call, never kept.

using ProtectKey = std::array<unsigned char, 16>;

// Six upper-case hexadecimal characters that stay the same on this machine, derived from
// the machine id in the file at path (32 hexadecimal digits on its first line) so that the
// id itself is never used; empty when the file holds no such id.
std::string MachineTagFromFile(const std::string& path);

// true with key set; false when the pass phrase is not configured.
bool BuildProtectKey(ProtectKey& key);
