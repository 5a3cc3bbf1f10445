/*
 * Exposes the content service's file queries and updates, plus an MD5 helper, as plain SDK
 * functions. An asynchronous call builds a local result record around the callback, files that
 * callback under its event code, refreshes the content client where asked, then starts the
 * CIContent operation. These steps run inside a frame that turns an exception into -1. The
 * synchronous lookup needs no callback and fills the caller's own record.
 */
#include <algorithm>
#include <cwchar>

#include "ClientRefresh.h"
#include "ExportFrame.h"
#include "LocalRecord.h"
#include "QuorelSdk/SdkContent.h"
#include "server/src/disk/IContent.h"
#include "toolsHelp/ToolsHelp.h"

namespace {
namespace content_exports {

constexpr int kDigestLength = 32;

// The asynchronous form of a content query whose record carries the callback alone.
template <class Param, class Ret>
int Query(const char* name, EN_CALLBACK code, int (*operation)(const Param&, Ret&, bool), const Param& param,
          decltype(Ret::lpFunction) callback, bool refresh) {
  // Ret comes from the operation pointer and the callback's type from Ret::lpFunction, so a
  // callback with the wrong signature fails to compile.
  return sdk::RunNamingSession(name, [&] {
    auto ret = sdk::CarryingCallback<Ret>(callback);
    // Filed before the operation starts, so that even a very quick reply finds its callback
    // registered.
    sdk::RegisterAlways(sdk::AsVoid(callback), code);
    if (refresh) sdk::RefreshContent();
    return operation(param, ret, true);
  });
}

}  // namespace content_exports
}  // namespace

QUOREL_SDK_API int getFile(const tagGetContentInfoParam& param, tagGetContentInfoRet::Callback callback,
                           void* userData) {
  // Query has no way to pass userData on, so the steps are spelled out here; CarryingCallback
  // stores it only when the record type has a pUserData member.
  return sdk::RunNamingSession("getFile", [&] {
    auto ret = sdk::CarryingCallback<tagGetContentInfoRet>(callback, userData);
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CONTENT_GET_FILE_INFO);
    sdk::RefreshContent();
    return CIContent::GetContentInfo(param, ret, true);
  });
}

QUOREL_SDK_API int SyncGetFile(const tagGetContentInfoParam& param, tagGetContentInfoRet& ret) {
  return sdk::RunNamingSession("SyncGetFile", [&] {
    sdk::RefreshContent();
    // With false the result goes straight into the caller's ret, so there is no callback to file.
    return CIContent::GetContentInfo(param, ret, false);
  });
}

QUOREL_SDK_API int updateFile(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& /*unused*/,
                              void (*callback)(int status, tagUpdateContentInfoRet* ret), void* userData) {
  return sdk::RunNamingSession("updateFile", [&] {
    auto ret = sdk::CarryingCallback<tagUpdateContentInfoRet>(callback);
    sdk::RegisterIfGiven(sdk::AsVoid(callback), EN_CONTENT_UPDATE_FILE_INFO);
    sdk::RefreshContent();
    // Here userData travels as an argument of its own and not through the record.
    return CIContent::UpdateContentInfo(param, ret, true, userData);
  });
}

QUOREL_SDK_API int updateMultiFile(const tagUpdateMultiContentInfoParam& param,
                                   void (*callback)(int status, tagUpdateMultiContentInfoRet* ret)) {
  return content_exports::Query("updateMultiFile", EN_CONTENT_UPDATE_MULTI_FILE_INFO,
                                                              &CIContent::UpdateMultiContentInfo, param, callback, true);
}

QUOREL_SDK_API int getThumbnails(const tagGetMutiCtnThbnlURLsParam& param,
                                 void (*callback)(int status, tagGetMutiCtnThbnlURLsRet* ret)) {
  return content_exports::Query("getThumbnails", EN_CONTENT_GET_THUMBNAIL,
                                                           &CIContent::GetMutiCtnThbnlURLs, param, callback, true);
}

QUOREL_SDK_API int getFilesByType(const tagGetContentInfosByTypeParam& param,
                                  void (*callback)(int status, tagGetContentInfosByTypeRet* ret)) {
  return content_exports::Query("getFilesByType", EN_CONTENT_GET_FILE_BY_TYPE,
                                                             &CIContent::GetContentInfosByType, param, callback, true);
}

QUOREL_SDK_API int getFilesBySuffix(const tagGetAllContentInfosBySuffixParam& param,
                                    void (*callback)(int status, tagGetAllContentInfosBySuffixRet* ret)) {
  return content_exports::Query("getFilesBySuffix", EN_CONTENT_GET_FILE_BY_SUFFIX, &CIContent::GetAllContentInfosBySuffix, param, callback, true);
}

QUOREL_SDK_API int GetCntNumGroupBySuffix(const tagGetCntNumGroupBySuffixParam& param,
                                          void (*callback)(int status, const tagGetCntNumGroupBySuffixRet& ret)) {
  // The one query here that passes false and so starts without a refresh of the content client.
  return content_exports::Query("GetCntNumGroupBySuffix",
                                                              EN_CALLBACK_GETCNTNUMGROUPBYSUFFIX,
                                                              &CIContent::GetCntNumGroupBySuffix, param, callback, false);
}

// digest needs room for the text and its terminator, 33 wide characters for a full 32-digit MD5.
QUOREL_SDK_API void Md5CalFile(const wchar_t* path, wchar_t* digest) {
  const sdk::ExportFrame frame("Md5CalFile");
  frame.Guard([&] {
    if (path == nullptr || digest == nullptr) return;
    // Zero-filled, so if MD5File writes nothing the length is 0 and digest becomes an empty
    // string. The caller's buffer is touched only after the calculation has returned.
    wchar_t computed[content_exports::kDigestLength + 1] = {};
    frame.Entry(L"BeGin MD5");
    CToolsHelp::MD5File(computed, content_exports::kDigestLength + 1, path);
    frame.Entry(L"After MD5");
    const std::size_t length = std::wcslen(computed);
    std::copy_n(computed, length, digest);
    digest[length] = L'\0';
  });
}
