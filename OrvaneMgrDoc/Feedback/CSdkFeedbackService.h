/*
 * Binds the feedback task's service interface to the real service API, so that the task itself
 * depends on the interface and not on the library.
 */
#pragma once

#include "Feedback/IFeedbackService.h"

// The feedback calls of the flat service API (libQuorelSdk.so).
class CSdkFeedbackService final : public IFeedbackService {
 public:
  std::wstring ReportAddress() override;
  int UploadLogFileRequest(tagUploadLogRequestParam& param, tagUploadLogRequestRet& reply) override;
  std::wstring MakeUploadHeader(const tagMakeUploadFileHttpHeaderParam& param) override;
  int UploadFile(tagTaskInfo* request) override;
  int Feedback(tagFeedbackParam& param) override;
};
