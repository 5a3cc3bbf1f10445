// Replies of the message class: every row of CIMsg in the dispatcher's table, the message
// read by id (whose row hands the reply to the message worker; here it is read on the
// calling thread, attachments written under the target's home), and the synchronous
// delete and information replies.

#include <cstdint>
#include <filesystem>
#include <string>

#include "ReplyFuzz.h"
#include "plat/Folders.h"
#include "server/src/aas/Aas.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/msg/IMsg.h"
#include "text/CodePage.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  static const Operation kRows[] = {
      Op(EN_CALLBACK_ADDUNIMSG, &OnRecord<tagAddMsgRet>),
      Op(EN_CALLBACK_GETUNIMSG, &OnRecord<tagGetUniMsgRet>),
      Op(EN_CALLBACK_DELCATALOGMSG, &OnRecord<tagDelCatalogMsgRet>),
      Op(EN_CALLBACK_SETMSGSTATUS, &OnRecord<tagSetMsgStatusRet>),
      Op(EN_CALLBACK_GETUNREADMSGSUM, &OnRecord<tagGetUnreadMsgSumRet>),
      Op(EN_CALLBACK_SETMSGCMT, &OnRecord<tagSetMsgCmtRet>),
      Op(EN_CALLBACK_GETONLINEMSGFLG, &OnRecord<tagGetOnlineMsgFlgRet>),
      Op(EN_CALLBACK_GETMSGCONTACTS, &OnRecord<tagGetMsgContactsRet>),
      Op(EN_CALLBACK_SETRPT, &OnRecord<tagSetRptRet>),
      Op(EN_CALLBACK_MVMSG, &OnRecord<tagMvMsgRet>),
      Op(EN_MSG_MGTMESSAGEINFO, &OnRecord<tagMgtMessageInfoRet>),
  };
  return Pick(kRows, pick);
}

// A message by id; a content with an address would be fetched over the network, so such
// replies are left out. The attachments' folders go once the reply is read.
void ReadById(const std::string& bytes) {
  if (bytes.find("<url") != std::string::npos) return;
  const std::string documents = plat::DocumentsDir();
  std::filesystem::create_directories(documents);
  tagGetUniMsgByIDRet ret;
  CIMsg::ParseGetUniMsgByIDRet(Utf8ToWide(bytes), ret);
  std::error_code ignored;
  std::filesystem::remove_all(documents + "/Orvane", ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("msg_reply");
  CAas::SetUserPsw(L"13800000001", L"fuzz-password");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ReplyInput input = fuzz::SplitInput(data, size);
  const std::uint8_t form = input.pick >> 6;
  if (form == 0) {
    fuzz::Dispatch(RowOf(input.pick), input.bytes);
  } else if (form == 1) {
    ReadById(input.bytes);
  } else if (form == 2) {
    tagDelMsgRet ret;
    CIMsg::ParseDelMsgRet(Utf8ToWide(input.bytes), ret);
  } else {
    tagGetMessageInfoExRet ret;
    CIMsg::ParseGetMessageInfoExRet(Utf8ToWide(input.bytes), ret);
  }
  return 0;
}
