#pragma once

#include <string>
#include <vector>

// The push servers of the log-in record: "xmppaddr" for the stream client, "boshurl" for the
// long-poll client, each a comma-separated list read up to its 200th entry. An entry is a
// host, a colon and a port (the port follows the last colon). A leading "scheme://" (the
// configuration stores the addresses so) is dropped: the transport follows the settings,
// TLS unless plain transport is allowed.

struct PushEndpoint {
  std::string host;
  int port = 0;
};

// The port an entry before the first stands for when it has none.
inline constexpr int kDefaultPushPort = 2699;

// The stream servers in order. An entry without a colon, or with the colon first, stands
// for the entry before it (the first such for defaultHost and kDefaultPushPort); a port
// that is not a number from 1 to 65535 leaves its entry out.
std::vector<PushEndpoint> XmppServers(const std::wstring& list, const std::string& defaultHost);

// The long-poll addresses in order: "https://" (or, when plain is set, "http://") and the
// entry without its scheme. Empty entries and entries with a character that has no place
// in an address are left out.
std::vector<std::string> BoshServers(const std::wstring& list, bool plain);
