#pragma once

#include <string>

#include "PlugInContract/AccountRecords.h"

class IAccountSession;

// The host's account requests: a dynamic password by SMS (three kinds), the picture and the
// account verification codes, registration and password reset. Each starts a request of
// the service API and its answer is posted from a service thread to the reply record:
// (hWnd, uMsg, the record's address, 0), nothing when the record or its window is null.
// A request the service API could not send for lack of network (-10) is posted at once.
//
// Each kind keeps only its last reply record, process-wide: a second request of a kind
// before the first answer redirects that answer to the second record. The slots are guarded
// by one lock, held while an answer writes its record and posts (never while calling the
// service API). Requests on the host's UI thread.
class CAccountRequests {
 public:
  // The session must outlive the object.
  explicit CAccountRequests(IAccountSession& session);

  // 1047: kind "1", "2" or "3" (any other sends nothing), account and request type.
  void GetDyncPasswd(const AccountRequestTexts* request, tagAccountReply* reply);
  // 1048: request is only checked for null.
  void GetPictureCode(const void* request, tagVerifyCodeReply* reply);
  // 1049.
  void GetVerifyCode(const wchar_t* account, tagVerifyCodeReply* reply);
  // 1061: number, dynamic password, new password, client type.
  void CreateUser(const AccountRequestTexts* request, tagAccountReply* reply);
  // 1062: number, dynamic password (position 2), new password (position 3).
  void ResetPasswd(const AccountRequestTexts* request, tagAccountReply* reply);

 private:
  IAccountSession& session_;
};
