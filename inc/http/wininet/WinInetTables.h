#pragma once

#include "plat/WinTypes.h"

// The WinInet error number that stands for a libcurl result (a CURLcode): 12007 name not
// resolved, 12029 cannot connect, 12002 time-out, 12030 connection aborted (a reply cut
// short or none at all), 12031 connection reset, 12045 / 12157 certificate and TLS
// failures, 12156 too many redirects, 12005 / 12006 bad URL or scheme, 12017 cancelled,
// 12004 for anything else. 0 for CURLE_OK.
plat::DWORD WinInetErrorFromCurl(int curlCode);

// "INTERNET_STATUS_RESOLVING_NAME" and so on; null for a number without a name.
const wchar_t* WinInetStatusName(plat::DWORD status);

// true for the errors that mean the network broke: 7, 12007, 12029, 12030, 12031. A
// time-out (12002) is no break.
bool IsWebBreakError(plat::DWORD error);
