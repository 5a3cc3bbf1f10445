/*
 * Turns the comma-separated server lists of the log-in record into endpoints or addresses to try
 * in order. Both lists are split and freed of their schemes by Entries; after that the stream list
 * is parsed into host and port, while the long-poll list keeps its text and gets a scheme by the
 * transport.
 */
#include "Push/PushWire/PushServerList.h"

#include <charconv>

#include "Untils/StrList.h"
#include "plat/Text.h"

namespace {

std::string WithoutScheme(const std::string& entry) {
  const std::size_t mark = entry.find("://");
  return mark == std::string::npos ? entry : entry.substr(mark + 3);
}

std::vector<std::string> Entries(const std::wstring& list) {
  tagStrList split;
  Untils::SplitList(plat::ToUtf8(list), split);
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < split.count; ++i) entries.push_back(WithoutScheme(split.items[i]));
  return entries;
}

bool PortNumber(const std::string& text, int& port) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits, so "80x" fails, and port is left alone on failure.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return false;
  port = value;
  return true;
}

bool UsableInAddress(const std::string& entry) {
  for (unsigned char c : entry) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
  }
  return true;
}

}  // namespace

std::vector<PushEndpoint> XmppServers(const std::wstring& list, const std::string& defaultHost) {
  std::vector<PushEndpoint> servers;
  PushEndpoint previous{defaultHost, kDefaultPushPort};
  for (std::string entry : Entries(list)) {
    entry = entry.substr(0, entry.find('/'));
    const std::size_t colon = entry.rfind(':');
    PushEndpoint endpoint = previous;
    if (colon != std::string::npos && colon != 0) {
      endpoint.host = entry.substr(0, colon);
      if (!PortNumber(entry.substr(colon + 1), endpoint.port)) continue;
    }
    servers.push_back(endpoint);
    previous = endpoint;
  }
  return servers;
}

std::vector<std::string> BoshServers(const std::wstring& list, bool plain) {
  std::vector<std::string> servers;
  for (const std::string& entry : Entries(list)) {
    if (entry.empty() || !UsableInAddress(entry)) continue;
    servers.push_back((plain ? "http://" : "https://") + entry);
  }
  return servers;
}
