#pragma once

#include <optional>
#include <string>

#include "server/src/dispatch/CallbackCode.h"
#include "server/src/frame/RequestFrame.h"

// One calendar request as an operation builds it from the session it took.
struct DavRequest {
  const wchar_t* method;
  std::wstring address;  // whole URL
  std::wstring header;   // the operation's own header, without line end; empty for none
  std::wstring body;
};

// A reply of a synchronous request.
struct DavReply {
  std::wstring body;
  std::wstring headers;  // the response header block, status line first
};

namespace davrequest {

// The principal address of the session: base + "/cal/dav/user/86" + account, the account
// percent-encoded as one segment.
std::wstring PrincipalPath(const std::wstring& user);
std::wstring PrincipalAddress(const CRequestFrame::State& state);
std::wstring CollectionAddress(const CRequestFrame::State& state);

// A request whose own header is "Depth:" + depth, or nullopt (logged under operation) for a
// depth holding CR or LF, which would add header lines.
std::optional<DavRequest> WithDepth(const char* operation, const wchar_t* method, std::wstring address,
                                    const std::wstring& depth, std::wstring body);

// Sends request with the session's header block plus its own header. With a callback:
// queued for the dispatcher under code, the result 0 (queued) or -1 (refused). Without:
// blocks until the exchange ends; a failed exchange gives its transport status, a reply
// (of any HTTP status: error replies come with their status line and an empty body)
// gives nullopt with the reply in reply.
std::optional<int> Send(const CRequestFrame::State& state, const DavRequest& request, EN_CALLBACK code,
                        void* callback, void* userData, DavReply& reply);

// The reply status rule: 0 for an HTTP status from 200 to 299, else that status (-1 when
// the header block has no status line), logged under parser. Logs the size of the reply,
// never its content.
int StatusOf(const char* parser, const std::wstring& body, const std::wstring& headers);

}  // namespace davrequest
