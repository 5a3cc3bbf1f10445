/*
 * Forwards process-wide settings to the objects that keep them: the log hook, the running engine,
 * the credential policy and the shared CA file and cookie jar. Wide strings become UTF-8 on the
 * way. Transfers read the CA file while they are prepared, so a change does not reach those
 * already running.
 */
#include "plat/http/HttpConfig.h"

#include <unistd.h>

#include <ctime>
#include <utility>

#include "ClientCookie.h"
#include "CredentialPolicy.h"
#include "HttpLog.h"
#include "SharedState.h"
#include "TransferEngine.h"
#include "plat/Clock.h"
#include "plat/Text.h"

namespace plat::http {

HttpConfig* HttpConfig::shareInstance() {
  static HttpConfig* instance = new HttpConfig;
  return instance;
}

// Touching the shared state here sets curl up before the first setting is made.
HttpConfig::HttpConfig() { SharedState::Get(); }

int HttpConfig::changeLogDir(const std::wstring&) { return 0; }

void HttpConfig::SetLogCallBack(LogCallBack callback) { HttpLog::SetCallBack(callback); }

// With no engine there is nothing to stop, which counts as success.
bool HttpConfig::SetAllInstanceStop() {
  std::shared_ptr<TransferEngine> engine = TransferEngine::Current();
  return engine == nullptr || engine->StopAll();
}

bool HttpConfig::StopEngine() {
  std::shared_ptr<TransferEngine> engine = TransferEngine::Current();
  return engine == nullptr || engine->Shutdown();
}

// An empty path is accepted and goes back to curl's own CA default. A file that cannot be read is
// refused and the former one stays.
int HttpConfig::setCAFile(const std::wstring& path) {
  const std::string file = ToUtf8(path);
  if (!file.empty() && ::access(file.c_str(), R_OK) != 0) return HTTP_FAIL_PARAMETER;
  SharedState::Get().SetCaFile(file);
  return 0;
}

void HttpConfig::setCredentialFields(std::vector<std::string> fields) { CredentialPolicy::SetFields(std::move(fields)); }

void HttpConfig::setRedirectCheck(RedirectCheck trusted) { CredentialPolicy::SetCheck(trusted); }

// When no such cookie is found the result is -1 and value is left as it was.
int HttpConfig::getCookieValue(const std::wstring& host, const std::wstring& name, std::wstring& value) {
  std::string found;
  if (!SharedState::Get().Cookies().Find(ToUtf8(host), ToUtf8(name), found)) return -1;
  value = FromUtf8(found);
  return 0;
}

int HttpConfig::setCookie(const std::wstring& url, const std::wstring& name, const std::wstring& data) {
  ClientCookie cookie;
  if (const int code = cookie.Parse(url, name, data, ProcessClock().UnixTime())) return code;
  return SharedState::Get().Cookies().Add(cookie.JarLine()) ? 0 : HTTP_FAIL_INTERNAL;
}

int HttpConfig::shareCookies(void* curlEasy) {
  return SharedState::Get().Cookies().Attach(static_cast<CURL*>(curlEasy)) ? 0 : HTTP_FAIL_SET_OPTION;
}

}  // namespace plat::http
