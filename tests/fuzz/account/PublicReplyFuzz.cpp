// Replies of the public service classes: the common configuration (CIPublic) and the
// service settings (CIOxel_user), through their rows of the dispatcher's table.

#include <cstdint>

#include "ReplyFuzz.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/public/IOxel_user.h"
#include "server/src/public/IPublic.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  static const Operation kRows[] = {
      Op(EN_PUBLIC_GETCOMMCONFIG, &OnRecord<tagConfigInfoRet>),
      Op(EN_CALLBACK_OXEL_USER_GETSVCSETTIN, &OnRecord<tagGetSvcSettingRes>),
      Op(EN_CALLBACK_OXEL_USER_SETSVCSETTIN, &OnRecord<tagSetSvcSettingRes>),
  };
  return Pick(kRows, pick);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("public_reply");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DispatchPick(&RowOf, data, size);
  return 0;
}
