// Replies of the marketing class: push messages, click reports, missions and their reports,
// and adverts, through their rows of the dispatcher's table. The advert worker is stopped
// first, so that the advert row answers on the calling thread; with no folder given, no
// picture is fetched.

#include <cstdint>

#include "ReplyFuzz.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/market/IMarket.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  static const Operation kRows[] = {
      Op(EN_MARKET_GETPUSHMSG, &OnRecord<tagGetPushMsgRet>),
      Op(EN_MARKET_RPTCLICKMSG, &OnRecord<tagRptClickMsgRet>),
      Op(EN_MARKET_GETMISSONINFO, &OnRecord<tagGetMissonInfoRet>),
      Op(EN_MARKET_RPTMISSON, &OnRecord<tagRptMissonRet>),
      Op(EN_MARKET_GETADVERTA, &OnRecord<tagAdvertRet>),
  };
  return Pick(kRows, pick);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("market_reply");
  CIMarket::StopAdvertWorker(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DispatchPick(&RowOf, data, size);
  return 0;
}
