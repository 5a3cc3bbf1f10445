// What an installation writes around the client in a user's home with the default folders
// (no XDG_DATA_HOME or XDG_CONFIG_HOME), for the tests of the built setup and its journey.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempHome.h"

namespace support {

// Below the home: the client's two desktop entries and icon, the web hand-over's entry and
// its three browsers' host manifests.
inline const std::vector<std::string>& HomeIntegrationFiles() {
  static const std::vector<std::string> files = {
      "/.local/share/applications/orvanemgr.desktop",
      "/.local/share/applications/orvanemgr-uninstall.desktop",
      "/.local/share/icons/hicolor/48x48/apps/orvanemgr.png",
      "/.local/share/applications/orvanemgr-webplug.desktop",
      "/.config/chromium/NativeMessagingHosts/orvanemgr.webplug.json",
      "/.config/google-chrome/NativeMessagingHosts/orvanemgr.webplug.json",
      "/.mozilla/native-messaging-hosts/orvanemgr.webplug.json",
  };
  return files;
}

inline bool HandlerInMimeApps(const std::string& home) {
  return ReadFile(home + "/.config/mimeapps.list").find("orvanemgr-webplug.desktop") != std::string::npos;
}

// What of it an installation did not write in the home (the files, and "mimeapps.list" for
// the web hand-over's handler there); what an uninstall left of it there, with the folders
// the installation made for them in a home that had none.
inline std::vector<std::string> HomeIntegrationMissing(const std::string& home) {
  std::vector<std::string> missing;
  for (const std::string& file : HomeIntegrationFiles())
    if (!std::filesystem::exists(home + file)) missing.push_back(file);
  if (!HandlerInMimeApps(home)) missing.push_back("mimeapps.list");
  return missing;
}
inline std::vector<std::string> HomeIntegrationLeft(const std::string& home) {
  std::vector<std::string> left;
  for (const std::string& file : HomeIntegrationFiles())
    if (std::filesystem::exists(home + file)) left.push_back(file);
  if (HandlerInMimeApps(home)) left.push_back("mimeapps.list");
  for (const char* folder : {"/.local/share/applications", "/.local/share/icons", "/.mozilla", "/.config/chromium",
                             "/.config/google-chrome"}) {
    if (std::filesystem::exists(home + folder)) left.push_back(folder);
  }
  return left;
}

}  // namespace support
