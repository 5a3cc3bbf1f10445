/*
 * Sends the contacts API requests and routes their replies to the Parse functions. Token and group
 * requests go through Exchange, which either queues them for the dispatcher or sends and parses on
 * the calling thread. An asynchronous contact list instead gets its own worker from ItemWorkers,
 * which sends, parses and calls back itself. Credentials are read from the log-in token table for
 * each request, so authGetToken has to have stored them before a list request can use them.
 */
#include "server/src/adressop/IAdressOP.h"

#include <memory>

#include "http/httpx/HttpX.h"
#include "plat/WorkerSet.h"
#include "server/src/adressop/OpenApiForm.h"
#include "server/src/config/ContactsApiSettings.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/log/Log.h"
#include "server/src/login/Login.h"
#include "text/TextEscape.h"

namespace {

// The owner of the contact-list workers, one per asynchronous call; the library's unload
// stops them with a bounded wait.
plat::WorkerSet& ItemWorkers() {
  static plat::WorkerSet workers("ItemGetList");
  return workers;
}

constexpr RowForm kWithUserData{.userData = UserData::Record};
constexpr wchar_t kNullCallback[] = L"lpFunction == NULL";
constexpr wchar_t kItemCallbackFault[] = L"LPItemGetListCallback Excption.....";

// Initialising this constant registers the rows as a side effect. Each code ties a queued reply to
// its parser, so it must match the code that the operation passes to Exchange.
const bool kContactRows = CDispatchTable::AddRows({
    {EN_IADRESSOP_AUTH_GETTOKEN,
     RecordRow<kWithUserData>(&CIAdressOP::ParseAuthGetTokenRet, {.nullCallback = kNullCallback})},
    {EN_IADRESSOP_GROUP_GETLIST,
     RecordRow<kWithUserData>(&CIAdressOP::ParseGroupGetListRet, {.nullCallback = kNullCallback})},
    {EN_IADRESSOP_ITEM_GETLIST,
     RecordRow<kWithUserData>(&CIAdressOP::ParseItemGetListRet,
                              {.nullCallback = kNullCallback, .callbackFault = kItemCallbackFault})},
});

std::wstring StoredToken(const wchar_t* domain) { return CLogin::getLoginInstance()->GetTokenByDomain(domain); }

// The parameters every list request ends with, after its own.
OpenApiParams ListParams(OpenApiParams params) {
  params.insert(params.end(), {{L"sdk_from", L"java"},
                               {L"app_key", ContactsApiSettings::AppKey()},
                               {L"access_token", StoredToken(L"access_token")},
                               {L"version", L"1.0"}});
  return params;
}

// Without a callback: the transport status when not 0, else parse over the reply. With one:
// queued under code for the dispatcher.
template <class Ret>
int Exchange(const tagSyncClientHTTPServerParam& request, EN_CALLBACK code, Ret& ret,
             int (*parse)(const std::wstring&, Ret&), void* callback, void* userData) {
  if (callback != nullptr) {
    tagAsyncClientHTTPServerParam queued;
    // Copies only the base part of the queued parameter, so the completion fields are set
    // separately below.
    static_cast<tagSyncClientHTTPServerParam&>(queued) = request;
    queued.pfnComplete = &CServerCallBack::AsyncServerCallback;
    queued.pCallback = callback;
    queued.pUserData = userData;
    queued.nCallbackCode = code;
    return CHttpX::AsyncClientHTTPServer(queued);
  }
  int status = 0;
  const std::wstring reply = CHttpX::SyncClientHTTPServer(request, &status);
  // A non-zero status skips the parser, so ret keeps what the caller put in it.
  return status != 0 ? status : parse(reply, ret);
}

// The request is held by value because the worker outlives the call that made it. callback and
// userData are plain pointers, which the caller must keep valid until the callback has run.
struct ItemWorkerContext {
  tagSyncClientHTTPServerParam request;
  void* callback;
  void* userData;
};

void CallItemCallback(void* callback, int status, const tagItemGetListRet& record) {
  try {
    // The untyped pointer is cast back without a check, so the caller must have passed a function
    // of exactly this type. Whatever it throws is logged and goes no further.
    reinterpret_cast<RequestCallback<tagItemGetListRet>>(callback)(status, record);
  } catch (...) {
    QS_LOG(LOG_ERROR, "CIAdressOP::ThreadOfGetItem", L"%s", kItemCallbackFault);
  }
}

// The worker of one asynchronous contact list: the WinInet engine first, the service
// engine once more on failure.
void ThreadOfGetItem(const ItemWorkerContext& context, plat::StopSignal& stop) {
  std::wstring headers;
  // Starts as a failure, so the second engine is tried unless the first one reports 0.
  int status = -1;
  std::wstring reply = CHttpX::SyncClientHTTPServerEx_WinInet2(context.request, headers, status);
  if (status != 0 && !stop.Requested()) reply = CHttpX::SyncClientHTTPServer(context.request, &status);
  // Tested again after the sends, since a stop may arrive while they block; from here no callback
  // is made.
  if (stop.Requested()) return;
  QS_LOG(LOG_INFO, "CIAdressOP::ThreadOfGetItem", L"GetItemList Return status %d, %u characters", status,
         static_cast<unsigned>(reply.size()));
  tagItemGetListRet record;
  record.pUserData = context.userData;
  // The parser's result is dropped because the callback receives the transport status. After a
  // failed transport the record keeps its defaults: nErrorCode -1 and no items.
  if (status == 0) CIAdressOP::ParseItemGetListRet(reply, record);
  if (context.callback != nullptr) CallItemCallback(context.callback, status, record);
}

}  // namespace

