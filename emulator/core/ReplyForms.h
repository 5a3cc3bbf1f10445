#pragma once

#include <string>
#include <string_view>

#include "core/Reply.h"

// The three reply envelopes of the service, each an XML document with HTTP status 200.
// payload is inserted as markup, unchanged, after the code.
namespace emu {

// <result resultCode="N">payload</result>: the cloud-disk and most other service classes.
Reply ServiceReply(int code, std::string_view payload = {});
// <root><return>N</return>payload</root>: the account server.
Reply AccountReply(int code, std::string_view payload = {});
// <result><resultCode>N</resultCode>payload</result>: the marketing service.
Reply MarketReply(int code, std::string_view payload = {});
// A bare HTTP status with an empty body.
Reply StatusReply(int status);
// An application/octet-stream body with the given status.
Reply BytesReply(int status, std::string body);
// The same read from a source as it is sent.
Reply SourceReply(int status, std::shared_ptr<const ReplySource> source);

}  // namespace emu
