#pragma once

// Upgrade and account-extra exports of libQuorelSdk.so.

#include <cstdint>
#include <string>

#include "QuorelSdk/SdkExport.h"
#include "plat/WinTypes.h"
#include "server/src/aas/AasRecords.h"
#include "server/src/register/RegisterRecords.h"
#include "upgrade/UpgradeProgress.h"

// Downloads the package at url into targetPath with a new downloader, resuming a partial
// target from its length when replace is 0 and expectedSize is 0 or more (a negative size
// fetches the whole file); replace non-zero writes a new temporary file that takes the
// target's place once verified. Reports go to window with messageId when both are set, else
// to progressCallback (an UpgradeProgressCallback), from the HTTP library's threads.
// wait 0: returns 1 at once; failures come only as reports. wait non-zero: blocks until the
// download ends, 1 when the package is complete and verified, 0 when it failed, could not
// start, or made no progress for a stall period (two minutes on plat::ProcessClock); the
// transfer then goes on alone. While it waits, the calling thread serves messages sent to it,
// so a window of its own receives the reports.
QUOREL_SDK_API int UpgradeDownLoadFile(std::wstring url, std::wstring targetPath, int replace, plat::HWND window,
                                       std::uint32_t messageId, void* progressCallback, std::int64_t expectedSize,
                                       int wait, std::wstring proxyHost, std::wstring proxyPort, std::wstring proxyUser,
                                       std::wstring proxyPassword, std::uint32_t proxyType);
// The length of the remote file (a HEAD request); -1 when there is none or on failure.
QUOREL_SDK_API std::int64_t GetDownLoadFileSize(std::wstring url);
// The version check: 1 upgrade offered, 2 forced, -1 otherwise; size receives the offered
// package size. The two strings are not read.
QUOREL_SDK_API int CheckVersion(std::wstring& unused1, std::wstring& unused2, std::uint32_t& size,
                                tagCheckVersionRet& ret);
// One synchronous request; an empty method leaves the HTTP engine's default (POST with a
// body, GET without). The reply's body, as UTF-16 and as received bytes, and its header block
// are written when the request was sent. The engine's status (0 when a reply arrived), or -1
// when requests are stopped.
QUOREL_SDK_API int SendMsg(std::wstring url, std::wstring method, std::wstring header, std::string body,
                           std::wstring& replyBody, std::wstring& replyHeaders, std::string& replyBytes);

// The account's level and experience from the cloud service (HTTPS). Without callback:
// synchronous, info filled, the reader's result (0, the server's code, or -1). With one
// (RequestCallbackWithUserData<UserRankInfo>, code 9600): 0 queued or -1; info is not written.
QUOREL_SDK_API int GetUserRankInfo(const std::wstring& account, UserRankInfo& info, void* callback, void* userData);
// Creates an account with the dynamic password sent to the number (account server, HTTPS).
// Without callback the outcome is copied into result; with one (code 9601) it arrives there
// only and result is left as it was. Always -1: the outcome is in the record or the callback.
// A null result without callback sends nothing.
QUOREL_SDK_API int CreateUser(std::wstring msisdn, std::wstring dynamicPassword, std::wstring newPassword,
                              std::wstring clientType, ResultOfCreateUser* result, void* callback, void* userData);
// Password change with the old password. Without callback synchronous; with one (code 9602)
// the outcome arrives there and result receives the queueing record. result is written in
// both modes; 1 also when the server refuses the change, 0 for a null result (nothing sent)
// or a caught failure.
QUOREL_SDK_API int PcModifyPwd(std::wstring user, std::wstring userType, std::wstring oldPassword,
                               std::wstring newPassword, ResultOfModifyPwd* result, void* callback, void* userData);
// As PcModifyPwd, with the dynamic password sent to the number.
QUOREL_SDK_API int ModifyPwd(std::wstring msisdn, std::wstring dynamicPassword, std::wstring newPassword,
                             ResultOfModifyPwd* result, void* callback, void* userData);
