#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace emu {

struct Request;

// A route's own taker of request bodies (BodyForm::Stream): made from the request's head
// before the body is read, it gets the body piece by piece as the connection delivers it,
// so that a large body goes where it belongs at once and the part of a body whose
// connection broke is not lost. One request, one sink; the pieces come from one thread.
class BodySink {
 public:
  virtual ~BodySink() = default;

  // The next piece of the body. false stops the reading (the request then fails with 500).
  virtual bool Add(const char* data, std::size_t n) = 0;
  // The body's end: whole, or cut off after the pieces given (the peer broke off or the
  // reading failed). Returns once every piece is dealt with. Called once.
  virtual void End(bool whole) = 0;
  // The bytes given, and their MD5 in upper-case hexadecimal once the body ended whole.
  virtual std::uint64_t Size() const = 0;
  virtual std::string Md5() const = 0;
};

// Makes the sink of a request from its head (method, path, query, headers, route captures);
// null: the route takes this body as BodyForm::File does.
using SinkOpener = std::function<std::shared_ptr<BodySink>(const Request& head)>;

}  // namespace emu
