/*
 * Each step is a fatal assertion that ends only this function, so a caller that must stop as well
 * has to check HasFatalFailure after the call.
 */
#include "SdkSignIn.h"

#include <gtest/gtest.h>

#include <string>

#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace docsupport {

void SignInThroughSdk(const support::Emulator& emulator, const char* token) {
  // Named so the text behind c_str() outlives the InitEx call.
  const std::wstring logs = plat::FromUtf8(plat::LogDir());
  tagSdkInitParam param{logs.c_str(), 0, nullptr, 0, 1, nullptr};
  ASSERT_TRUE(InitEx(&param));
  ASSERT_TRUE(emulator.SetToken(emulator.DemoAccount(), token));
  ASSERT_EQ(SetTokenInfo(plat::FromUtf8(emulator.DemoAccount()), plat::FromUtf8(token), L"dev-1"), 0);
}

}  // namespace docsupport
