/*
 * Checks what the caller passes in, then hands requests to the shared engine together with a copy
 * of this client's proxy. A proxy change therefore affects later requests, not those already sent.
 */
#include "plat/http/HttpClient.h"

#include <algorithm>
#include <mutex>

#include "HttpLog.h"
#include "ProxySetting.h"
#include "Transfer.h"
#include "TransferEngine.h"
#include "plat/Text.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

struct HttpClient::Proxy {
  std::mutex lock;
  ProxySetting setting;
};

namespace {

bool IsProxyAddress(const std::string& address) {
  return std::all_of(address.begin(), address.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::string_view(".-_:[]").find(c) != std::string_view::npos;
  });
}

}  // namespace

HttpClient::HttpClient() : engine_(TransferEngine::Acquire()), proxy_(std::make_unique<Proxy>()) {}

HttpClient::~HttpClient() = default;

std::int64_t HttpClient::sendRequest(HttpRequest* request) {
  if (!Transfer::Acceptable(request)) {
    HTTP_LOG(HTTP_LOG_ERROR, "request refused: none, without a callback handle, or sent before");
    return 0;
  }
  ProxySetting proxy;
  {
    // Copied under the lock and sent outside it: a synchronous Send runs the callback, which may
    // call setDefaultProxy.
    std::lock_guard lock(proxy_->lock);
    proxy = proxy_->setting;
  }
  return engine_->Send(request, proxy);
}

bool HttpClient::cancelRequestWithID(std::int64_t id) { return engine_->Cancel(id); }

int HttpClient::setDefaultProxy(const std::wstring& address, const std::wstring& user, const std::wstring& password,
                                unsigned type) {
  ProxySetting setting{ToUtf8(address), ToUtf8(user), ToUtf8(password), type};
  // A refused setting leaves the former one in force.
  if (type > HTTP_PROXY_SOCKS || !IsProxyAddress(setting.address)) return HTTP_FAIL_PARAMETER;
  if (type == HTTP_PROXY_NONE) setting = ProxySetting{};
  std::lock_guard lock(proxy_->lock);
  proxy_->setting = std::move(setting);
  return 0;
}

}  // namespace plat::http
