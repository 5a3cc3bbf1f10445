#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "service/LoginPki.h"
#include "server/src/certstore/CertStore.h"
#include "server/src/certstore/CertTransport.h"
#include "support/TempHome.h"

namespace certtest {

// Stands in for the account server: answers every certificate request with reply, or fails
// with status.
class FakeTransport final : public ICertTransport {
 public:
  int Get(const std::wstring& url, std::wstring* body) override;
  int GetAsync(const std::wstring& url, void* callback, void* userData) override;

  int status = 0;
  std::wstring reply;
  std::vector<std::wstring> urls;
};

// A getCert.do reply.
std::wstring Reply(const std::string& code, const std::string& notBefore, const std::string& content);

// A fresh per-user home whose configuration names 127.0.0.1 as the account server, the fake
// transport in place, and helpers to read what the folder and the registry hold.
class CertStoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // File name -> content of the certificate folder; empty when there is no folder.
  static std::map<std::string, std::string> Folder();
  static std::wstring StoredNotBefore();  // "<none>" when the value is missing
  // Stores the build's chain through a successful refresh.
  void StoreBuildChain();
  static std::string BuildChain();
  static std::string BuildNotBefore();

  support::TempHome home_;
  FakeTransport transport_;
  logintest::Pki pki_;
};

}  // namespace certtest
