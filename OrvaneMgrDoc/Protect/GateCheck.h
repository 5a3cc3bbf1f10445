#pragma once

#include <string>

// The gate check of the member-centre page addresses: MD5 of (lower-case hexadecimal MD5
// of text, followed by the salt config.ini [ORVANEMGR] GateIDKey of the program folder), as
// 32 lower-case hexadecimal characters. A missing salt reads as empty. Any thread.
std::string MakeGateCheck(const std::string& text);
