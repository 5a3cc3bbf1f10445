#pragma once

// Message exports of libQuorelSdk.so: unified messages, their folders, read state,
// conversations and management by id.
//
// Each registers its callback under the operation's code whatever the pointer (a null one
// included: the reply is then dropped) and returns the status of the send: 0, -1 before
// the message class has a session, for a refused request or after a caught failure. The
// six asynchronous exports deliver the result only through the callback, on an HTTP engine
// thread (getUniMsgByID: on the message worker, once the attachments are saved), with a
// record valid during the call.

#include "QuorelSdk/SdkExport.h"
#include "server/src/msg/MsgFolderRecords.h"
#include "server/src/msg/MsgRequestRecords.h"

QUOREL_SDK_API int addUniMsg(const tagAddMsgParam& param, RequestCallback<tagAddMsgRet> callback);  // 1001
QUOREL_SDK_API int delUniMsg(const tagDelCatalogMsgParam& param, RequestCallback<tagDelCatalogMsgRet> callback);  // 1004
// userData comes back in the record's head (1003).
QUOREL_SDK_API int getUniMsgByID(const tagGetUniMsgByIDParam& param, RequestCallback<tagGetUniMsgByIDRet> callback,
                                 void* userData);
QUOREL_SDK_API int getUniMsg(const tagGetUniMsgParam& param, RequestCallback<tagGetUniMsgRet> callback);  // 1002
QUOREL_SDK_API int SetMsgStatus(const tagSetMsgStatusParam& param, RequestCallback<tagSetMsgStatusRet> callback);  // 1005
QUOREL_SDK_API int GetMsgContacts(const tagGetMsgContactsParam& param,
                                  RequestCallback<tagGetMsgContactsRet> callback);  // 1009
// Asynchronous with a callback (1012); without one it waits for the reply and returns its
// status, the reply's record being dropped. userData goes with the request only.
QUOREL_SDK_API int MgtMessageInfo(const tagMgtMessageInfoParam& param, RequestCallback<tagMgtMessageInfoRet> callback,
                                  void* userData);
