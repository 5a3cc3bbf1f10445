#include "core/Listener.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>

#include "core/ConnectionDrop.h"
#include "core/ReplyForms.h"
#include "plat/Tick.h"

namespace emu {

namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr plat::DWORD kStartWaitMs = 5000;
// Requests one connection may carry (the library's default is 5): a client that keeps its
// connection should not pay a new TLS handshake every few requests.
constexpr std::size_t kRequestsPerConnection = 100000;

// Headers the library adds to every request; the journal shows what the client sent.
constexpr std::string_view kLibraryHeaders[] = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};

// The method as the client sent it, kept by TakeOver for the handler on the same thread.
thread_local std::string tSentMethod;

bool HasBody(const httplib::Request& request) {
  return request.get_header_value<std::uint64_t>("Content-Length") > 0 || request.has_header("Transfer-Encoding");
}

// The library reads a body only for POST, PUT, PATCH and DELETE, and cuts every reply to
// a Range header itself. The emulator takes both over: a GET with a body is read as a
// POST (handlers and journal still see GET), and ranges are left to the handlers.
httplib::Server::HandlerResponse TakeOver(const httplib::Request& in, httplib::Response&) {
  auto& request = const_cast<httplib::Request&>(in);  // the library's own, non-const object
  tSentMethod = request.method;
  request.ranges.clear();
  if (request.method == "GET" && HasBody(request)) request.method = "POST";
  return httplib::Server::HandlerResponse::Unhandled;
}

bool IsLibraryHeader(const std::string& name) {
  return std::find(std::begin(kLibraryHeaders), std::end(kLibraryHeaders), name) != std::end(kLibraryHeaders);
}

Request ToRequest(const httplib::Request& in, const std::string& scheme) {
  Request request;
  request.method = tSentMethod.empty() ? in.method : tSentMethod;
  request.path = in.path;
  auto question = in.target.find('?');
  if (question != std::string::npos) request.query = in.target.substr(question + 1);
  request.params.insert(in.params.begin(), in.params.end());
  for (const auto& [name, value] : in.headers) {
    if (!IsLibraryHeader(name)) request.headers.emplace_back(name, value);
  }
  request.body = in.body;
  request.scheme = scheme;
  request.peer = in.remote_addr;
  return request;
}

// Bodies go out through a provider of known length: the library then neither compresses
// nor slices them, and a provider that stops early closes the connection mid-body. The
// provider takes the body over.
void Deliver(Outcome& outcome, httplib::Response& out) {
  Reply& reply = outcome.reply;
  out.status = reply.status;
  for (const auto& [name, value] : reply.headers) out.set_header(name, value);
  if (reply.body.empty()) return;
  auto body = std::make_shared<std::string>(std::move(reply.body));
  std::size_t limit = outcome.delivery == Delivery::Truncate ? outcome.keepBytes : body->size();
  std::string type = reply.contentType.empty() ? "application/octet-stream" : reply.contentType;
  out.set_content_provider(body->size(), type,
                           [body, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             if (offset >= limit) return false;
                             return sink.write(body->data() + offset, std::min(length, limit - offset));
                           });
}

Outcome FailedOutcome(const char* what) {
  Outcome outcome;
  outcome.reply = StatusReply(500);
  outcome.reply.contentType = "text/plain;charset=UTF-8";
  outcome.reply.body = what;
  return outcome;
}

}  // namespace

Listener::Listener(std::unique_ptr<httplib::Server> server, std::string scheme, Dispatcher& dispatcher)
    : server_(std::move(server)), scheme_(std::move(scheme)), dispatcher_(dispatcher), thread_("emu-" + scheme_) {}

Listener::~Listener() {
  // A server whose loop outlived the bound stays allocated for it.
  if (!Stop(plat::Thread::kDestroyWaitMs)) (void)server_.release();
}

int Listener::Start(int port) {
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server_->set_pre_routing_handler(TakeOver);
  server_->set_tcp_nodelay(true);  // a reply's head and body must not wait for a delayed ACK
  server_->set_keep_alive_max_count(kRequestsPerConnection);
  auto handle = [this](const httplib::Request& in, httplib::Response& out) { Handle(in, out); };
  server_->Get(".*", handle).Post(".*", handle).Put(".*", handle);
  server_->Patch(".*", handle).Delete(".*", handle).Options(".*", handle);
  errno = 0;
  port_ = port == 0 ? server_->bind_to_any_port(kHost) : (server_->bind_to_port(kHost, port) ? port : -1);
  if (port_ < 0) return errno ? errno : EADDRNOTAVAIL;
  if (!thread_.Start([this](plat::StopSignal&) { server_->listen_after_bind(); })) return EAGAIN;
  plat::DWORD start = plat::GetTickCount();
  while (!server_->is_running() && plat::GetTickCount() - start < kStartWaitMs) plat::Sleep(5);
  return server_->is_running() ? 0 : ETIMEDOUT;
}

// stop() is repeated: it does nothing while the loop has not yet begun to run.
bool Listener::Stop(plat::DWORD ms) {
  plat::DWORD start = plat::GetTickCount();
  do {
    server_->stop();
    if (thread_.Join(20)) return true;
  } while (plat::GetTickCount() - start < ms);
  return false;
}

void Listener::Handle(const httplib::Request& in, httplib::Response& out) {
  Outcome outcome;
  try {
    outcome = dispatcher_.Serve(ToRequest(in, scheme_));
  } catch (const std::exception& e) {
    outcome = FailedOutcome(e.what());
  }
  if (outcome.delivery == Delivery::Drop) {
    ShutdownConnection(in.local_port, in.remote_port);
    return;
  }
  Deliver(outcome, out);
}

}  // namespace emu
