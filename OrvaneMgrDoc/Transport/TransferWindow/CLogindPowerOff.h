#pragma once

#include <memory>
#include <string>

#include "Transport/TransferWindow/IPowerOff.h"

class QDBusConnection;

// Switches the computer off through logind (org.freedesktop.login1.Manager.PowerOff, not
// interactive) on the system bus; tests name a bus of their own by its address. A refusal
// (no right to switch off) is logged with logind's reason. GUI thread.
class CLogindPowerOff final : public IPowerOff {
 public:
  CLogindPowerOff();
  explicit CLogindPowerOff(std::string busAddress);
  ~CLogindPowerOff();
  CLogindPowerOff(const CLogindPowerOff&) = delete;
  CLogindPowerOff& operator=(const CLogindPowerOff&) = delete;

  bool Open() override;
  bool PowerOff() override;

  // How long PowerOff waits for logind's answer.
  static constexpr int kAnswerMs = 5000;

 private:
  const std::string address_;
  std::unique_ptr<QDBusConnection> bus_;
};
