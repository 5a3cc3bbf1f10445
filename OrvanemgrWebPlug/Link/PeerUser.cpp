/*
 * Decides whether the other end of a loopback TCP connection belongs to our user, by looking up
 * the owner of the peer's socket in the kernel. PeerIsSameUser reads both ends of its own socket,
 * swaps them and passes them to SocketOwner, which asks the netlink socket diagnostics first and
 * searches the /proc table if that gives nothing. An owner that cannot be found counts as another
 * user.
 */
#include "Link/PeerUser.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/UniqueFd.h"

namespace peeruser {

namespace {

// The header and the body go out as one message, so they must lie next to each other in this
// order.
struct DiagRequest {
  nlmsghdr header;
  inet_diag_req_v2 body;
};

std::optional<uid_t> AskSockDiag(in_addr_t local, in_port_t localPort, in_addr_t remote, in_port_t remotePort) {
  const plat::UniqueFd fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!fd.Valid()) return std::nullopt;
  DiagRequest request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  // Without the dump flag this asks for the one socket with exactly these ends; the cookie values
  // below say that no cookie is to be compared.
  request.header.nlmsg_flags = NLM_F_REQUEST;
  request.body.sdiag_family = AF_INET;
  request.body.sdiag_protocol = IPPROTO_TCP;
  request.body.idiag_states = ~0u;
  request.body.id.idiag_sport = htons(localPort);
  request.body.id.idiag_dport = htons(remotePort);
  request.body.id.idiag_src[0] = htonl(local);
  request.body.id.idiag_dst[0] = htonl(remote);
  request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(fd.Get(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
    return std::nullopt;
  alignas(nlmsghdr) char reply[8192];
  const ssize_t n = ::recv(fd.Get(), reply, sizeof reply, 0);
  if (n <= 0) return std::nullopt;
  auto* header = reinterpret_cast<nlmsghdr*>(reply);
  int left = static_cast<int>(n);
  for (; NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY) return std::nullopt;  // an error or the end
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) return std::nullopt;
    const auto* msg = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    // The ports of the answer are compared with those asked for, so that a uid is taken only from
    // the socket meant.
    if (ntohs(msg->id.idiag_sport) == localPort && ntohs(msg->id.idiag_dport) == remotePort) return msg->idiag_uid;
  }
  return std::nullopt;
}

// "0100007F:3130" is 127.0.0.1 port 12592, the address in the kernel's byte order.
bool ParseEndpoint(const std::string& text, in_addr_t* address, in_port_t* port) {
  const std::size_t colon = text.find(':');
  // Eight hex digits, the colon and four hex digits make 13 characters; other lengths are
  // rejected. Text that does not start with a hex number makes stoul throw, which the caller
  // catches.
  if (colon != 8 || text.size() != 13) return false;
  const unsigned long raw = std::stoul(text.substr(0, colon), nullptr, 16);
  *address = ntohl(static_cast<in_addr_t>(raw));
  *port = static_cast<in_port_t>(std::stoul(text.substr(colon + 1), nullptr, 16));
  return true;
}

std::optional<uid_t> ReadProcNetTcp(in_addr_t local, in_port_t localPort, in_addr_t remote, in_port_t remotePort) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, localText, remoteText, state, queues, timer, retransmits;
    uid_t uid = 0;
    if (!(fields >> slot >> localText >> remoteText >> state >> queues >> timer >> retransmits >> uid)) continue;
    in_addr_t a = 0, b = 0;
    in_port_t pa = 0, pb = 0;
    try {
      if (!ParseEndpoint(localText, &a, &pa) || !ParseEndpoint(remoteText, &b, &pb)) continue;
    } catch (...) {
      continue;
    }
    // All four values must match, as the table also lists the connection's other socket with the
    // ends swapped.
    if (a == local && pa == localPort && b == remote && pb == remotePort) return uid;
  }
  return std::nullopt;
}

bool Endpoint(int fd, bool peer, in_addr_t* address, in_port_t* port) {
  sockaddr_in addr{};
  socklen_t size = sizeof addr;
  const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &size)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  if (rc != 0 || addr.sin_family != AF_INET) return false;
  *address = ntohl(addr.sin_addr.s_addr);
  *port = ntohs(addr.sin_port);
  return true;
}

}  // namespace

std::optional<uid_t> SocketOwner(in_addr_t local, in_port_t localPort, in_addr_t remote, in_port_t remotePort) {
  if (auto uid = AskSockDiag(local, localPort, remote, remotePort)) return uid;
  return ReadProcNetTcp(local, localPort, remote, remotePort);
}

// For a server socket on port 12560 whose client has port 40000, the lookup is for local port
// 40000 and remote port 12560.
bool PeerIsSameUser(int fd) {
  in_addr_t ours = 0, theirs = 0;
  in_port_t ourPort = 0, theirPort = 0;
  if (!Endpoint(fd, false, &ours, &ourPort) || !Endpoint(fd, true, &theirs, &theirPort)) return false;
  // The peer's socket has the two ends the other way round.
  const std::optional<uid_t> owner = SocketOwner(theirs, theirPort, ours, ourPort);
  return owner && *owner == ::geteuid();
}

}  // namespace peeruser
