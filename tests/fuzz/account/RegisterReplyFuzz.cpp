// Replies of the registration classes: the rank and create-user rows of the dispatcher's
// table, and the synchronous PC registration (XML) and mobile creation (JSON) replies.

#include <cstdint>

#include "ReplyFuzz.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/register/IRank.h"
#include "server/src/register/IRegister.h"
#include "text/CodePage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("register_reply");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz;
  const ReplyInput input = SplitInput(data, size);
  switch (input.pick % 4) {
    case 0:
      Dispatch(Op(EN_CALLBACK_QUERY_USER_RANK, &OnRecordWithData<UserRankInfo>), input.bytes);
      break;
    case 1:
      Dispatch(Op(EN_CALLBACK_CREATE_USER, &OnRecordWithData<ResultOfCreateUser>), input.bytes);
      break;
    case 2: {
      PCRegisterRet ret;
      CIRegister::ParsePCRegisterRet(Utf8ToWide(input.bytes), ret);
      break;
    }
    default: {
      tagMobileCreateRet ret;
      CIRegister::ParseMobileCreateRet(Utf8ToWide(input.bytes), ret);
      break;
    }
  }
  return 0;
}
