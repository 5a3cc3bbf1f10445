/*
 * Supplies the network tracker with two ways to tell that the network works: a state the engine
 * has noted, and a page fetched on the spot.
 */
#include "http/httpx/HttpNetProbe.h"

#include <string>
#include <utility>

#include "NetTrack/NetProbe.h"
#include "http/curl/CurlNetRequest.h"
#include "http/httpx/HttpX.h"

namespace {

bool EngineSawNetwork() {
  const bool saw = CCurlNetRequest::GetNetState() != 0;
  // Cleared after reading, so a later question needs the engine to set it anew.
  CCurlNetRequest::ResetNetState(0);
  return saw;
}

// A failed fetch leaves the text empty, which never proves reachability.
bool FetchPage(const std::wstring& url, std::wstring* reply) {
  const tagConnectUrlReturnParam param{url, L"", L"Content-Type: text/xml\r\n", L"GET"};
  tagConnectUrlReturnRet ret;
  // The null callback makes the fetch synchronous, so ret is filled on return.
  CHttpX::ConnectUrlReturn(param, ret, nullptr);
  *reply = std::move(ret.strReply);
  return !reply->empty();
}

}  // namespace

void InstallHttpNetProbe() {
  NetProbe steps;
  steps.engineSawNetwork = &EngineSawNetwork;
  steps.fetchPage = &FetchPage;
  InstallNetProbe(std::move(steps));
}
