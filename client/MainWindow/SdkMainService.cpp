/*
 * Adapts the service library's free functions to the main window's service interface. A push
 * request hands over the window as user data, and the callback uses it to send the answer back.
 */
#include "MainWindow/SdkMainService.h"

#include "MainWindow/MainMessages.h"
#include "QuorelSdk/SdkMarket.h"
#include "QuorelSdk/SdkSafeBox.h"
#include "plat/msg/Messaging.h"

namespace {

// On a service thread: the window copies what it needs during the send.
void OnPushAnswer(int result, const tagGetPushMsgRet& answer) {
  auto window = static_cast<plat::HWND>(answer.pUserData);
  // Sending waits for the handler, so the address of the list stays valid while it is read.
  plat::SendMessage(window, mainmsg::kPushResult, static_cast<plat::WPARAM>(result),
                    reinterpret_cast<plat::LPARAM>(&answer.vecPushMsg));
}

}  // namespace

int CSdkMainService::RecordUsage(tagUserBehaviorLog& record) { return RecordOprLogExAndXML(record, true); }

int CSdkMainService::RequestPushMessages(const std::wstring& account, plat::HWND window) {
  tagGetPushMsgRet answer;
  return GetPushMsg(account, answer, &OnPushAnswer, window);
}
