#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "plat/Export.h"
#include "plat/File.h"
#include "plat/Registry.h"
#include "plat/WinTypes.h"
#include "plat/http/HttpClient.h"
#include "plat/http/IHttpCallback.h"
#include "server/src/aas/AasRecords.h"
#include "upgrade/UpgradeOutcome.h"
#include "upgrade/UpgradeProgress.h"

namespace plat {
class Event;
}

// The automatic upgrade: the version check through the account service, the size of a
// remote package, and the download of one package through the HTTP client library, resumed
// from the bytes already on disk.
//
// Reports (state, sizes, speed, text) go to the window as a message sent with wParam
// pointing to a tagUpgradeProgress (valid during the call) when both the window and the
// message id are set, else to the callback, else nowhere; every report sets the state.
//
// A package is reported finished only when its size and MD5 match the offer of the last
// version check for its URL (UpgradeOffer): a package no check offered never finishes. In
// temporary-file mode the verified file replaces the target in one rename; a package that
// fails the check is removed.
//
// Ownership and threads: the caller owns the object from GetInstance until it calls
// DownLoadFile; from then on, whatever the result, the object deletes itself (on the
// library's thread, or inside DownLoadFile when nothing was sent) and its last act is to set
// the completion event (a plat::Event), after which it no longer exists; a waiter takes the
// outcome from the last report, or from an UpgradeOutcome shared with the object, which
// outlives it. Objects used only for CheckVersion or GetFileSize are
// deleted by their caller. Stop may be called from the caller's thread until the completion
// event is set.
class ORVANE_EXPORT CUpgrade : public plat::http::IHttpCallback {
 public:
  // A new object (null when memory runs out). callback: an UpgradeProgressCallback;
  // completionEvent: a plat::Event set when the object ends. The proxy address is the host,
  // or host ":" port when a port is given.
  static CUpgrade* GetInstance(std::wstring url, std::wstring targetPath, int tempFile, plat::HWND window,
                               std::uint32_t messageId, void* callback, void* completionEvent, std::wstring proxyHost,
                               std::wstring proxyPort, std::wstring proxyUser, std::wstring proxyPassword,
                               std::uint32_t proxyType);
  ~CUpgrade() override;
  CUpgrade(const CUpgrade&) = delete;
  CUpgrade& operator=(const CUpgrade&) = delete;

  // expectedSize < 0: no expected size, the download starts from the beginning. 1 when the
  // request was sent or the file was already complete, 0 when the file could not be opened
  // or measured or the request was refused (reported as failed).
  int DownLoadFile(std::int64_t expectedSize);
  // Before DownLoadFile: the object also writes its reports and its end into outcome.
  void ShareOutcome(std::shared_ptr<UpgradeOutcome> outcome);
  int GetDownLoadState() const;  // 0 created, 1 downloading, 2 finished, 3 failed

  // The Content-Length of a HEAD request; -1 when there is none.
  static std::int64_t GetFileSize(const std::wstring& url);

  // Asks the account service for the newest client version for the installed one, writes
  // versioninfo.xml for the upgrade program and remembers the offered package. 1 upgrade
  // offered, 2 forced (9434), -1 otherwise. ret is cleared first, so only this check's
  // reply counts; size receives the offered package size.
  int CheckVersion(std::wstring& unused1, std::wstring& unused2, std::uint32_t& size, tagCheckVersionRet& ret);
  // The rest of CheckVersion once CAas::ParseCheckClientVersion has read the reply into
  // ret: the same file, offer, size and result.
  static int TakeVersionReply(const tagCheckVersionRet& ret, std::uint32_t& size);

  // Closes the package file: blocks that arrive later are refused and the transfer ends as
  // failed. Waits 100 ms.
  void Stop();

  // The library's callbacks, on its threads.
  void requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse* response, double seconds) override;
  void requestFail(plat::http::HttpRequest* request, int code) override;
  void requestProgress(plat::http::HttpRequest* request, std::uint64_t now, std::uint64_t total,
                       double rate) override;
  static int WriteFileFunc(plat::http::HttpRequest* request, const char* data, unsigned int length);

  void CallBackOrSendMsg(int state, std::uint64_t total, std::uint64_t done, double speed, const wchar_t* text);

  // A string value of an existing key: 1 with value set, or 0 with value untouched.
  static int GetRegKeyValue(std::wstring& value, plat::HKEY hive, const std::wstring& subkey,
                            const std::wstring& name);
  static int WriteRegKeyValue(plat::HKEY hive, const std::wstring& subkey, const std::wstring& name,
                              const std::wstring& value);

  // Header lines ("\r\n" between them) as name to value; lines without ':' are skipped and
  // a later name replaces an earlier one. 0.
  static int ConvertToHeaderType(const std::wstring& text, std::map<std::wstring, std::wstring>& headers);
  // How a package reply with this header block may be written: not at all, appended to the
  // resumeOffset bytes on disk (a 206 of a ranged request starting there), or from the
  // start (a 200; after a ranged request only when its Content-Length is totalSize).
  enum class ReplyUse { Refuse, Append, Restart };
  static ReplyUse UseOfReply(const std::string& headers, bool rangeSent, std::uint64_t resumeOffset,
                             std::uint64_t totalSize);
  static void SplitHeadKeyValue(std::wstring& key, std::wstring& value, const std::wstring& line);

 private:
  CUpgrade(std::wstring url, std::wstring targetPath, int tempFile, plat::HWND window, std::uint32_t messageId,
           void* callback, void* completionEvent, std::wstring proxyAddress, std::wstring proxyUser,
           std::wstring proxyPassword, std::uint32_t proxyType);

  bool OpenFileHandle(bool truncate);
  int SendRequest(const std::wstring& rangeHeader);
  // Writes a block of the package, never past its size: a reply that brings more ends
  // the transfer there.
  int Write(plat::http::HttpRequest* request, const char* data, unsigned int length);
  std::uint64_t AnnouncedSize(const std::string& responseHeader) const;
  bool AcceptReply(plat::http::HttpRequest* request);
  std::wstring CheckPackage();
  void Finish(const std::wstring& failure);
  void Fail();
  void Report(int state, const wchar_t* text = nullptr);
  std::wstring GetLocalVersion();
  static void SaveUpgradeInfo(const tagCheckVersionRet& ret);

  std::wstring m_strTargetPath;
  std::wstring m_strWritingPath;
  UpgradeProgressCallback m_pCallback;
  plat::HWND m_hWnd;
  std::uint32_t m_uMsgId;
  std::wstring m_strUrl;
  int m_nTempFile;
  plat::http::HttpClient m_client;
  plat::File m_file;
  std::atomic<int> m_nState{0};
  plat::Event* m_pCompletionEvent;
  std::shared_ptr<UpgradeOutcome> m_outcome;
  std::uint64_t m_nTotalSize = 0;
  std::uint64_t m_nDownloadSize = 0;
  std::uint64_t m_nResumeOffset = 0;
  plat::DWORD m_dwStartTick = 0;
  bool m_bRangeSent = false;
  bool m_bReplyChecked = false;
  std::wstring m_strProxyAddress;
  std::wstring m_strProxyUser;
  std::wstring m_strProxyPassword;
  std::uint32_t m_uProxyType;
};
