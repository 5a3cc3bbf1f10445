#pragma once

#include <cstdint>
#include <string>

#include "Feedback/IFeedbackHost.h"
#include "Feedback/IFeedbackService.h"
#include "PlugInContract/FeedbackRecord.h"
#include "plat/Clock.h"
#include "plat/Thread.h"

// One feedback of the user: optionally packs the log folder, the dump folder and the
// account's data folder (without its "我的文件夹") of the data folder into a ZIP archive in
// <documents>/bugReport, uploads it to the feedback store, deletes it, and posts the
// feedback naming the archive. The outcome is only logged.
//
// Made per request and run once, on one thread (its owner's worker, CFeedbackUploads).
// service and host outlive the task; the clock times the waits for the upload.
class CUploadFeedbackLog {
 public:
  CUploadFeedbackLog(IFeedbackService& service, IFeedbackHost& host, plat::Clock& clock);
  CUploadFeedbackLog(const CUploadFeedbackLog&) = delete;
  CUploadFeedbackLog& operator=(const CUploadFeedbackLog&) = delete;

  // Takes the text and the two flags of the host's request.
  void SetRequest(const FeedbackRequest& request);

  // Makes the archive from a fresh staging folder <documents>/bugReport/OrvaneMgr, removed
  // again afterwards; the archive is <documents>/bugReport/<account><local time, 14
  // digits>OrvaneMgr.zip. True when it was written. False also when the current account is
  // no plain folder name (nothing is copied then).
  bool PackLogs();

  // The task's run: packing when asked, the archive's upload, the feedback. 0 when the
  // feedback was posted, -1 otherwise. A stop request stops an upload under way (its end
  // is still awaited, since the transfer uses the request until then) and sends nothing
  // more.
  int UploadFeedbackLogThreadProc(plat::StopSignal& stop);

  const std::wstring& ArchivePath() const { return m_strZipPath; }

 private:
  // Announces and uploads the archive, then deletes it; the file id of the announcement
  // into fileId. False when nothing more may be sent.
  bool UploadLogs(const std::wstring& baseUrl, plat::StopSignal& stop, std::wstring& fileId);
  void SendArchive(const tagUploadLogRequestRet& reply, std::uint64_t size, plat::StopSignal& stop);
  void WaitForUpload(tagTaskInfo& request, plat::StopSignal& stop);
  int PostFeedback(const std::wstring& baseUrl, const std::wstring& fileId);
  std::wstring ArchiveName(const std::wstring& account);

  IFeedbackService& service_;
  IFeedbackHost& host_;
  plat::Clock& clock_;
  tagTaskInfo* m_pRequest = nullptr;  // the archive's upload while it runs
  std::wstring m_strZipPath;
  std::wstring m_strFeedback;
  std::uint8_t m_bAttachLogs = 1;
  std::uint8_t m_bContentType = 0;
};

// The upload task id an upload address carries: the 24 characters after "&taskID=" (fewer
// when the address ends first); empty when it carries none.
std::wstring TaskIdFromUploadUrl(const std::wstring& url);
