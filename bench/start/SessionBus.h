#pragma once

#include <sys/types.h>

#include <string>

// A D-Bus session bus of the benchmark's own, as a desktop session has one: without any,
// a program that asks for the session bus (the tray icon does) has the bus library fork it
// to launch one. Started with dbus-daemon's own session setup; ended with the object.
class SessionBus {
 public:
  // Starts the bus; Address() stays empty when dbus-daemon could not start it.
  explicit SessionBus(const std::string& scratchFolder);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // The address for DBUS_SESSION_BUS_ADDRESS.
  const std::string& Address() const { return address_; }

 private:
  std::string address_;
  pid_t pid_ = -1;
};
