#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "PlugInContract/ProxyInfo.h"

namespace OSLib {

// One HTTP POST at a time over a libcurl easy handle, with the client's proxy: type 0 none
// (nor the environment's), 1 HTTP, 2 SOCKS5, 3 the system's (when one is set). TLS peers
// and host names are verified, against the CA file given besides curl's own store when one
// is given. Used by one thread at a time.
class CCUrl {
 public:
  // Looks up the system proxy for type 3: host and port, false when none is set.
  using SystemProxy = std::function<bool(std::wstring& host, std::wstring& port)>;
  // True once the transfer under way should be abandoned (asked about once a second at
  // least).
  using Cancelled = std::function<bool()>;

  static constexpr long kTimeoutSeconds = 1000;
  // The largest answer taken, as the stream path's largest stanza.
  static constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;
  static constexpr int kAnswerTooLarge = -2;

  explicit CCUrl(SystemProxy systemProxy);
  virtual ~CCUrl();
  CCUrl(const CCUrl&) = delete;
  CCUrl& operator=(const CCUrl&) = delete;

  void SetProxy(const ProxyInfo& proxy) { m_proxy = proxy; }
  void SetCaFile(const std::string& file) { m_caFile = file; }

  // Posts body to url with the header "Content-Type:text/xml;charset=utf-8" and collects the
  // answer's body in response. 0 when the transfer completed with HTTP status 200; -1 for
  // a failed or cancelled transfer, a time-out of kTimeoutSeconds, or another status;
  // kAnswerTooLarge, the transfer cut off, for an answer of more than kMaxAnswerBytes (no
  // more than those are ever held).
  int Post(const std::string& url, const std::string& body, std::string& response, const Cancelled& cancelled);

 private:
  bool ApplyProxy();

  void* m_curl = nullptr;  // the easy handle; null when libcurl could not be set up
  bool m_global = false;   // curl_global_init succeeded
  ProxyInfo m_proxy;
  std::string m_caFile;
  SystemProxy m_systemProxy;
};

}  // namespace OSLib
