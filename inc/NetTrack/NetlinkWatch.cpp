/*
 * Reduces the kernel's link, address and route tables to two facts: whether a usable address
 * exists and how many default routes lead out. Query makes three dumps in turn, and the interfaces
 * accepted by the first one filter the addresses and routes of the other two, so the links must be
 * read first. The watch's own socket receives change notices only; the dumps run on separate
 * sockets, which keeps notices and replies apart.
 */
#include "NetTrack/NetlinkWatch.h"

#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <set>

#include "NetTrack/NetlinkDump.h"

namespace {

using Links = std::set<int>;  // indexes of the usable interfaces

bool Usable(const ifinfomsg& link) {
  const unsigned wanted = IFF_UP | IFF_RUNNING;
  return (link.ifi_flags & wanted) == wanted && (link.ifi_flags & IFF_LOOPBACK) == 0;
}

int ReadLinks(Links* links) {
  return DumpNetlink(RTM_GETLINK, [links](const nlmsghdr& m) {
    const auto* link = static_cast<const ifinfomsg*>(NLMSG_DATA(&m));
    if (m.nlmsg_type == RTM_NEWLINK && Usable(*link)) links->insert(link->ifi_index);
  });
}

// The address's flags: the 32-bit attribute when the kernel sends one, else the header's.
unsigned AddressFlags(const nlmsghdr& m) {
  const auto* address = static_cast<const ifaddrmsg*>(NLMSG_DATA(&m));
  int length = static_cast<int>(IFA_PAYLOAD(&m));
  for (const rtattr* a = IFA_RTA(address); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
    // The header's flags field has 8 bits, so flags above 0xFF appear in this attribute alone.
    if (a->rta_type == IFA_FLAGS) return *static_cast<const unsigned*>(RTA_DATA(a));
  }
  return address->ifa_flags;
}

bool CountsAsAddress(const nlmsghdr& m, const Links& links) {
  const auto* address = static_cast<const ifaddrmsg*>(NLMSG_DATA(&m));
  // Tentative means that duplicate address detection is still running, failed that it found the
  // address in use elsewhere.
  const unsigned unusable = IFA_F_TENTATIVE | IFA_F_DADFAILED;
  return m.nlmsg_type == RTM_NEWADDR && address->ifa_scope == RT_SCOPE_UNIVERSE &&
         links.count(static_cast<int>(address->ifa_index)) > 0 && (AddressFlags(m) & unusable) == 0;
}

int ReadAddresses(const Links& links, bool* found) {
  return DumpNetlink(RTM_GETADDR, [&](const nlmsghdr& m) { *found = *found || CountsAsAddress(m, links); });
}

// The table and the output interface of a route.
void RouteAttributes(const nlmsghdr& m, unsigned* table, int* interfaceIndex) {
  const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&m));
  *table = route->rtm_table;
  int length = static_cast<int>(RTM_PAYLOAD(&m));
  for (const rtattr* a = RTM_RTA(route); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
    // The header has 8 bits for the table number; a table such as 1000 is given in full by this
    // attribute, which therefore overrides the header's value.
    if (a->rta_type == RTA_TABLE) *table = *static_cast<const unsigned*>(RTA_DATA(a));
    if (a->rta_type == RTA_OIF) *interfaceIndex = *static_cast<const int*>(RTA_DATA(a));
  }
}

bool CountsAsRoute(const nlmsghdr& m, const Links& links) {
  const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&m));
  // A destination prefix of length 0 marks a default route. The unicast test leaves out default
  // routes that only reject or discard traffic.
  if (m.nlmsg_type != RTM_NEWROUTE || route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST) return false;
  unsigned table = 0;
  // Stays 0 when the route names no output interface; interface indexes start at 1, so such a
  // route is not counted.
  int interfaceIndex = 0;
  RouteAttributes(m, &table, &interfaceIndex);
  return table == RT_TABLE_MAIN && links.count(interfaceIndex) > 0;
}

int ReadRoutes(const Links& links, int* count) {
  return DumpNetlink(RTM_GETROUTE, [&](const nlmsghdr& m) { *count += CountsAsRoute(m, links) ? 1 : 0; });
}

}  // namespace

std::unique_ptr<NetlinkWatch> NetlinkWatch::Open() {
  plat::UniqueFd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (!fd.Valid()) return nullptr;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return nullptr;
  // Release hands the descriptor to the new object, so that it has one owner and is closed once.
  return std::unique_ptr<NetlinkWatch>(new NetlinkWatch(fd.Release()));
}

// A notice is a reason to read the state again, whatever it says. A full receive queue
// (ENOBUFS) lost notices, which is a reason too.
bool NetlinkWatch::TakeChanges() {
  bool changed = false;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::recv(fd_.Get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    // The socket does not block, so an empty queue ends the loop with EAGAIN. Messages cut off at
    // the buffer's size do no harm, since their content is not used.
    if (got <= 0 && !(got < 0 && errno == ENOBUFS)) return changed;
    changed = true;
  }
}

int NetlinkWatch::Query(NetAddressState* state) {
  Links links;
  // Filled here and copied out after the third dump, so a failed Query leaves the caller's state
  // as it was.
  NetAddressState read;
  if (int error = ReadLinks(&links)) return error;
  if (int error = ReadAddresses(links, &read.hasAddress)) return error;
  if (int error = ReadRoutes(links, &read.usableRoutes)) return error;
  *state = read;
  return 0;
}
