#pragma once

#include <cstdint>

#include "plat/WinTypes.h"

// Numbers of the WinInet engine (CHttpX's second engine, on libcurl's easy interface): the
// engine's result codes, the WinInet error numbers its failures are reported with, access
// types, URL schemes and status notifications.

// Result codes of the engine's requests.
inline constexpr int HTTPX_OK = 0;
inline constexpr int HTTPX_ERR_STOPPED = -1;         // stop switch on, or the task's file is not open
inline constexpr int HTTPX_ERR_EXCEPTION = -2;
inline constexpr int HTTPX_ERR_WEB_BREAK = -10;      // sending failed: the network broke
inline constexpr int HTTPX_ERR_INTERNET_OPEN = -11;  // no transfer handle
inline constexpr int HTTPX_ERR_PARSE_URL = -13;
inline constexpr int HTTPX_ERR_CONNECT = -14;        // the connection settings were refused
inline constexpr int HTTPX_ERR_OPEN_REQUEST = -15;   // the method or header settings were refused
inline constexpr int HTTPX_ERR_SEND = -17;           // sending failed otherwise (TLS included)
inline constexpr int HTTPX_ERR_READ = -19;           // the reply began but could not be read
inline constexpr int HTTPX_ERR_TOO_LARGE = -22;      // the reply passed the answer limit

// WinInet error numbers (the "last error" of a failed request).
inline constexpr plat::DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr plat::DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr plat::DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr plat::DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr plat::DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr plat::DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr plat::DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr plat::DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr plat::DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
inline constexpr plat::DWORD ERROR_INTERNET_INVALID_CA = 12045;
inline constexpr plat::DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr plat::DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;
inline constexpr plat::DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

// Access types of CHttpX::InitHttpX.
inline constexpr plat::DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;  // the system's proxy
inline constexpr plat::DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr plat::DWORD INTERNET_OPEN_TYPE_PROXY = 3;      // the named proxy

// Schemes of CHttpX::ParseURLW; 0 when the URL was not parsed.
inline constexpr plat::DWORD INTERNET_SCHEME_HTTP = 1;
inline constexpr plat::DWORD INTERNET_SCHEME_HTTPS = 2;

// Status notifications of the asynchronous form (CHttpX::AsyncHTTPCallback).
inline constexpr plat::DWORD INTERNET_STATUS_RESOLVING_NAME = 10;
inline constexpr plat::DWORD INTERNET_STATUS_CONNECTED_TO_SERVER = 21;
inline constexpr plat::DWORD INTERNET_STATUS_REQUEST_SENT = 31;
inline constexpr plat::DWORD INTERNET_STATUS_CONNECTION_CLOSED = 51;
inline constexpr plat::DWORD INTERNET_STATUS_HANDLE_CLOSING = 70;
inline constexpr plat::DWORD INTERNET_STATUS_REQUEST_COMPLETE = 100;
inline constexpr plat::DWORD INTERNET_STATUS_REDIRECT = 110;
inline constexpr plat::DWORD INTERNET_STATUS_COOKIE_SENT = 320;

// What INTERNET_STATUS_REQUEST_COMPLETE carries: dwResult non-zero when the request was
// sent, dwError the WinInet error number otherwise.
struct INTERNET_ASYNC_RESULT {
  std::uintptr_t dwResult = 0;
  plat::DWORD dwError = 0;
};
