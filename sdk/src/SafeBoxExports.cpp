/*
 * Runs the safe-box calls on worker threads and forwards two operation-log calls directly.
 * StartSafeBox packs the arguments into a shared SafeBoxRequest and starts a worker, which picks
 * the CLogin call in RunOperation and then calls the callback. A return of 0 therefore means only
 * that the worker was started; the outcome comes through the callback.
 */
#include <memory>
#include <string>

#include "ExportFrame.h"
#include "QuorelSdk/SdkSafeBox.h"
#include "SafeBoxWorkers.h"
#include "server/src/ilog/ILog.h"
#include "server/src/login/Login.h"

namespace {
namespace safebox {

constexpr char kSourceFile[] = ".\\QuorelSdkImpl";

enum SafeBoxOperation { kLogin = 1, kLogout = 2, kSetPassword = 3, kPasswordState = 4, kLoginStatus = 5 };

// One request, shared by the export and its worker until one of them lets it go.
struct SafeBoxRequest {
  int operation = 0;
  std::wstring password;
  int result = 0;
  int reply = 0;
  SafeBoxCallback callback = nullptr;
};

int RunOperation(SafeBoxRequest& request) {
  CLogin* login = CLogin::getLoginInstance();
  switch (request.operation) {
    case kLogin:
      return login->LoginSafeBox(request.password, request.reply);
    case kLogout:
      return login->LogoutSafeBox(request.reply);
    case kSetPassword:
      return login->SetSafeBoxPassword(request.password, request.reply);
    case kPasswordState:
      return login->GetSafeBoxPassword(request.reply);
    // Serves kLoginStatus, and would take any number not listed above as well.
    default:
      return login->GetSafeBoxLoginStatus(request.reply);
  }
}

void SafeBoxThreadProc(const sdk::ExportFrame& frame, SafeBoxRequest& request) {
  // Tested before Instance() is touched, so nothing is logged once logging has stopped. Only the
  // operation's number is written, never the password.
  if (!CLog::m_bStop)
    CLog::Instance()->Log(LOG_INFO, kSourceFile, __LINE__, "SafeBoxThreadProc", L"%d", request.operation);
  frame.Guard([&] {
    request.result = RunOperation(request);
    // Runs on the worker's thread, not the caller's. The result is what the CLogin call returned;
    // the reply is what it wrote through its reference, or 0 if it wrote nothing.
    request.callback(request.result, request.reply);
  });
}

// Hands the request to a worker of its own; a request whose worker could not be started
// is released here, its callback never called.
int StartSafeBox(const char* name, SafeBoxOperation operation, const wchar_t* password, SafeBoxCallback callback) {
  const sdk::ExportFrame frame(name);
  return frame.Run(-1, [&] {
    // Refused here because the worker calls the callback without testing it.
    if (callback == nullptr) return -1;
    auto request = std::make_shared<SafeBoxRequest>();
    request->operation = operation;
    // Copied, as the caller's buffer may be gone when the worker reads it. A null password stays
    // an empty string.
    if (password != nullptr) request->password = password;
    request->callback = callback;
    // The frame is captured by value because the local one ends with this function, possibly
    // before the worker does.
    const bool started = sdk::SafeBoxWorkers().Start(
        [frame, request](plat::StopSignal&) { SafeBoxThreadProc(frame, *request); });
    return started ? 0 : -1;
  });
}

}  // namespace safebox
}  // namespace

QUOREL_SDK_API int LoginSafeBox(const wchar_t* password, SafeBoxCallback callback) {
  return safebox::StartSafeBox("LoginSafeBox", safebox::kLogin, password, callback);
}

QUOREL_SDK_API int LogoutSafeBox(SafeBoxCallback callback) {
  return safebox::StartSafeBox("LogoutSafeBox", safebox::kLogout, nullptr, callback);
}

QUOREL_SDK_API int SetSafeBoxPassword(const wchar_t* password, SafeBoxCallback callback) {
  return safebox::StartSafeBox("SetSafeBoxPassword", safebox::kSetPassword, password, callback);
}

QUOREL_SDK_API int GetSafeBoxPassword(SafeBoxCallback callback) {
  return safebox::StartSafeBox("GetSafeBoxPassword", safebox::kPasswordState, nullptr, callback);
}

QUOREL_SDK_API int GetSafeBoxLoginStatus(SafeBoxCallback callback) {
  return safebox::StartSafeBox("GetSafeBoxLoginStatus", safebox::kLoginStatus, nullptr, callback);
}

QUOREL_SDK_API int RecordOprLogEx(const tagRecordOprLogExParam& param, RequestCallback<tagRecordOprLogExRet> callback) {
  const sdk::ExportFrame frame("RecordOprLogEx");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_ILOG_RECORDOPRLOGEX);
    tagRecordOprLogExRet ret;
    // The record carries the callback but is local, so the operation must take the pointer before
    // returning.
    ret.lpFunction = callback;
    return CILog::RecordOprLogEx(param, ret, true);
  });
}

QUOREL_SDK_API int RecordOprLogExAndXML(tagUserBehaviorLog& log, bool flag) {
  const sdk::ExportFrame frame("RecordOprLogExAndXML");
  return frame.Run(-1, [&] { return CILog::RecordOprLogExAndXml(log, flag); });
}
