#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/log/Log.h"
#include "server/src/msg/IMsg.h"
#include "server/src/msg/MsgAttachmentWorker.h"
#include "server/src/msg/MsgFrame.h"

namespace {

constexpr RowForm kCallbackAfter{.lpFunction = CallbackMember::AfterParse};
constexpr RowForm kCallbackBefore{.lpFunction = CallbackMember::BeforeParse};
constexpr RowForm kByIdForm{.userData = UserData::Record, .lpFunction = CallbackMember::AfterParse};
constexpr RowLog kNullLogged{.nullCallback = L"lpCallback==NULL"};

// The owner of the message worker; it stops the worker when the library unloads.
CMsgAttachmentWorker& AttachmentWorker() {
  static CMsgAttachmentWorker worker;
  return worker;
}

// A completed reply, copied so that it outlives the engine's call.
struct HeldReply {
  int code;
  std::wstring body;
  std::string bytes;
  int status;
  void* callback;
  void* userData;
  std::wstring headers;

  DispatchReply View() const { return {code, body, bytes, status, callback, userData, headers}; }
};

// Reading one message may fetch its attachments: the reply goes to the message worker and
// the engine thread returns at once. When the worker takes no more, the callback gets -1
// with an empty record on this thread.
DispatchRow OnWorker(DispatchRow read) {
  return [read](const DispatchReply& reply) {
    HeldReply held{reply.code, reply.body, reply.bytes, reply.status, reply.callback, reply.userData, reply.headers};
    const bool queued = AttachmentWorker().Post([read, held] {
      try {
        read(held.View());
      } catch (...) {
        QS_LOG(LOG_ERROR, "CIMsg::GetUniMsgByID", L"Execption Error [reading the message]");
      }
    });
    if (!queued) {
      QS_LOG(LOG_ERROR, "CIMsg::GetUniMsgByID", L"message worker refused the reply");
      read(DispatchReply{reply.code, L"", "", -1, reply.callback, reply.userData, reply.headers});
    }
  };
}

}  // namespace

void CIMsg::StopWorker(plat::DWORD ms) { AttachmentWorker().Stop(ms); }

bool AddMsgRows() {
  return CDispatchTable::AddRows({
      {EN_CALLBACK_ADDUNIMSG, RecordRow<kCallbackAfter>(&CIMsg::ParseAddMsgRet)},
      {EN_CALLBACK_GETUNIMSG, RecordRow<kCallbackAfter>(&CIMsg::ParseGetUniMsgRet)},
      {EN_CALLBACK_GETUNIMSGBYID, OnWorker(RecordRow<kByIdForm>(&CIMsg::ParseGetUniMsgByIDRet))},
      {EN_CALLBACK_DELCATALOGMSG, RecordRow<kCallbackAfter>(&CIMsg::ParseDelCatalogMsgRet)},
      {EN_CALLBACK_SETMSGSTATUS, RecordRow<kCallbackBefore>(&CIMsg::ParseSetMsgStatusRet)},
      {EN_CALLBACK_GETUNREADMSGSUM, RecordRow<kCallbackAfter>(&CIMsg::ParseGetUnreadMsgSumRet)},
      {EN_CALLBACK_SETMSGCMT, RecordRow<kCallbackAfter>(&CIMsg::ParseSetMsgCmtRet)},
      {EN_CALLBACK_GETONLINEMSGFLG, RecordRow<kCallbackAfter>(&CIMsg::ParseGetOnlinMsgFlgRet)},
      {EN_CALLBACK_GETMSGCONTACTS, RecordRow<kCallbackAfter>(&CIMsg::ParseGetMsgContactsRet, kNullLogged)},
      {EN_CALLBACK_SETRPT, RecordRow<kCallbackAfter>(&CIMsg::ParseSetRptRet)},
      {EN_CALLBACK_MVMSG, RecordRow<kCallbackAfter>(&CIMsg::ParseMvMsgRet)},
      {EN_MSG_MGTMESSAGEINFO, RecordRow(&CIMsg::ParseMgtMessageInfo, kNullLogged)},
  });
}
