#pragma once

#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/XmlCursor.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/disk/ContentEditRecords.h"
#include "server/src/disk/ContentInfo.h"
#include "server/src/disk/ContentOpenRecords.h"
#include "server/src/disk/ContentQueryRecords.h"

// The content class: queries, edits, openness, rankings and votes of single files of the
// signed-in user's cloud disk, posted to base address + "/devapp/IContent". All members are
// static; the class is never instantiated for use.
//
// Results: 0 success; before init -2 (-1 for getFileVerInfo, mgtFileVerInfo and
// DownloadToDisk), nothing sent and no callback; -1 an asynchronous request the engine
// refused; the server's resultCode (an absent one counts as 0 and the payload is read).
// A reply without "result" gives -50 for the operations that have an asynchronous form and
// -1 for the synchronous-only ones, which also give -1 when the exchange fails; the others
// return a failed exchange's transport code. A missing payload element is no error: the
// record stays as it was. Readers take the payload's elements in their order, each search
// continuing after the element found last.
//
// Asynchronous calls return at once with the record untouched; the reply adapters run on
// an engine thread, read into a fresh record and hand the callback a pointer to it, valid
// only during the call. The caller files the callback under the operation's code first.
class ORVANE_EXPORT CIContent {
 public:
  CIContent() = default;
  ~CIContent() = default;

  // Logs the user and the base address (never the token), stores the session and builds
  // the header block; the last call wins. Any thread. Hooked into CAas::InitServer.
  static void InitIContent(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                           const std::wstring& deviceId, const std::wstring& sessionId);

  // The one reader of a "contentInfo" element: xml's main position is that element and it
  // stays there. Every text member is written (empty when missing); tags are appended.
  static void ParseContentInfo(plat::XmlCursor& xml, tagContentInfo& info);

  // --- Queries ---
  // Callback and user data from the record (2000).
  static int GetContentInfo(const tagGetContentInfoParam& param, tagGetContentInfoRet& ret, bool async);
  using FileVerCallback = void (*)(int status, const std::vector<tagGetContentInfoRet>& list, void* userData);
  static int getFileVerInfo(const tagGetContentInfoParam& param, std::vector<tagGetContentInfoRet>& list,
                            FileVerCallback callback, bool async, void* userData);  // 2007
  // Callback from the record, no user data (2002, 2003, 2005, 2004).
  static int GetContentInfosByType(const tagGetContentInfosByTypeParam& param, tagGetContentInfosByTypeRet& ret,
                                   bool async);
  static int GetAllContentInfosBySuffix(const tagGetAllContentInfosBySuffixParam& param,
                                        tagGetAllContentInfosBySuffixRet& ret, bool async);
  static int GetCntNumGroupBySuffix(const tagGetCntNumGroupBySuffixParam& param, tagGetCntNumGroupBySuffixRet& ret,
                                    bool async);
  static int GetMutiCtnThbnlURLs(const tagGetMutiCtnThbnlURLsParam& param, tagGetMutiCtnThbnlURLsRet& ret,
                                 bool async);
  // Synchronous only; the bool is not used.
  static int GetThbnlURL(const tagGetThbnlURLParam& param, tagGetThbnlURLRet& ret, bool unused);
  // Sends the user stored by InitIContent as the account.
  static int GetCtnOutAccessInfo(const tagGetCtnOutAccessInfoParam& param, tagGetCtnOutAccessInfoRet& ret);
  static int GetSaveUrl(const tagGetSaveUrlParam& param, tagGetSaveUrlRet& ret, bool unused);

  static int ParseGetContentInfoRet(const std::wstring& reply, tagGetContentInfoRet& ret);
  // 0 when resultCode is 0 (the list cleared first), -50 in every other case.
  static int ParseFileVarInfo(std::wstring reply, std::vector<tagGetContentInfoRet>& list);
  static int ParseGetContentInfosByType(const std::wstring& reply, tagGetContentInfosByTypeRet& ret);
  static int ParseGetAllContentInfosBySuffix(const std::wstring& reply, tagGetAllContentInfosBySuffixRet& ret);
  static int ParseGetCntNumGroupBySuffixRet(const std::wstring& reply, tagGetCntNumGroupBySuffixRet& ret);
  static int ParseGetMutiCtnThbnlURLs(const std::wstring& reply, tagGetMutiCtnThbnlURLsRet& ret);
  static int ParseGetThbnlURL(const std::wstring& reply, tagGetThbnlURLRet& ret);
  // Only the first "contentOutAccInfo" is read.
  static int ParseGetCtnOutAccessInfoRet(const std::wstring& reply, tagGetCtnOutAccessInfoRet& ret);
  static int ParseGetSaveUrl(const std::wstring& reply, tagGetSaveUrlRet& ret);

