#pragma once

#include <string>

// Where the event processor's thread hands the device commands (thread messages 1032 to
// 1034, keyed by the device identity): the device manager. Called on that thread.
class IExternDeviceCommands {
 public:
  virtual ~IExternDeviceCommands() = default;
  virtual bool PauseDevice(const std::wstring& sn) = 0;
  virtual bool ResumeDevice(const std::wstring& sn) = 0;
  virtual bool CancelDevice(const std::wstring& sn) = 0;
};
