#pragma once

#include <string>

// Digests and the password cipher the log-in dialog and the file-manager module share.
// Narrow text in and out (bytes; UTF-8 stands for the system code page). Nothing here logs,
// shows or throws; failures are the empty string or -1.
//
// The password cipher is obfuscation, not protection: its key comes from the machine id
// and a pass phrase that ships in sdkconfig.ini, so anyone who can read both can undo it.
// It only keeps a password out of plain sight on its way between two local components;
// no password may be stored with it.

// MD5 of data as 32 upper-case hexadecimal characters.
std::string Md5Hex(const std::string& data);

// AES-128-ECB of plain with PKCS#7 padding (1 to 16 bytes always added), as upper-case
// hexadecimal of the padded length. The key is keyText cut or zero-filled to 16 bytes.
// Empty on a cipher failure.
std::string AesEcbEncryptHex(const std::string& plain, const std::string& keyText);

// 0 with six upper-case hexadecimal characters that stay the same on this machine (derived
// from /etc/machine-id, never the id itself); -1 with out untouched when no machine id can
// be read.
int GetMachineId(std::string& out);

// The pass identifier's digest: MD5(lower-hex MD5(text) + config.ini [ORVANEMGR]
// GateIDKey) as 32 lower-case hexadecimal characters; a missing key reads as empty.
std::string GateIdDigest(const std::string& text);

// The password cipher's key text: Md5Hex of the machine id (empty when there is none)
// followed by the pass phrase of sdkconfig.ini [SDK] PwdKeyPhrase; its first 16
// characters are the AES key. Built on each call, never kept. 0 on success; -1 with
// keyText untouched when the pass phrase is not configured.
int GetPasswordKeyText(std::string& keyText);
