#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <atomic>
#include <string>

#include "Transport/TransferWindow/CLogindPowerOff.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace {

// logind's manager object as far as PowerOff goes: records the interactive flag of each
// call and answers, or refuses as logind does without the right to switch off.
class FakeLogind final : public QDBusVirtualObject {
 public:
  std::atomic<int> calls{0};
  std::atomic<int> interactive{-1};
  std::atomic<bool> refuse{false};

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != "org.freedesktop.login1.Manager" || message.member() != "PowerOff") return false;
    ++calls;
    interactive = message.arguments().value(0).toBool() ? 1 : 0;
    connection.send(refuse ? message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "not allowed")
                           : message.createReply());
    return true;
  }
};

// A bus of the test's own on a loopback port, with a stand-in for logind on it served by
// a thread of its own while the test's thread waits for the answer.
class LogindPowerOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const int port = support::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    address_ = "tcp:host=127.0.0.1,port=" + std::to_string(port);
    support::WriteFile(dir_.File("bus.conf"),
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>" + address_ + "</listen>"
                       "<auth>ANONYMOUS</auth><allow_anonymous/>"
                       "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                       "<allow own=\"*\"/><allow user=\"*\"/></policy>"
                       "</busconfig>\n");
    std::string error;
    if (!bus_.Start({"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + dir_.File("bus.conf")},
                    dir_.File("bus.log"), port, error)) {
      GTEST_SKIP() << "no private bus: " << error;
    }
    thread_.start();
    logind_.moveToThread(&thread_);
    service_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(address_), "fake-logind"));
    ASSERT_TRUE(service_->isConnected()) << service_->lastError().message().toStdString();
    ASSERT_TRUE(service_->registerVirtualObject("/org/freedesktop/login1", &logind_));
    ASSERT_TRUE(service_->registerService("org.freedesktop.login1"));
  }
  void TearDown() override {
    if (service_) {
      service_->unregisterObject("/org/freedesktop/login1");
      service_.reset();
      QDBusConnection::disconnectFromBus("fake-logind");
    }
    thread_.quit();
    thread_.wait();
  }

  support::TempDir dir_;
  std::string address_;
  support::ServerProcess bus_;
  QThread thread_;
  FakeLogind logind_;
  std::unique_ptr<QDBusConnection> service_;
};

}  // namespace

// PowerOff reaches logind's manager once, not interactive; a refusal answers false.
TEST_F(LogindPowerOffTest, AsksLogindToPowerOff) {
  CLogindPowerOff power(address_);
  ASSERT_TRUE(power.Open());
  EXPECT_TRUE(power.PowerOff());
  EXPECT_EQ(logind_.calls, 1);
  EXPECT_EQ(logind_.interactive, 0);
  logind_.refuse = true;
  EXPECT_FALSE(power.PowerOff());
  EXPECT_EQ(logind_.calls, 2);
}

// A bus that does not answer cannot be opened, and nothing is asked.
TEST_F(LogindPowerOffTest, UnreachableBus) {
  CLogindPowerOff power("unix:path=" + dir_.File("no-bus"));
  EXPECT_FALSE(power.Open());
  EXPECT_FALSE(power.PowerOff());
  EXPECT_EQ(logind_.calls, 0);
}
