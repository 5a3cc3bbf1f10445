#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "codec/Md5.h"
#include "http/httpx/ScopedLock.h"
#include "server/src/aas/Aas.h"

class CKeyPairPool;

// The account class's state, shared by its source files. Every text is read and written
// under `session`; `loginRet` under `replyLock`, which is taken after `session` when both
// are held.
struct AasState {
  CAutoLockInit session;
  CAutoLockInit replyLock;

  std::wstring verifyCodeUrl;
  std::wstring loginUrl;
  std::wstring loginHttpUrl;
  std::wstring loginHttpsUrl;
  std::wstring channelSrcHeader;
  std::wstring channelSrcSafeBoxHeader;
  std::wstring userAgent;
  std::wstring xSource;
  std::wstring user;
  std::wstring token;
  std::wstring base64Token;
  std::wstring deviceId;
  std::wstring appSessionId;
  std::wstring safeBoxUrl;
  std::wstring pintype;
  std::wstring loginId;
  std::wstring userId;
  MD5_CTX md5Psw{};

  std::wstring loginRet;  // under replyLock

  std::atomic<int> loginType{0};
  std::uint64_t initGeneration = 0;  // InitServer runs so far, under the session lock
  std::atomic<bool> started{false};
  std::atomic<CAas::DomainTokenSink> domainTokenSink{nullptr};
  std::unique_ptr<CKeyPairPool> pool;  // made once by InitAas, under session
};

AasState& Aas();

// Writes one session text under the session lock.
void SetSessionText(std::wstring AasState::*field, const std::wstring& value);
std::wstring SessionText(std::wstring AasState::*field);

// Base64 of the text's UTF-8 bytes.
std::wstring Base64OfUtf8(const std::wstring& text);
