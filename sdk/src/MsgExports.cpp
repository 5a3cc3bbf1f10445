/*
 * Exports the message operations of CIMsg in their asynchronous form. Each call runs inside
 * RunPlain under its export's name and files the callback under a code before the operation
 * starts, so that even an early completion finds it filed. Send does this for operations that take
 * just a parameter, a record and the asynchronous flag; the two exports with userData spell out
 * the steps themselves.
 */
#include "ExportFrame.h"
#include "LocalRecord.h"
#include "QuorelSdk/SdkMsg.h"
#include "server/src/msg/IMsg.h"

namespace {
namespace msg_exports {

// The asynchronous form of a message operation whose record carries the callback.
template <class Param, class Ret>
int Send(const char* name, EN_CALLBACK code, int (*operation)(const Param&, Ret&, bool), const Param& param,
         RequestCallback<Ret> callback) {
  return sdk::RunPlain(name, [&] {
    // The record is local to this call, so an operation that completes later must take what it
    // needs from it, the callback included, before returning.
    auto ret = sdk::CarryingCallback<Ret>(callback);
    sdk::RegisterAlways(sdk::AsVoid(callback), code);
    return operation(param, ret, true);
  });
}

}  // namespace msg_exports
}  // namespace

QUOREL_SDK_API int addUniMsg(const tagAddMsgParam& param, RequestCallback<tagAddMsgRet> callback) {
  return msg_exports::Send("addUniMsg", EN_CALLBACK_ADDUNIMSG, &CIMsg::AddMsg, param, callback);
}

QUOREL_SDK_API int delUniMsg(const tagDelCatalogMsgParam& param, RequestCallback<tagDelCatalogMsgRet> callback) {
  return msg_exports::Send("delUniMsg", EN_CALLBACK_DELCATALOGMSG, &CIMsg::DelCatalogMsg, param, callback);
}

// Cannot use Send, whose operation pointer has no place for the fourth argument, userData.
QUOREL_SDK_API int getUniMsgByID(const tagGetUniMsgByIDParam& param, RequestCallback<tagGetUniMsgByIDRet> callback,
                                 void* userData) {
  return sdk::RunPlain("getUniMsgByID", [&] {
    auto ret = sdk::CarryingCallback<tagGetUniMsgByIDRet>(callback);
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CALLBACK_GETUNIMSGBYID);
    return CIMsg::GetUniMsgByID(param, ret, true, userData);
  });
}

QUOREL_SDK_API int getUniMsg(const tagGetUniMsgParam& param, RequestCallback<tagGetUniMsgRet> callback) {
  return msg_exports::Send("getUniMsg", EN_CALLBACK_GETUNIMSG, &CIMsg::GetUniMsg, param, callback);
}

QUOREL_SDK_API int SetMsgStatus(const tagSetMsgStatusParam& param, RequestCallback<tagSetMsgStatusRet> callback) {
  return msg_exports::Send("SetMsgStatus", EN_CALLBACK_SETMSGSTATUS, &CIMsg::SetMsgStatus, param, callback);
}

QUOREL_SDK_API int GetMsgContacts(const tagGetMsgContactsParam& param, RequestCallback<tagGetMsgContactsRet> callback) {
  return msg_exports::Send("GetMsgContacts", EN_CALLBACK_GETMSGCONTACTS, &CIMsg::GetMsgContacts, param, callback);
}

QUOREL_SDK_API int MgtMessageInfo(const tagMgtMessageInfoParam& param, RequestCallback<tagMgtMessageInfoRet> callback,
                                  void* userData) {
  return sdk::RunPlain("MgtMessageInfo", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_MSG_MGTMESSAGEINFO);
    // The callback is passed as an argument here instead of inside the record, which exists only
    // to satisfy the signature and is discarded.
    tagMgtMessageInfoRet dropped;
    return CIMsg::MgtMessageInfo(param, dropped, callback, userData);
  });
}
