#pragma once

#include <cstdint>
#include <memory>

#include "core/AdminPaths.h"
#include "core/BodySink.h"
#include "core/Fault.h"
#include "core/FaultList.h"
#include "core/Journal.h"
#include "core/Registry.h"
#include "core/Reply.h"
#include "core/Request.h"
#include "plat/Event.h"

namespace emu {

// How the reply leaves: whole, not at all (the connection is closed first), or cut
// after keepBytes of its body with the connection closed.
enum class Delivery { Send, Drop, Truncate };

struct Outcome {
  Reply reply;
  Delivery delivery = Delivery::Send;
  std::uint64_t keepBytes = 0;
};

// Serves one request: admin paths, else journal, scripted fault, then the registry
// (XML operations by path and root element first, then routes), and content coding.
// Runs on the server's worker threads; holds no lock of its own.
class Dispatcher {
 public:
  Dispatcher(const Registry& registry, Journal& journal, FaultList& faults, AdminPaths& admin);
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  Outcome Serve(Request request);
  // The sink of a request of a stream route, made from its head before its body is read;
  // null for every other request (and when the route's opener declines).
  std::shared_ptr<BodySink> OpenSink(Request& head) const;
  // Cuts every scripted delay short, now and later: called when the emulator stops.
  void Stop() { stop_.Set(); }

 private:
  Outcome ServeFault(Request& request, const Fault& fault);
  Reply Route(Request& request);
  Outcome Finish(const Request& request, Reply reply, Delivery delivery = Delivery::Send);

  const Registry& registry_;
  Journal& journal_;
  FaultList& faults_;
  AdminPaths& admin_;
  plat::Event stop_{plat::Event::Mode::Manual};
};

}  // namespace emu
