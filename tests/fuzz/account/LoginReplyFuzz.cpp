// Replies of the portal log-in class: every portal code through the dispatcher's hand-off
// to CLogin, the input a response (header block, blank line, body).

#include <cstdint>

#include "ReplyFuzz.h"
#include "server/src/config/IConfig.h"
#include "server/src/login/Login.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  // Static, so the table is built once and the returned reference stays valid after the call.
  static const Operation kRows[] = {
      Op(EN_LOGIN_LOGINSERVER, &OnRecord<tagLoginServerRet>),
      Op(EN_LOGIN_KEEPACTIVE, &OnRecord<tagLoginServerRet>),
      Op(EN_LOGIN_PICTUREVERIFYCODE, &OnRecord<tagPictureVerifyCodeRet>),
      Op(EN_LOGIN_SMSVERIFYCODE, &OnRecord<tagSmsVerifyCodeRet>),
      Op(EN_LOGIN_TESTSERVERONLINE, &OnRecord<tagTestServerOnlineRet>),
      Op(EN_LOGIN_GETDYNCPASSWD, &OnRecord<tagGetDyncPasswdRet>),
      Op(EN_LOGIN_ORVANELOGIN, &OnRecord<tagOrvaneLoginShowRet>),
      Op(EN_LOGIN_ORVANELOGINSHOW, &OnRecord<tagOrvaneLoginShowRet>),
      Op(EN_LOGIN_ORVANEVALIDATE, &OnRecord<tagOrvaneValidateRet>),
      Op(EN_LOGIN_ORVANELOGOUT, &OnRecord<tagOrvaneLogoutRet>),
      Op(EN_LOGIN_ORVANEREGISTER, &OnRecord<tagOrvaneRegisterRet>),
      Op(EN_LOGIN_ORVANEREGISTERANDLOGIN, &OnRecord<tagOrvaneRegisterAndLoginRet>),
  };
  // The pick is the input's first byte. Dispatch aborts unless the chosen row's callback runs
  // exactly once, so a reply that never reaches it counts as a crash.
  return Pick(kRows, pick);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // This comes first because it sets the home directory, where files written by the configuration
  // calls below should land.
  fuzz::StartReplyTarget("login_reply");
  CIConfig::InitConfigParam(nullptr);
  CLogin::getLoginInstance()->InitConfigParam(CIConfig::GetConfigParam());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Input without a blank line is still used: all of it becomes the body, under a made-up 200
  // status line.
  fuzz::DispatchPickAsResponse(&RowOf, data, size);
  return 0;
}