  // Reply adapters of the dispatcher (engine thread): a fresh record, read only when status
  // is 0, then a non-null callback gets the status (or the reader's result) and the record.
  static void GetContentInfoCallBack(const std::wstring& reply, int status, void* callback, void* userData);
  static void getContentInfosByTypeCallBack(const std::wstring& reply, int status, void* callback);
  static void getAllContentInfosBySuffixCallBack(const std::wstring& reply, int status, void* callback);
  static void getMutiCtnThbnlURLsCallBack(const std::wstring& reply, int status, void* callback);

  // --- Edits ---
  // Callback from the record, user data as argument (2001).
  static int UpdateContentInfo(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& ret, bool async,
                               void* userData);
  // Sends each name up to its last "." (2006).
  static int UpdateMultiContentInfo(const tagUpdateMultiContentInfoParam& param, tagUpdateMultiContentInfoRet& ret,
                                    bool async);
  static int mgtFileVerInfo(const tagMgtFileVersionParam& param, RequestCallback<tagBaseRet> callback, bool async,
                            void* userData);  // 2008
  // Synchronous only; the bools are not used.
  static int DelCatalogContent(const tagDelCatalogContentParam& param, tagDelCatalogContentRet& ret, bool unused);
  static int AddLink(const tagAddLinkParam& param, tagAddLinkRet& ret, bool unused);
  static int DownloadToDisk(const tagDownloadToDiskParam& param, tagDownloadToDiskRet& ret, bool unused);
  static int ClearVirus(const tagClearVirusParam& param, tagClearVirusRet& ret, bool unused);
  // Send nothing: their arguments are not settled. Before init they log "Not Init!".
  static void DeleteContentFromApp();
  static void BindContentandApp();
  // Do nothing.
  static void Notify();
  static void NotifyCtnAuditResult();
  static void CntAutoAuditNotify();

  // Logs a warning for each of "contentName" and "fileEtag" it does not find.
  static int ParseUpdateContentInfo(const std::wstring& reply, tagUpdateContentInfoRet& ret);
  // -1 without "result".
  static int ParseUpdateMultiContentInfoRet(const std::wstring& reply, tagUpdateMultiContentInfoRet& ret);
  // 0 when resultCode is 0, -50 in every other case.
  static int ParseMgtFileVarInfo(std::wstring reply);
  static int ParseDelCatalogContentRet(const std::wstring& reply, tagDelCatalogContentRet& ret);
  static int ParseAddLink(const std::wstring& reply, tagAddLinkRet& ret);
  static int ParseDownloadToDisk(const std::wstring& reply, tagDownloadToDiskRet& ret);
  static int ParseClearVirus(const std::wstring& reply, tagClearVirusRet& ret);

  static void UpdateContentInfoCallBack(const std::wstring& reply, int status, void* callback, void* userData);
  static void UpdateMultiContentInfoCallback(const std::wstring& reply, int status, void* callback);

  // --- Openness, rankings, votes: synchronous only; the bools are not used ---
  static int SetCtnCtlgOpen(const tagSetCtnCtlgOpenParam& param, tagSetCtnCtlgOpenRet& ret, bool unused);
  static int CancelCtnCtlgOpen(const tagCancelCtnCtlgOpenParam& param, tagCancelCtnCtlgOpenRet& ret, bool unused);
  static int GetOpenCtnByType(const tagGetOpenCtnByTypeParam& param, tagGetOpenCtnByTypeRet& ret, bool unused);
  static int GetTopn(const tagGetTopnParam& param, tagGetTopnRet& ret, bool unused);
  static int SubmitCntVote(const tagSubmitCntVoteParam& param, tagSubmitCntVoteRet& ret, bool unused);
  static int GetCntVoteInfo(const tagGetCntVoteInfoParam& param, tagGetCntVoteInfoRet& ret, bool unused);
  static int GetCntStatistics(const tagGetCntStatisticsParam& param, tagGetCntStatisticsRet& ret, bool unused);

  static int ParseSetCtnCtlgOpen(const std::wstring& reply, tagSetCtnCtlgOpenRet& ret);
  static int ParseCancelCtnCtlgOpen(const std::wstring& reply, tagCancelCtnCtlgOpenRet& ret);
  // Its entries' elements are taken in a fixed order, each search continuing after the
  // element found last; a missing one leaves its member unchanged.
  static int ParseGetOpenCtnByType(const std::wstring& reply, tagGetOpenCtnByTypeRet& ret);
  static int ParseGetTopn(const std::wstring& reply, tagGetTopnRet& ret);
  static int ParseSubmitCntVote(const std::wstring& reply, tagSubmitCntVoteRet& ret);
  // Only the first "cntVoteInfo" is read (both readers).
  static int ParseGetCntVoteInfo(const std::wstring& reply, tagGetCntVoteInfoRet& ret);
  static int ParseGetCntStatistics(const std::wstring& reply, tagGetCntStatisticsRet& ret);
};
