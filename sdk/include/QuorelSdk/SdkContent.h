#pragma once

// Content exports of libQuorelSdk.so: one file's content record, renames and descriptions,
// thumbnails, listings by type or suffix, counts per suffix, and the local MD5 of a file.
//
// The asynchronous exports return the start status at once (0, -1 refused or after a
// caught failure, -2 no session yet) and deliver the result only through the callback, on
// an HTTP engine thread, with a record valid during the call. Each registers its callback
// under the operation's code, whatever the pointer, except updateFile (only a non-null
// one). All but GetCntNumGroupBySuffix bring the content class up to the account's current
// session (token, address, device id, application-lock session) before they send;
// GetCntNumGroupBySuffix uses the session the class already holds.

#include "QuorelSdk/SdkExport.h"
#include "server/src/disk/ContentEditRecords.h"
#include "server/src/disk/ContentInfo.h"
#include "server/src/disk/ContentQueryRecords.h"

// One file's content record (2000); userData comes back with it.
QUOREL_SDK_API int getFile(const tagGetContentInfoParam& param, tagGetContentInfoRet::Callback callback,
                           void* userData);
// The same, synchronously into ret.
QUOREL_SDK_API int SyncGetFile(const tagGetContentInfoParam& param, tagGetContentInfoRet& ret);
// Renames or re-describes a file (2001, only a non-null callback is registered); always
// sent asynchronously, userData goes with the request. unused is not read.
QUOREL_SDK_API int updateFile(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& unused,
                              void (*callback)(int status, tagUpdateContentInfoRet* ret), void* userData);
QUOREL_SDK_API int updateMultiFile(const tagUpdateMultiContentInfoParam& param,
                                   void (*callback)(int status, tagUpdateMultiContentInfoRet* ret));  // 2006
QUOREL_SDK_API int getThumbnails(const tagGetMutiCtnThbnlURLsParam& param,
                                 void (*callback)(int status, tagGetMutiCtnThbnlURLsRet* ret));  // 2004
QUOREL_SDK_API int getFilesByType(const tagGetContentInfosByTypeParam& param,
                                  void (*callback)(int status, tagGetContentInfosByTypeRet* ret));  // 2002
QUOREL_SDK_API int getFilesBySuffix(const tagGetAllContentInfosBySuffixParam& param,
                                    void (*callback)(int status, tagGetAllContentInfosBySuffixRet* ret));  // 2003
QUOREL_SDK_API int GetCntNumGroupBySuffix(const tagGetCntNumGroupBySuffixParam& param,
                                          void (*callback)(int status, const tagGetCntNumGroupBySuffixRet& ret));  // 2005

// Writes the 32 upper-case hexadecimal digits of the file's MD5 and a terminator into
// digest, a buffer of at least 33 characters; a file that cannot be read leaves it empty.
// A null path or digest: nothing is written.
QUOREL_SDK_API void Md5CalFile(const wchar_t* path, wchar_t* digest);
