/*
 * Drives CSpaceStatus through the real SdkSpaceService, so a refresh travels to the emulator as a
 * request and its answer comes back as a message to the host's window. The suite signs in once,
 * while the emulator is reset before each test. Tests check three ends of that path: the announced
 * record, the status's own figures and the emulator's journal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SpaceStatus/CSpaceStatus.h"
#include "SpaceStatus/SdkSpaceService.h"
#include "SpaceWindow.h"
#include "SdkSignIn.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"
#include "support/ManualClock.h"

namespace {

constexpr char kToken[] = "tok-space";
constexpr char kUserPath[] = "/lumoraApp/devapp/IUser";

// The space status through the service API against the emulator, signed in as its demo
// account (a fresh disk of 10,240 MB).
class SpaceStatusServiceTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() {
    StartWithClientHome();
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    docsupport::SignInThroughSdk(*emulator_, kToken);
  }
  void SetUp() override {
    const std::wstring account = plat::FromUtf8(emulator_->DemoAccount());
    service_.SetAccountSource([account] { return account; });
    host_ = window_.HostRecord();
    ASSERT_TRUE(emulator_->Reset());
  }
  // Matches the body as well as the path, so other requests to the same path do not count.
  static std::size_t DiskInfoRequests() {
    const auto journal = emulator_->Journal();
    return static_cast<std::size_t>(std::count_if(journal.begin(), journal.end(), [](const auto& entry) {
      return entry.path == kUserPath && entry.body.find("<getDiskInfo>") != std::string::npos;
    }));
  }

  support::ManualClock clock_;
  SdkSpaceService service_;
  SpaceWindow window_;
  tagSpaceRecord host_;
};

TEST_F(SpaceStatusServiceTest, RefreshFromService) {
  CSpaceStatus status(service_, clock_);
  status.Update(nullptr, &host_);
  // The answer arrives asynchronously, so messages must be served here before the record can be
  // seen.
  ASSERT_EQ(window_.WaitFor(1).size(), 1u);
  EXPECT_EQ(window_.Seen()[0].totalText, L"10G");
  // The percentage is cut to a whole number: up to 102 of 10,240 MB used still reads 0.
  EXPECT_EQ(window_.Seen()[0].percentUsed, 0);
  EXPECT_EQ(status.Figures().total, 10240u);
  EXPECT_EQ(status.Figures().used, 10240u - status.Figures().free);
  EXPECT_EQ(DiskInfoRequests(), 1u);
}

// A refused request is asked again once the back-off has passed on the clock, once.
TEST_F(SpaceStatusServiceTest, RefusedRequestIsRetried) {
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Code(kUserPath, 9000).Root("getDiskInfo")));
  CSpaceStatus status(service_, clock_);
  status.Update(nullptr, &host_);
  // The back-off must have begun before the clock is advanced.
  ASSERT_TRUE(clock_.AwaitWaits(1));
  EXPECT_EQ(status.RetryDelay(), CSpaceStatus::kFirstRetryMs);
  EXPECT_TRUE(window_.Seen().empty());
  clock_.Advance(CSpaceStatus::kFirstRetryMs);
  ASSERT_EQ(window_.WaitFor(1).size(), 1u);
  EXPECT_EQ(window_.Seen()[0].totalText, L"10G");
  // The refused request is in the journal too: one refusal plus one retry.
  EXPECT_EQ(DiskInfoRequests(), 2u);
}

}  // namespace
