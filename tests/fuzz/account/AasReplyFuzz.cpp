// Replies of the account class: every row of CAas in the dispatcher's table with the reply
// as it stands, the HTTPS log-in and the plain log-in with the input encrypted under the
// key the client expects (so that the reader of the decrypted document is reached), the
// HTTP road's reply, the connection test, the log line's masking of a reply and the
// application-lock replies.

#include <cstdint>
#include <iterator>
#include <string>

#include "ReplyFuzz.h"
#include "families/AccountWire.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/LoginReplyMask.h"
#include "server/src/config/IConfig.h"
#include "server/src/dispatch/CallbackCode.h"
#include "text/CodePage.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  static const Operation kRows[] = {
      Op(1, &OnResult),
      Op(EN_CALLBACK_THIRD_LOGIN, &OnRecord<ThirdPartyAasLoginRsp>),
      Op(EN_CALLBACK_THIRD_LOGOUT, &OnRecord<ThirdPartyAasLogoutRsp>),
      Op(EN_CALLBACK_AUTH_TOKEN_REFRESH, &OnRecord<tagAuthTokenRefreshRet>),
      Op(EN_CALLBACK_GETAASVERIFYCODE, &OnRecord<tagGetVerifyCodeRet>),
      Op(EN_CALLBACK_CHECKCLIENTVERSION, &OnRecord<tagCheckVersionRet>),
      Op(EN_CALLBACK_PASSSCRIP, &OnRecord<tagThirPassScripRet>),
      Op(EN_CALLBACK_MODIFY_USER_PWD, &OnRecordWithData<ResultOfModifyPwd>),
  };
  return kRows[pick % std::size(kRows)];
}

// The HTTPS road's reply to the log-in of the session as it stands (a log-in that succeeded
// changed the credential the key is made of).
std::string HttpsReply(const std::string& document) {
  const std::string key = emu::HttpsReplyKey(plat::ToUtf8(CAas::GetToken()), plat::ToUtf8(CAas::GetPintype()));
  return emu::EncryptZeroFilledHex(key, document);
}

constexpr const wchar_t* kSafeBoxRequests[] = {L"appLogin", L"appLogout", L"setAppPwd", L"getAppPwd",
                                               L"getAppLoginStatus"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("aas_reply");
  CIConfig::SetConfigDir(L"");
  CIConfig::SetUserType(0);
  CIConfig::InitConfigParam(nullptr);
  CAas::SetUserPsw(L"13800000001", L"fuzz-password");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz;
  const ReplyInput input = SplitInput(data, size);
  const int form = input.pick % 18;
  switch (form) {
    case 8:
      Dispatch(Op(EN_CALLBACK_THIRD_LOGIN, &OnRecord<ThirdPartyAasLoginRsp>), HttpsReply(input.bytes));
      break;
    case 9:
      Dispatch(Op(1, &OnResult), emu::EncryptZeroFilledHex(CAas::PlainReplyKey(), input.bytes));
      break;
    case 10: {
      const Response response = SplitResponse(input.bytes);
      ThirdPartyAasLoginRsp rsp;
      CAas::ParseThirdLogin(response.body, response.headers, rsp, false, L"0123456789abcdef");
      break;
    }
    case 11:
      CAas::ParseInternerServer(Utf8ToWide(input.bytes));
      break;
    case 12:
      MaskLoginReply(Utf8ToWide(input.bytes));
      break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: {
      int status = 0;
      CAas::ParseSafeBoxReply(Utf8ToWide(input.bytes), kSafeBoxRequests[form - 13], status);
      break;
    }
    default:
      Dispatch(RowOf(form), input.bytes);
  }
  return 0;
}
