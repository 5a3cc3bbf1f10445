/*
 * Takes a request through to an Outcome that says both what to reply and how much of it to send.
 * Serve reads the XML root first, because fault matching and XML routing both use it, then
 * journals the request, takes a scripted fault if one matches, and otherwise routes to a handler.
 * Finish compresses a reply where that applies. A large body stays in its file until an admin path
 * or a handler that wants it whole calls for it.
 */
#include "core/Dispatcher.h"

#include <algorithm>

#include "core/BodyFile.h"
#include "core/Gzip.h"
#include "core/ReplyForms.h"
#include "core/XmlRoot.h"

namespace emu {

namespace {

// The bytes of a body's head that hold its XML root element, however long its prolog.
constexpr std::size_t kXmlHeadBytes = 64 << 10;

void EncodeBody(const Request& request, Reply* reply) {
  if (reply->source || reply->body.empty() || !IsTextContent(reply->contentType)) return;
  if (!AcceptsGzip(request.Header("Accept-Encoding"))) return;
  // Compressing into a separate string keeps the plain body intact to send when gzip fails.
  std::string compressed;
  if (!GzipCompress(reply->body, &compressed)) return;
  reply->body = std::move(compressed);
  reply->headers.emplace_back("Content-Encoding", "gzip");
}

// A large body moved from its file into memory, for a handler that reads it whole.
bool LoadWhole(Request& request) {
  if (!request.bodyFile) return true;
  if (!request.bodyFile->ReadAll(&request.body)) return false;
  request.bodyFile.reset();
  return true;
}

Reply RedirectReply(const Fault& fault) {
  Reply reply = StatusReply(fault.value);
  reply.headers.emplace_back("Location", fault.location);
  return reply;
}

Reply OversizeReply(const Fault& fault) {
  Reply reply = SourceReply(200, std::make_shared<FillerSource>(static_cast<std::uint64_t>(fault.bytes)));
  reply.contentType = "text/xml;charset=UTF-8";
  reply.chunked = !fault.announceLength;
  return reply;
}

}  // namespace

Dispatcher::Dispatcher(const Registry& registry, Journal& journal, FaultList& faults, AdminPaths& admin)
    : registry_(registry), journal_(journal), faults_(faults), admin_(admin) {}

Outcome Dispatcher::Serve(Request request) {
  request.xmlRoot = XmlRootElement(request.bodyFile ? request.bodyFile->Head(kXmlHeadBytes) : request.body);
  if (AdminPaths::Owns(request.path)) {
    // Admin requests return before the journal and the faults, so controlling the emulator neither
    // adds to the recorded requests nor uses up a fault.
    return Finish(request, LoadWhole(request) ? admin_.Serve(request) : StatusReply(500));
  }
  journal_.Add(request);
  std::optional<Fault> fault = faults_.Take(request.path, request.xmlRoot);
  if (fault) return ServeFault(request, *fault);
  return Finish(request, Route(request));
}

std::shared_ptr<BodySink> Dispatcher::OpenSink(Request& head) const {
  // An XML operation is picked by the body's root element, which is not known while just the head
  // has been read.
  if (AdminPaths::Owns(head.path) || registry_.HasXmlPath(head.path)) return nullptr;
  const SinkOpener* opener = registry_.FindOpener(head.method, head.path, &head.matches);
  return opener ? (*opener)(head) : nullptr;
}

// A code or status fault answers in place of the handler; a drop without bytes never
// reaches it; a delay and a drop after some bytes let it run.
Outcome Dispatcher::ServeFault(Request& request, const Fault& fault) {
  switch (fault.action) {
    case FaultAction::Code:
      return Finish(request, ServiceReply(fault.value));
    case FaultAction::Status:
      return Finish(request, StatusReply(fault.value));
    case FaultAction::Delay:
      stop_.Wait(static_cast<plat::DWORD>(fault.value));
      return Finish(request, Route(request));
    case FaultAction::Redirect:
      return Finish(request, RedirectReply(fault));
    case FaultAction::Oversize:
      return Finish(request, OversizeReply(fault));
    case FaultAction::Drop:
      break;
  }
  // A negative count means a drop without bytes; 0 still runs the handler but keeps nothing of the
  // body.
  if (fault.afterBytes < 0) return Outcome{{}, Delivery::Drop};
  Outcome outcome = Finish(request, Route(request), Delivery::Truncate);
  // Finish has already compressed the body, so afterBytes counts encoded bytes: with afterBytes
  // 100 and a body of 60 bytes after gzip, keepBytes is 60.
  outcome.keepBytes = std::min(outcome.reply.BodySize(), static_cast<std::uint64_t>(fault.afterBytes));
  return outcome;
}

Reply Dispatcher::Route(Request& request) {
  const Handler* handler = nullptr;
  BodyForm form = BodyForm::Whole;
  // A path with XML operations does not fall back to the routes: an unknown root element there
  // gives 404.
  if (registry_.HasXmlPath(request.path)) {
    handler = registry_.FindXmlOperation(request.path, request.xmlRoot);
  } else {
    handler = registry_.FindRoute(request.method, request.path, &request.matches, &form);
  }
  if (!handler) return StatusReply(404);
  // Loading waits for the lookup, so a 404 costs no read of a large body. XML operations keep the
  // default form and get the body whole.
  if (form == BodyForm::Whole && !LoadWhole(request)) return StatusReply(500);
  return (*handler)(request);
}

Outcome Dispatcher::Finish(const Request& request, Reply reply, Delivery delivery) {
  EncodeBody(request, &reply);
  return Outcome{std::move(reply), delivery};
}

}  // namespace emu
