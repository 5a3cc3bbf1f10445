#pragma once

#include <string>

#include "server/src/task/TaskInfo.h"
#include "server/src/transfer/OfflineRecords.h"
#include "server/src/transfer/UploadAndDownloadRecords.h"

// What the feedback upload needs of the service API. Every call runs on the calling thread
// (the task's own); results are the service API's codes, 0 for success.
class IFeedbackService {
 public:
  virtual ~IFeedbackService() = default;

  // REPORT_HTTP of the service configuration, the feedback store's base address; empty
  // without a configuration.
  virtual std::wstring ReportAddress() = 0;
  // Announces a log archive (an empty token is filled in with the current one).
  virtual int UploadLogFileRequest(tagUploadLogRequestParam& param, tagUploadLogRequestRet& reply) = 0;
  // The header lines of the archive's upload.
  virtual std::wstring MakeUploadHeader(const tagMakeUploadFileHttpHeaderParam& param) = 0;
  // Starts the upload of the request's file; 0 when it started, and then the request's
  // state and finished event tell its end. The request must outlive the transfer.
  virtual int UploadFile(tagTaskInfo* request) = 0;
  // Posts the feedback (an empty token is filled in with the current one).
  virtual int Feedback(tagFeedbackParam& param) = 0;
};
