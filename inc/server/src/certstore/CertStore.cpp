/*
 * Fetches the account server's certificate chain and installs it. getSecretKey sends the request;
 * the reply reaches ParseSecretKey directly or, in the asynchronous form, through the dispatcher
 * row registered at start-up. ParseSecretKey reads the XML, splits the PEM text into certificates
 * and passes on just the ones it added. StoreChain then checks the start time, has the folder
 * replaced if the chain verifies, and writes the time to the registry last.
 */
#include "server/src/certstore/CertStore.h"

#include <atomic>
#include <cwchar>

#include "Sigvault/SigvaultApi.h"
#include "plat/XmlCursor.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/certstore/CertHost.h"
#include "server/src/certstore/CertTransport.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/log/Log.h"
#include "server/src/sigvault/SigvaultLoader.h"
#include "text/CodePage.h"

namespace {

constexpr wchar_t kBegin[] = L"-----BEGIN CERTIFICATE-----";
constexpr wchar_t kEnd[] = L"-----END CERTIFICATE-----";
constexpr wchar_t kWhiteSpace[] = L" \t\r\n\f\v";

std::atomic<ICertTransport*> g_transport{nullptr};

// Replies of the asynchronous form reach ParseSecretKey through the dispatcher.
const bool kRows = CDispatchTable::AddRows({
    {EN_CALLBACK_SECRETKEY, RecordRow<RowForm{.userData = UserData::Record}>(&CCertStore::ParseSecretKey)},
});

ICertTransport& Transport() {
  // Read once into a local, so a concurrent SetTransport(nullptr) cannot slip in between the test
  // and the use.
  ICertTransport* transport = g_transport;
  return transport != nullptr ? *transport : HttpCertTransport();
}

std::wstring ChildText(plat::XmlCursor& xml, const wchar_t* name) {
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}

bool ReadReply(const std::wstring& reply, tagGetSecretKeyRet& ret) {
  plat::XmlCursor xml;
  // Fails before ret is touched; a missing child, by contrast, just reads as empty text.
  if (!xml.SetDoc(reply) || !xml.FindElem(L"root")) return false;
  ret.strReturn = ChildText(xml, L"return");
  ret.strDesc = ChildText(xml, L"desc");
  ret.strNotBefore = ChildText(xml, L"notBefore");
  ret.strContent = ChildText(xml, L"content");
  return true;
}

// The time becomes a header value of every log-in: short, printable, one line.
bool UsableNotBefore(const std::wstring& text) {
  if (text.size() > CCertStore::kMaxNotBefore) return false;
  for (wchar_t c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The certificate library's verdict on a chain, for the configured account server name.
bool ChainHolds(const std::string& main, const std::vector<std::string>& others) {
  CSigvaultLoader loader;
  auto verify = reinterpret_cast<PFN_Verify>(loader.GetProc("Verify"));
  if (verify == nullptr) {
    QS_LOG(LOG_ERROR, "CCertStore::WriteSecretKey", L"certificate library or Verify missing");
    return false;
  }
  std::string list;
  // Each path is closed by a zero character: "a" and "b" become a, 0, b, 0. The count is passed
  // separately.
  for (const std::string& path : others) list.append(path).push_back('\0');
  return verify(main.c_str(), static_cast<int>(others.size()), list.c_str(), CertHost::Get().c_str()) == 1;
}

int StoreChain(tagGetSecretKeyRet& ret, std::size_t firstNew) {
  // Checked before anything is written, so an unusable time leaves the folder alone.
  if (!UsableNotBefore(ret.strNotBefore)) {
    QS_LOG(LOG_INFO, "CCertStore::ParseSecretKey", L"unusable notBefore, certificates kept");
    return CCertStore::kNotStored;
  }
  std::vector<std::wstring> certs(ret.vecCert.begin() + static_cast<std::ptrdiff_t>(firstNew), ret.vecCert.end());
  if (!CCertStore::WriteSecretKey(certs)) {
    QS_LOG(LOG_INFO, "CCertStore::ParseSecretKey", L"write secretkey error");
    return CCertStore::kNotStored;
  }
  // The certificates are already in place by now, so a failed registry write is logged but the
  // result stays 0.
  if (!ret.strNotBefore.empty() &&
      !CCertStore::SetRegValue(plat::HKEY_CURRENT_USER, CCertStore::kRegKey, CCertStore::kRegNotBefore, ret.strNotBefore)) {
    QS_LOG(LOG_INFO, "CCertStore::ParseSecretKey", L"写notBefore值到注册表失败!");
  }
  return 0;
}

}  // namespace

int CCertStore::getSecretKey(const std::wstring& loginUrl, tagGetSecretKeyRet& ret,
                             RequestCallback<tagGetSecretKeyRet> callback, void* userData) {
  const std::wstring url = loginUrl + L"/fernix/getCert.do";
  // ret is not filled in this form; the parsed record goes to the callback.
  if (callback != nullptr) return Transport().GetAsync(url, reinterpret_cast<void*>(callback), userData);
  std::wstring reply;
  const int status = Transport().Get(url, &reply);
  if (status != 0) {
    QS_LOG(LOG_ERROR, "CCertStore::getSecretKey", L"获取证书失败");
    return status;
  }
  return ParseSecretKey(reply, ret);
}

int CCertStore::ParseSecretKey(const std::wstring& reply, tagGetSecretKeyRet& ret) {
  if (!ReadReply(reply, ret)) {
    QS_LOG(LOG_INFO, "CCertStore::ParseSecretKey", L"获取证书解析失败![%s]", reply.c_str());
    return kNoRoot;
  }
  // Text that does not start with a number converts to 0, so an empty "return" goes on to the
  // certificates.
  const int result = static_cast<int>(std::wcstol(ret.strReturn.c_str(), nullptr, 10));
  if (result != 0) return result;
  // vecCert may hold certificates from before: with 2 in it and 3 in the reply, elements 2 to 4
  // are the ones stored.
  const std::size_t firstNew = ret.vecCert.size();
  analyzeSecretKey(ret.strContent, ret);
  if (ret.vecCert.size() == firstNew) return kNotStored;
  return StoreChain(ret, firstNew);
}

bool CCertStore::SetRegValue(plat::HKEY root, std::wstring subKey, std::wstring name, std::wstring value) {
  return plat::Registry::SetString(root, subKey, name, value) == plat::ERROR_SUCCESS;
}

bool CCertStore::analyzeSecretKey(std::wstring pem, tagGetSecretKeyRet& ret) {
  bool found = false;
  // Each pass removes at least one end marker from pem, so the loop ends.
  for (std::size_t end; pem.find(kBegin) != std::wstring::npos && (end = pem.find(kEnd)) != std::wstring::npos;) {
    end += std::wcslen(kEnd);
    ret.vecCert.push_back(pem.substr(0, end));
    found = true;
    // Moves the next block to position 0, where the next substr begins.
    const std::size_t next = pem.find_first_not_of(kWhiteSpace, end);
    pem.erase(0, next == std::wstring::npos ? pem.size() : next);
  }
  return found;
}

bool CCertStore::WriteSecretKey(const std::vector<std::wstring>& certs) {
  if (certs.empty() || certs.size() > kMaxCertFiles) return false;
  std::vector<std::string> pems;
  for (const std::wstring& cert : certs) pems.push_back(WideToAnsi(cert));
  // ChainHolds is handed over as the check that lets the folder refuse the chain. A refusal and a
  // file error are logged apart, but both give false.
  switch (CertFolder::Replace(pems, ChainHolds)) {
    case CertFolder::Outcome::Replaced:
      return true;
    case CertFolder::Outcome::Refused:
      QS_LOG(LOG_INFO, "CCertStore::WriteSecretKey", L"the certificate chain does not verify; certificates kept");
      return false;
    case CertFolder::Outcome::Failed:
      break;
  }
  QS_LOG(LOG_ERROR, "CCertStore::WriteSecretKey", L"写证书文件错误");
  return false;
}

// The pointer is not owned: a transport set here has to outlive its use by requests.
void CCertStore::SetTransport(ICertTransport* transport) { g_transport = transport; }
