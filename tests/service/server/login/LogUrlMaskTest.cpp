#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "server/src/log/LogMask.h"

namespace {

// URLs in log records keep their shape but not their secrets: password digests, tickets,
// credentials and codes after '?' or '&', in any case; cookie and WSSE lines whole.
TEST(LogUrlMask, SecretsOfRequests) {
  const std::pair<std::string, std::string> cases[] = {
      {"URL[https://p/ssiportal/SSIAppSignInV4.aspx?mobileno=138&domains=a%3Bb&v4digest=ABCDEF&userid=9]",
       "URL[https://p/ssiportal/SSIAppSignInV4.aspx?mobileno=138&domains=a%3Bb&v4digest=********&userid=9]"},
      {"https://c/centre/login.xml?appid=x&account=138&password=D41D8CD9 next",
       "https://c/centre/login.xml?appid=x&account=138&password=******** next"},
      {"/validate.xml?&st=ST-1&appid=x", "/validate.xml?&st=********&appid=x"},
      {"?Credential=abc&PIC=1234&code=55&sig=9F", "?Credential=********&PIC=********&code=********&sig=********"},
      {"?stage=1&status=2&picture=3", "?stage=1&status=2&picture=3"},
      {"Cookie:ssic=abc\r\nX-WSSE:UserToken Token=\"t\"\r\nHost: h", "Cookie:********\r\nX-WSSE:********\r\nHost: h"},
      {"password=plain words", "password=plain words"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(MaskCredentials(in), out) << in;
}

}  // namespace
