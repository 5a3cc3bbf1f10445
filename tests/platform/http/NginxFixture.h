#pragma once

#include <gtest/gtest.h>
#include <strings.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RecordingCallback.h"
#include "plat/http/HttpClient.h"
#include "support/Nginx.h"

namespace httptest {

// Tests against one nginx (with HTTPS) started for the suite.
class ServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<support::Nginx>(support::Nginx::Options{.tls = true}); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << server_->Error(); }

  static support::Nginx& Server() { return *server_; }
  static std::string Url(const std::string& path) { return server_->Url(path); }

 private:
  inline static std::unique_ptr<support::Nginx> server_;
};

// The same, each test with its own client.
class NginxTest : public ServerTest {
 protected:
  plat::http::HttpClient client_;
};

// What /echo saw: the request line, the header lines in order, the body.
struct Echo {
  std::string requestLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  static Echo Parse(const std::string& reply);
  // Values of every header line with that name (compared without case).
  std::vector<std::string> Values(const std::string& name) const;
};

inline Echo Echo::Parse(const std::string& reply) {
  Echo echo;
  std::size_t end = reply.find("\r\n\r\n");
  std::size_t pos = reply.find("\r\n");
  echo.requestLine = reply.substr(0, pos);
  while (pos != std::string::npos && pos < end) {
    std::size_t next = reply.find("\r\n", pos + 2);
    std::string line = reply.substr(pos + 2, next - pos - 2);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::size_t value = line.find_first_not_of(' ', colon + 1);
      echo.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    pos = next;
  }
  if (end != std::string::npos) echo.body = reply.substr(end + 4);
  return echo;
}

inline std::vector<std::string> Echo::Values(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) values.push_back(value);
  }
  return values;
}

}  // namespace httptest
