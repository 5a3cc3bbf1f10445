/*
 * Sends one POST on a reused curl handle and sorts the outcome into success, failure or an answer
 * that is too large. Post resets the handle, sets its options again, lets ApplyProxy choose the
 * route and then performs the transfer. Meanwhile Collect gathers the answer and Progress asks
 * whether to give up. Both callbacks work on pointers to objects of the running call, which is why
 * the options are renewed each time and why one handle serves one thread at a time.
 */
#include "Push/BoshClient/CCUrl.h"

#include <curl/curl.h>

#include "plat/Text.h"

namespace OSLib {

namespace {

constexpr char kContentType[] = "Content-Type:text/xml;charset=utf-8";
constexpr long kHttpOk = 200;

// The answer as it arrives; a block that would take it over the cap ends the transfer.
struct Answer {
  std::string& text;
  bool tooLarge = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto& answer = *static_cast<Answer*>(target);
  const std::size_t bytes = size * count;
  // Written as a subtraction so that no sum can overflow; the text never exceeds the cap, so the
  // difference cannot wrap. With 1048000 of 1048576 bytes held, a block of 576 fits and one of 577
  // does not.
  if (bytes > CCUrl::kMaxAnswerBytes - answer.text.size()) {
    answer.tooLarge = true;
    // Taking fewer bytes than offered makes curl end the transfer with a write error.
    return 0;
  }
  answer.text.append(data, bytes);
  return bytes;
}

int Progress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes curl abort; an empty function counts as not cancelled.
  const auto& check = *static_cast<const CCUrl::Cancelled*>(cancelled);
  return check && check() ? 1 : 0;
}

// A proxy host or port as curl takes it: nothing that could change what the option says.
bool PlainProxyText(const std::wstring& text) {
  for (wchar_t c : text) {
    // Colons and brackets are needed for IPv6 hosts. "/" and "@" are left out, since they could
    // bring a scheme or credentials into the option.
    const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'.' ||
                    c == L'-' || c == L'_' || c == L'[' || c == L']' || c == L':';
    if (!ok) return false;
  }
  return !text.empty();
}

}  // namespace

CCUrl::CCUrl(SystemProxy systemProxy) : m_systemProxy(std::move(systemProxy)) {
  m_global = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  if (m_global) m_curl = curl_easy_init();
}

CCUrl::~CCUrl() {
  // The easy handle has to go before the global state it depends on.
  if (m_curl != nullptr) curl_easy_cleanup(static_cast<CURL*>(m_curl));
  if (m_global) curl_global_cleanup();
}

int CCUrl::Post(const std::string& url, const std::string& body, std::string& response, const Cancelled& cancelled) {
  response.clear();
  CURL* curl = static_cast<CURL*>(m_curl);
  if (curl == nullptr) return -1;
  curl_slist* headers = curl_slist_append(nullptr, kContentType);
  // Drops all options of the previous call, including pointers to its body and callbacks, but
  // keeps open connections for reuse by the next poll.
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // curl does not copy this data, so body must live until the transfer ends. The explicit size
  // below lets it contain NUL bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
  Answer answer{response};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  // Stops an answer whose announced length is over the cap; Collect catches those that announce
  // none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
  // Keeps curl from using signals for time-outs, which would not suit a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Without this curl would not call Progress, and a long poll could not be cancelled.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!m_caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.c_str());
  long status = 0;
  // A proxy that cannot be used fails the request; it is not sent directly instead.
  const CURLcode performed = ApplyProxy() ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
  const bool sent = performed == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK;
  // Detached before the list is freed, so the handle keeps no dangling pointer between calls.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  if (answer.tooLarge || performed == CURLE_FILESIZE_EXCEEDED) {
    response.clear();
    response.shrink_to_fit();
    return kAnswerTooLarge;
  }
  return sent && status == kHttpOk ? 0 : -1;
}

// The proxy of the description; false when it names one that cannot be used as given.
bool CCUrl::ApplyProxy() {
  CURL* curl = static_cast<CURL*>(m_curl);
  std::wstring host = m_proxy.strProxy;
  std::wstring port = m_proxy.strPort;
  long type = CURLPROXY_HTTP;
  switch (m_proxy.nType) {
    case 1:
      break;
    case 2:
      type = CURLPROXY_SOCKS5;
      break;
    case 3:
      // A system proxy lacking its host or port counts as none, and the connection is then direct.
      if (!m_systemProxy || !m_systemProxy(host, port) || host.empty() || port.empty()) host.clear();
      break;
    default:
      host.clear();
  }
  if (host.empty()) return curl_easy_setopt(curl, CURLOPT_PROXY, "") == CURLE_OK;
  if (!PlainProxyText(host) || !PlainProxyText(port)) return false;
  // Host "proxy" and port "8080" become "proxy:8080". curl copies string options, so the temporary
  // may end with the statement.
  curl_easy_setopt(curl, CURLOPT_PROXY, plat::ToUtf8(host + L":" + port).c_str());
  curl_easy_setopt(curl, CURLOPT_PROXYTYPE, type);
  // User and password belong to a description entered for types 1 and 2; they are not offered to
  // the system's proxy.
  if (m_proxy.nType != 3 && !m_proxy.strUser.empty())
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, plat::ToUtf8(m_proxy.strUser).c_str());
  if (m_proxy.nType != 3 && !m_proxy.strPassword.empty())
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, plat::ToUtf8(m_proxy.strPassword).c_str());
  return true;
}

}  // namespace OSLib
