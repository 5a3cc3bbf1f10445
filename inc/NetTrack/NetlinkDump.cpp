/*
 * Carries out one dump against the kernel's routing socket: open a socket, send the request, then
 * read datagrams until a message ends the dump. Each call has a socket of its own, so replies left
 * over from an abandoned dump cannot reach a later one, and the fixed sequence number need not be
 * compared.
 */
#include "NetTrack/NetlinkDump.h"

#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

#include "plat/UniqueFd.h"

namespace {

struct DumpRequest {
  nlmsghdr header;
  rtgenmsg body;
};

int OpenQuerySocket(plat::UniqueFd* fd) {
  fd->Reset(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (!fd->Valid()) return errno;
  // When the wait runs out recv fails with EAGAIN, which DumpNetlink returns as its error.
  const timeval wait{2, 0};
  if (::setsockopt(fd->Get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) return errno;
  return 0;
}

int SendRequest(int fd, std::uint16_t type) {
  DumpRequest request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = type;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.rtgen_family = AF_UNSPEC;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  const auto* to = reinterpret_cast<const sockaddr*>(&kernel);
  return ::sendto(fd, &request, sizeof request, 0, to, sizeof kernel) == sizeof request ? 0 : errno;
}

// Hands each message of one datagram to each. -1 while the dump goes on, else its end: 0 or
// an errno.
int TakeMessages(const char* data, std::size_t length, const std::function<void(const nlmsghdr&)>& each) {
  for (auto* m = reinterpret_cast<const nlmsghdr*>(data); NLMSG_OK(m, length); m = NLMSG_NEXT(m, length)) {
    if (m->nlmsg_type == NLMSG_DONE) return 0;
    if (m->nlmsg_type == NLMSG_ERROR) {
      const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(m));
      // The kernel sends the errno negated: -19 is returned as 19. Zero is a plain acknowledgement
      // and ends the dump as a success.
      return error->error == 0 ? 0 : -error->error;
    }
    each(*m);
  }
  return -1;
}

}  // namespace

int DumpNetlink(std::uint16_t type, const std::function<void(const nlmsghdr& message)>& each) {
  plat::UniqueFd fd;
  if (int error = OpenQuerySocket(&fd)) return error;
  if (int error = SendRequest(fd.Get(), type)) return error;
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = ::recv(fd.Get(), buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    // A read of zero bytes sets no errno, so it needs an error of its own; returning 0 would pass
    // for a complete dump.
    if (got <= 0) return got < 0 ? errno : EPROTO;
    const int end = TakeMessages(buffer.data(), static_cast<std::size_t>(got), each);
    if (end >= 0) return end;
  }
}
