/*
 * Builds the Reply objects that handlers return. The three XML envelopes differ in where they put
 * the result code and share one helper for the declaration and content type; the code travels in
 * the body, so a failure code still goes out with HTTP status 200.
 */
#include "core/ReplyForms.h"

#include <string>

namespace emu {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// ServiceReply(5, "<a/>") arrives here as <result resultCode="5"><a/></result> and leaves with the
// declaration in front.
Reply XmlReply(std::string document) {
  Reply reply;
  reply.contentType = "text/xml;charset=UTF-8";
  reply.body = std::string(kDeclaration) + document;
  return reply;
}

}  // namespace

Reply ServiceReply(int code, std::string_view payload) {
  return XmlReply("<result resultCode=\"" + std::to_string(code) + "\">" + std::string(payload) +
                  "</result>");
}

Reply AccountReply(int code, std::string_view payload) {
  return XmlReply("<root><return>" + std::to_string(code) + "</return>" + std::string(payload) +
                  "</root>");
}

Reply MarketReply(int code, std::string_view payload) {
  return XmlReply("<result><resultCode>" + std::to_string(code) + "</resultCode>" +
                  std::string(payload) + "</result>");
}

Reply StatusReply(int status) {
  Reply reply;
  reply.status = status;
  return reply;
}

Reply BytesReply(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.contentType = "application/octet-stream";
  reply.body = std::move(body);
  return reply;
}

Reply SourceReply(int status, std::shared_ptr<const ReplySource> source) {
  // The body stays empty because BodySize takes the length from the source once one is set.
  Reply reply = BytesReply(status, {});
  reply.source = std::move(source);
  return reply;
}

}  // namespace emu
