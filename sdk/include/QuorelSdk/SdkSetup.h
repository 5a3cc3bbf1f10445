#pragma once

// Set-up, shut-down and the small set-up exports of libQuorelSdk.so.

#include <string>

#include "QuorelSdk/SdkExport.h"
#include "QuorelSdk/SdkInitParam.h"
#include "server/src/config/ConfigParam.h"

// Sets the library up: configuration, its log "SDK.log", the HTTP library's log, the
// log-in classes and the safe-box address. Call once per process before the other exports
// (calling again repeats the set-up). pSpecialCodeCallBack, when given, is registered as
// the HTTP layer's special-code hook even when the set-up fails. false for a null record,
// a user type of -1 or a null log folder.
QUOREL_SDK_API bool InitEx(const tagSdkInitParam* param);
// The set-up sequence behind InitEx, with its first five fields.
QUOREL_SDK_API bool init(const wchar_t* logDir, int loginType, const wchar_t* configDir, int channelSrcMode,
                         int userType);

// Files callback under the operation code with the result dispatcher; the first code a
// callback is filed under stays.
QUOREL_SDK_API void AddCallBack(void* callback, int code);
// Does nothing; 0.
QUOREL_SDK_API int setProperties(void* unused);
// The process-wide configuration read from sdkconfig.ini, owned by the library.
QUOREL_SDK_API tagConfigParam* GetSdkConfig();
// The user's proxy setting; false when none is enabled.
QUOREL_SDK_API bool GetIEProxy(std::wstring& address, std::wstring& port);
QUOREL_SDK_API void InitHttpX(const std::wstring& address, const std::wstring& port, const std::wstring& user,
                              const std::wstring& password, unsigned int accessType, unsigned int proxyType);
// Non-zero: both HTTP engines refuse new requests; 0: they send again.
QUOREL_SDK_API void StopAllReq(int stop);
// Called once by the main program on exit: stops all logging for good, then the HTTP
// library's transfers, the operation-log upload and both HTTP engines, then the workers of
// the safe box, the messages, the adverts and the contact lists, waiting up to four seconds
// in all for those still under way, then the HTTP library's log unit and its writer thread;
// returns after a further second's pause. Exports still
// forward afterwards and their requests are refused.
QUOREL_SDK_API void StopAllInstance();
// gzip-compresses source into target; the outcome is not reported.
QUOREL_SDK_API void ZipHistoryLog(const std::wstring& source, const std::wstring& target);
