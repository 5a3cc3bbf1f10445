// Replies of the public (subscription) accounts: the list and the create rows of the
// dispatcher's table, the input a response (header block, blank line, body) since the
// readers check the status line.

#include <cstdint>

#include "ReplyFuzz.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/pubacc/PublicAcc.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  static const Operation kRows[] = {
      Op(EN_PUBLIC_ACC_GET, &OnRecordPointer<tagGetPubAccRspList>),
      Op(EN_PUBLIC_ACC_CTRL, &OnRecordPointer<tagCrtPubAccRsp>),
  };
  return Pick(kRows, pick);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("pubacc_reply");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DispatchPickAsResponse(&RowOf, data, size);
  return 0;
}