int CIAdressOP::authGetToken(const tagAuthGetTokenParam&, tagAuthGetTokenRet& ret, void* callback, void* userData) {
  // Sends the stored ticket as ssoToken, where the list requests send an access_token, and so does
  // not use ListParams.
  const OpenApiParams params = {{L"ssoToken", StoredToken(L"BrisaHao")},
                                {L"sdk_from", L"dotnet"},
                                {L"app_key", ContactsApiSettings::AppKey()},
                                {L"version", L"1.0"}};
  return Exchange(OpenApiRequest(L"/auth/getToken.xml", params, false, false), EN_IADRESSOP_AUTH_GETTOKEN, ret,
                  &ParseAuthGetTokenRet, callback, userData);
}

int CIAdressOP::groupGetList(const tagGroupGetListParam&, tagGroupGetListRet& ret, void* callback, void* userData) {
  return Exchange(OpenApiRequest(L"/group/getList.json", ListParams({}), true, true), EN_IADRESSOP_GROUP_GETLIST,
                  ret, &ParseGroupGetListRet, callback, userData);
}

int CIAdressOP::itemGetList(const tagItemGetListParam& param, tagItemGetListRet& ret, void* callback,
                            void* userData) {
  tagSyncClientHTTPServerParam request =
      OpenApiRequest(L"/item/getList.json", ListParams({{L"items", ItemsJson(param)}}), false, true);
  // The synchronous form leaves here, before the request is moved into the context.
  if (callback == nullptr) return Exchange(request, EN_IADRESSOP_ITEM_GETLIST, ret, &ParseItemGetListRet, nullptr, nullptr);
  // Shared ownership keeps the context alive for the worker after this function returns, and
  // copies of the lambda share one request.
  auto context = std::make_shared<const ItemWorkerContext>(ItemWorkerContext{std::move(request), callback, userData});
  const bool started = ItemWorkers().Start(
      [context](plat::StopSignal& stop) { ThreadOfGetItem(*context, stop); });
  if (started) return 0;
  QS_LOG(LOG_ERROR, "CIAdressOP::itemGetList", L"no worker thread");
  return -1;
}

bool CIAdressOP::StopItemWorkers(plat::DWORD ms) { return ItemWorkers().StopAll(ms); }

// With the text "a?items=x y" and the flag "items=", the flag is found at 2 and rest is 8, so
// "a?items=" is kept and the result is "a?items=x%20y".
std::wstring CIAdressOP::UrlEncodeFromFlag(const std::wstring& text, const std::wstring& flag) {
  const std::size_t at = text.find(flag);
  if (at == std::wstring::npos) return {};
  const std::size_t rest = at + flag.size();
  return text.substr(0, rest) + UrlEscapeWide(text.substr(rest));
}
