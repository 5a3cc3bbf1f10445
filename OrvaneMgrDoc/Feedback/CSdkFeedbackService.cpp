/*
 * Forwards the feedback calls to the flat service API and passes its result codes back unchanged.
 * No state is kept between calls.
 */
#include "Feedback/CSdkFeedbackService.h"

#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkSetup.h"
#include "QuorelSdk/SdkTransfer.h"

// The configuration pointer may be null, which gives an empty address.
std::wstring CSdkFeedbackService::ReportAddress() {
  const tagConfigParam* config = GetSdkConfig();
  return config == nullptr ? std::wstring() : config->REPORT_HTTP;
}

int CSdkFeedbackService::UploadLogFileRequest(tagUploadLogRequestParam& param, tagUploadLogRequestRet& reply) {
  return syncUploadLogFileRequest(param, reply);
}

// The result code is not looked at; the caller gets whatever header text was filled in.
std::wstring CSdkFeedbackService::MakeUploadHeader(const tagMakeUploadFileHttpHeaderParam& param) {
  tagMakeUploadFileHttpHeaderRet header;
  makeUploadFileHttpHeader(param, header);
  return header.strHeader;
}

int CSdkFeedbackService::UploadFile(tagTaskInfo* request) { return uploadFile(request); }

int CSdkFeedbackService::Feedback(tagFeedbackParam& param) { return syncFeedback(param); }
