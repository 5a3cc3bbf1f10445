// Replies of the contacts class: the token (XML), group list and contact list (JSON) rows
// of the dispatcher's table.

#include <cstdint>

#include "ReplyFuzz.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/dispatch/CallbackCode.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  static const Operation kRows[] = {
      Op(EN_IADRESSOP_AUTH_GETTOKEN, &OnRecord<tagAuthGetTokenRet>),
      Op(EN_IADRESSOP_GROUP_GETLIST, &OnRecord<tagGroupGetListRet>),
      Op(EN_IADRESSOP_ITEM_GETLIST, &OnRecord<tagItemGetListRet>),
  };
  return Pick(kRows, pick);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("adressop_reply");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DispatchPick(&RowOf, data, size);
  return 0;
}
