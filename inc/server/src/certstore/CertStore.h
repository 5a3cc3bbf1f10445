#pragma once

#include <string>
#include <vector>

#include "plat/Registry.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/certstore/GetSecretKeyRet.h"

class ICertTransport;

// The certificate refresh of the encrypted log-in: asks the account server for its current
// certificate chain ("/fernix/getCert.do"), and, only when the reply succeeds and the chain
// verifies against the shipped trust anchor for the account server's name (CertHost), makes
// it the content of the certificate folder (CertFolder) in one atomic exchange and stores its
// start of validity under HKEY_CURRENT_USER "SOFTWARE\Veltrane", "CertNotBefore". A refresh
// that fails in any way leaves the working certificates and the stored time as they were;
// the trust anchor is never written.
//
// All members are static and may run on any thread (replies of the asynchronous form are
// stored on an HTTP engine thread). Writes of the folder are serialised; no lock is held
// while a request is under way.
class CCertStore {
 public:
  CCertStore() = delete;

  static constexpr int kNoRoot = -50;        // the reply has no element "root"
  static constexpr int kNotStored = -51;     // "return" 0, but no chain could be stored
  static constexpr std::size_t kMaxCertFiles = 16;
  static constexpr std::size_t kMaxNotBefore = 63;
  static constexpr wchar_t kRegKey[] = L"SOFTWARE\\Veltrane";
  static constexpr wchar_t kRegNotBefore[] = L"CertNotBefore";

  // GET loginUrl + "/fernix/getCert.do". With a callback: sent asynchronously, the
  // dispatcher parses the reply and calls the callback with userData in the record; the
  // result is 0 (taken) or -1 (refused). Without: the transport status when it is not 0,
  // else ParseSecretKey of the reply into ret.
  static int getSecretKey(const std::wstring& loginUrl, tagGetSecretKeyRet& ret,
                          RequestCallback<tagGetSecretKeyRet> callback, void* userData);

  // Reads the reply into ret and stores the chain. Result: kNoRoot; the number in "return"
  // when it is not 0 (nothing is stored); kNotStored when a "return" of 0 brings no
  // certificate, more than kMaxCertFiles, a chain that does not verify, a "notBefore" that
  // is longer than kMaxNotBefore or not printable ASCII, or files that cannot be written;
  // else 0. An empty "notBefore" leaves the stored time as it is.
  static int ParseSecretKey(const std::wstring& reply, tagGetSecretKeyRet& ret);

  // Sets a string value, creating the key; true when it was set.
  static bool SetRegValue(plat::HKEY root, std::wstring subKey, std::wstring name, std::wstring value);

  // Appends the certificate blocks of pem to ret.vecCert: each runs to the end of the next
  // "-----END CERTIFICATE-----" while the text left still holds both markers; white space
  // before a block after the first is skipped, text behind the last block ignored. True
  // when a block was found.
  static bool analyzeSecretKey(std::wstring pem, tagGetSecretKeyRet& ret);

  // Verifies the certificates (the server's first) and makes them the folder's content;
  // false, changing nothing, when the list is empty or too long, the chain does not verify
  // (or the certificate library is missing) or a file cannot be written.
  static bool WriteSecretKey(const std::vector<std::wstring>& certs);

  // The transport of later requests; null restores the HTTP facade. For tests.
  static void SetTransport(ICertTransport* transport);
};
