#pragma once

#include <optional>
#include <string>

#include "plat/Export.h"
#include "server/src/pubacc/PublicAccRecords.h"

// The public accounts a user can subscribe to: listed or searched with paging (getPubAcc),
// subscribed or cancelled (crtSubPubAcc), both posted to the service's base address of the
// log-in (CAas::GetAppAddress: HTTPS unless plain HTTP is allowed) + "/devapp/oxel_share.IPubAcc".
// An object is made for one call and reads the log-in state when constructed, so its header
// block carries the token of that moment.
//
// With a callback (filed by the caller under 9603 or 9604) a call is asynchronous: the
// result of queueing (0, or -1 with no callback to follow), the result record unused; the
// dispatcher later runs the adapter on an object of its own, on an engine thread, and calls
// the callback with the result, a record that lives only for the call, and the user data.
// Without a callback the call blocks: a failed exchange's transport code; 0 without reading
// the reply when the record pointer is null; else the parser's result.
//
// A reply of HTTP status 400 or more reaches the parser with its status (not as the
// engine's -19). Parsers: -1 for an HTTP status outside 200 to 299, -2 for a body without "result",
// otherwise 0 whatever "resultCode" says (the caller reads it from the record).
class ORVANE_EXPORT CPublicAcc {
 public:
  // The callback's form: result, the operation's record, the user data.
  template <class Record>
  using Callback = void (*)(int result, Record* record, void* userData);

  CPublicAcc();
  virtual ~CPublicAcc() = default;
  CPublicAcc(const CPublicAcc&) = default;
  CPublicAcc& operator=(const CPublicAcc&) = default;

  int GetPublicAcc(const tagGetPublicAccReq& req, tagGetPubAccRspList* ret, void* callback, void* userData);
  int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp* ret, void* callback, void* userData);

  // The dispatcher's adapters of 9603 and 9604 (body, its bytes and the reply's header text).
  void AsycGetPublicAccCallBack(int status, const std::wstring& body, const std::string& bytes,
                                const std::wstring& headers, void* callback, void* userData);
  void AsycCrtPublicAccCallBack(int status, const std::wstring& body, const std::string& bytes,
                                const std::wstring& headers, void* callback, void* userData);

 private:
  std::wstring CreateGetPublicAccRequest(const tagGetPublicAccReq& req) const;
  std::wstring CreateCrtPublicAccRequest(const tagCrtPubAccReq& req) const;
  int ParseGetPublicAccResult(tagGetPubAccRspList* ret, const std::wstring& body, const std::string& bytes,
                              const std::wstring& headers) const;
  int ParseCrtPublicAccResult(tagCrtPubAccRsp* ret, const std::wstring& body, const std::string& bytes,
                              const std::wstring& headers) const;

  // With a callback: the queueing result. Without: the transport status of a failed
  // exchange, or nullopt with the reply and its header text filled.
  std::optional<int> Send(const char* operation, int code, const std::wstring& document, void* callback, void* userData,
                          std::wstring& reply, std::wstring& headers) const;

  std::wstring m_strHeader;
  std::wstring m_strUrl;
  std::wstring m_strXmlHead;
};
