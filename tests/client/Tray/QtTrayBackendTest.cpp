// The Qt backend: activation reasons as raw mouse messages, and the icon's calls.
#include <gtest/gtest.h>

#include <QSystemTrayIcon>

#include "Tray/QtTrayBackend.h"

namespace {

struct ReasonCase {
  QSystemTrayIcon::ActivationReason reason;
  std::vector<plat::UINT> events;
};

}  // namespace

// Each click reason stands for a press and a release of its button; a double click for
// the double-click message and its release.
TEST(QtTrayBackendTest, ReasonsAsMouseMessages) {
  const ReasonCase cases[] = {
      {QSystemTrayIcon::Trigger, {plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP}},
      {QSystemTrayIcon::DoubleClick, {plat::WM_LBUTTONDBLCLK, plat::WM_LBUTTONUP}},
      {QSystemTrayIcon::Context, {plat::WM_RBUTTONDOWN, plat::WM_RBUTTONUP}},
      {QSystemTrayIcon::MiddleClick, {plat::WM_MBUTTONDOWN, plat::WM_MBUTTONUP}},
      {QSystemTrayIcon::Unknown, {}},
  };
  for (const ReasonCase& c : cases) EXPECT_EQ(MouseEventsFor(c.reason), c.events) << c.reason;
}

// Changing or removing an icon that was never added fails; once added both work.
TEST(QtTrayBackendTest, ModifyNeedsAnAddedIcon) {
  CQtTrayBackend backend;
  TrayNotifyData data;
  data.flags = kTrayFlagTip | kTrayFlagIcon | kTrayFlagMessage;
  data.tip = L"等待登录";
  EXPECT_FALSE(backend.Notify(TrayOp::Modify, data));
  EXPECT_FALSE(backend.Notify(TrayOp::Delete, data));
  EXPECT_TRUE(backend.Notify(TrayOp::Add, data));
  EXPECT_TRUE(backend.Notify(TrayOp::Modify, data));
  EXPECT_TRUE(backend.Notify(TrayOp::Delete, data));
  EXPECT_FALSE(backend.Notify(TrayOp::Modify, data));
}
