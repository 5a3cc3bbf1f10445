#include "core/Listener.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "core/BodyReceiver.h"
#include "core/ConnectionDrop.h"
#include "core/ReplyForms.h"
#include "plat/Tick.h"

namespace emu {

namespace {

constexpr char kHost[] = "127.0.0.1";
// The accept loop starts once its thread gets the processor, which on a loaded machine may
// take many seconds: a bound against a hang, not a start-up budget.
constexpr plat::DWORD kStartWaitMs = 60000;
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

// A request the library refused before its handlers saw it (no path: a method it does not
// know, such as a calendar's PROPFIND or REPORT, or a request line it cannot read) is
// answered with the connection closed: the body it may carry is left unread, and on a kept
// connection it would be read as the start of the next request.
httplib::Server::HandlerResponse CloseAfterRefusedRequest(const httplib::Request& in, httplib::Response& out) {
  if (in.path.empty()) out.set_header("Connection", "close");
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
  request.scheme = scheme;
  request.peer = in.remote_addr;
  return request;
}

// The block a source is read and sent in.
constexpr std::size_t kSendBlock = std::size_t{1} << 20;

using Provider = std::function<bool(std::size_t offset, std::size_t length, httplib::DataSink& sink)>;

// Providers of a body in memory and of a source, each sending at most limit bytes; the
// provider takes the body over.
Provider FromMemory(std::string body, std::uint64_t limit) {
  auto held = std::make_shared<std::string>(std::move(body));
  return [held, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    if (offset >= limit) return false;
    return sink.write(held->data() + offset, std::min<std::uint64_t>(length, limit - offset));
  };
}

Provider FromSource(std::shared_ptr<const ReplySource> source, std::uint64_t limit) {
  auto buffer = std::make_shared<std::vector<char>>();
  return [source, buffer, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    if (offset >= limit) return false;
    std::size_t n = std::min<std::uint64_t>({length, limit - offset, kSendBlock});
    if (const std::size_t piece = source->PieceBytes(); piece > 0) {
      n = std::min(n, piece);
      if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(source->PieceGapMs()));
    }
    buffer->resize(kSendBlock);
    return source->Read(offset, buffer->data(), n) && sink.write(buffer->data(), n);
  };
}

// A provider of known length sent in chunks: it ends the body once limit bytes went out.
httplib::ContentProviderWithoutLength InChunks(Provider provider, std::uint64_t limit) {
  return [provider = std::move(provider), limit](std::size_t offset, httplib::DataSink& sink) {
    if (offset >= limit) {
      sink.done();
      return true;
    }
    return provider(offset, kSendBlock, sink);
  };
}

// Bodies go out through a provider of known length: the library then neither compresses
// nor slices them, and a provider that stops early closes the connection mid-body.
void Deliver(Outcome& outcome, httplib::Response& out) {
  Reply& reply = outcome.reply;
  out.status = reply.status;
  for (const auto& [name, value] : reply.headers) out.set_header(name, value);
  const std::uint64_t size = reply.BodySize();
  if (size == 0) return;
  const std::uint64_t limit = outcome.delivery == Delivery::Truncate ? outcome.keepBytes : size;
  const std::string type = reply.contentType.empty() ? "application/octet-stream" : reply.contentType;
  if (reply.chunked && reply.source) {
    out.set_chunked_content_provider(type, InChunks(FromSource(std::move(reply.source), limit), limit));
    return;
  }
  out.set_content_provider(size, type,
                           reply.source ? FromSource(std::move(reply.source), limit)
                                        : FromMemory(std::move(reply.body), limit));
}

// The parts of a form body, which the library parses itself, are read and left out: such a
// request reaches the handler without a body.
bool SkipFormParts(const httplib::ContentReader& reader) {
  return reader([](const httplib::MultipartFormData&) { return true; },
                [](const char*, std::size_t) { return true; });
}

Outcome FailedOutcome(const char* what) {
  Outcome outcome;
  outcome.reply = StatusReply(500);
  outcome.reply.contentType = "text/plain;charset=UTF-8";
  outcome.reply.body = what;
  return outcome;
}

// Answers a body that could not be read whole: 400 when the peer broke off, 500 when the
// emulator failed to keep it. The connection closes.
void RefuseBody(httplib::Response& out, bool failed) {
  out.status = failed ? 500 : 400;
  out.set_header("Connection", "close");
}

}  // namespace

