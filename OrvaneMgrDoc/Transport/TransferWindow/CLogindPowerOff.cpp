/*
 * Asks logind over D-Bus to switch the computer off: Open makes the connection, and PowerOff sends
 * one blocking call over it, so Open has to succeed first.
 */
#include "Transport/TransferWindow/CLogindPowerOff.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "Transport/Records/TransportLog.h"

namespace {

const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kInterface = "org.freedesktop.login1.Manager";
const char* const kConnectionName = "orvane-power-off";

}  // namespace

CLogindPowerOff::CLogindPowerOff() = default;

CLogindPowerOff::CLogindPowerOff(std::string busAddress) : address_(std::move(busAddress)) {}

CLogindPowerOff::~CLogindPowerOff() {
  bus_.reset();
  // Only a connection made by address was registered under this name; the shared system bus is
  // left open.
  if (!address_.empty()) QDBusConnection::disconnectFromBus(kConnectionName);
}

bool CLogindPowerOff::Open() {
  // Made once: a later Open tests the same connection again instead of making another.
  if (!bus_) {
    bus_ = std::make_unique<QDBusConnection>(
        address_.empty() ? QDBusConnection::systemBus()
                         : QDBusConnection::connectToBus(QString::fromStdString(address_), kConnectionName));
  }
  if (bus_->isConnected()) return true;
  TMGR_LOG(CLog::kError, L"CLogindPowerOff::Open", L"no system bus: %s", bus_->lastError().message().toStdWString());
  return false;
}

bool CLogindPowerOff::PowerOff() {
  if (!bus_ || !bus_->isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "PowerOff");
  // The argument is logind's interactive flag: with false nobody is asked for authorisation, and a
  // missing right comes back as an error.
  call << false;
  const QDBusMessage answer = bus_->call(call, QDBus::Block, kAnswerMs);
  if (answer.type() == QDBusMessage::ReplyMessage) return true;
  TMGR_LOG(CLog::kError, L"CLogindPowerOff::PowerOff", L"refused: %s %s", answer.errorName().toStdWString(),
           answer.errorMessage().toStdWString());
  return false;
}
