#pragma once

#include <string>
#include <vector>

// The result record of the certificate request. The head is the one shared with the other
// account results: the dispatcher stores the caller's user data in pUserData; strHead is not
// written. The rest holds the reply's "return", "desc", "notBefore" and "content" texts and
// the certificates split out of "content", in reply order.
struct tagGetSecretKeyRet {
  void* pUserData = nullptr;
  std::wstring strHead;
  std::wstring strReturn;
  std::wstring strDesc;
  std::wstring strNotBefore;
  std::wstring strContent;
  std::vector<std::wstring> vecCert;
};