Listener::Listener(std::unique_ptr<httplib::Server> server, std::string scheme, Dispatcher& dispatcher,
                   std::string spoolDir)
    : server_(std::move(server)),
      scheme_(std::move(scheme)),
      dispatcher_(dispatcher),
      spoolDir_(std::move(spoolDir)),
      thread_("emu-" + scheme_) {}

Listener::~Listener() {
  // A server whose loop outlived the bound stays allocated for it.
  if (!Stop(plat::Thread::kDestroyWaitMs)) (void)server_.release();
}

int Listener::Start(int port) {
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server_->set_pre_routing_handler(TakeOver);
  server_->set_error_handler(httplib::Server::HandlerWithResponse(CloseAfterRefusedRequest));
  server_->set_tcp_nodelay(true);  // a reply's head and body must not wait for a delayed ACK
  server_->set_keep_alive_max_count(kRequestsPerConnection);
  auto handle = [this](const httplib::Request& in, httplib::Response& out) { Handle(in, out, ToRequest(in, scheme_)); };
  auto read = [this](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
    ReadAndHandle(in, out, reader);
  };
  server_->Get(".*", handle).Options(".*", handle);
  server_->Post(".*", read).Put(".*", read).Patch(".*", read).Delete(".*", read);
  errno = 0;
  port_ = port == 0 ? server_->bind_to_any_port(kHost) : (server_->bind_to_port(kHost, port) ? port : -1);
  if (port_ < 0) return errno ? errno : EADDRNOTAVAIL;
  if (!thread_.Start([this](plat::StopSignal&) { server_->listen_after_bind(); })) return EAGAIN;
  plat::DWORD start = plat::GetTickCount();
  while (!server_->is_running() && thread_.Running() && plat::GetTickCount() - start < kStartWaitMs) plat::Sleep(5);
  if (server_->is_running()) return 0;
  return thread_.Running() ? ETIMEDOUT : EIO;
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

void Listener::ReadAndHandle(const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
  Request request = ToRequest(in, scheme_);
  if (!in.is_multipart_form_data()) {
    if (std::shared_ptr<BodySink> sink = dispatcher_.OpenSink(request)) {
      ReadIntoSink(in, out, reader, std::move(request), std::move(sink));
      return;
    }
  }
  BodyReceiver body(spoolDir_);
  const bool read = in.is_multipart_form_data()
                        ? SkipFormParts(reader)
                        : reader([&body](const char* data, std::size_t n) { return body.Add(data, n); });
  const int stored = read ? body.Finish(&request) : body.Error();
  if (!read || stored) return RefuseBody(out, stored != 0);
  Handle(in, out, std::move(request));
}

// Every piece goes to the sink as it arrives; a body of at most BodyReceiver::kWholeBytes is
// also kept in the request. A body cut off is ended so at the sink, which keeps what came,
// and is not served.
void Listener::ReadIntoSink(const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader,
                            Request request, std::shared_ptr<BodySink> sink) {
  std::string small;
  bool fits = true;
  bool failed = false;
  const bool read = reader([&](const char* data, std::size_t n) {
    if (fits && small.size() + n <= BodyReceiver::kWholeBytes) {
      small.append(data, n);
    } else if (fits) {
      fits = false;
      small = std::string();
    }
    failed = !sink->Add(data, n);
    return !failed;
  });
  sink->End(read);
  if (!read) return RefuseBody(out, failed);
  request.body = std::move(small);
  request.sink = std::move(sink);
  Handle(in, out, std::move(request));
}

void Listener::Handle(const httplib::Request& in, httplib::Response& out, Request request) {
  Outcome outcome;
  try {
    outcome = dispatcher_.Serve(std::move(request));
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
