// What an installation writes around the client, for the tests of the built setup and its
// journey: in a user's home with the default folders (no XDG_DATA_HOME or XDG_CONFIG_HOME),
// or with the data and configuration folders set apart in one folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempHome.h"

namespace support {

// Paths below the folder a layout is read in.
struct IntegrationLayout {
  std::vector<std::string> clientFiles;   // the client's two desktop entries and icon
  std::vector<std::string> webPlugFiles;  // the web hand-over's entry and browsers' host manifests
  std::vector<std::string> madeFolders;   // the folders made for them where there were none
  std::string mimeApps;                   // where the web hand-over's handler is named
};

// Below the home, with the three browsers' host manifests.
inline const IntegrationLayout& HomeLayout() {
  static const IntegrationLayout layout = {
      {"/.local/share/applications/orvanemgr.desktop", "/.local/share/applications/orvanemgr-uninstall.desktop",
       "/.local/share/icons/hicolor/48x48/apps/orvanemgr.png"},
      {"/.local/share/applications/orvanemgr-webplug.desktop",
       "/.config/chromium/NativeMessagingHosts/orvanemgr.webplug.json",
       "/.config/google-chrome/NativeMessagingHosts/orvanemgr.webplug.json",
       "/.mozilla/native-messaging-hosts/orvanemgr.webplug.json"},
      {"/.local/share/applications", "/.local/share/icons", "/.mozilla", "/.config/chromium", "/.config/google-chrome"},
      "/.config/mimeapps.list",
  };
  return layout;
}

// Below a folder with XDG_DATA_HOME=<folder>/share and XDG_CONFIG_HOME=<folder>/config
// (Firefox's manifest stays in the home and is not listed).
inline const IntegrationLayout& DataFoldersLayout() {
  static const IntegrationLayout layout = {
      {"/share/applications/orvanemgr.desktop", "/share/applications/orvanemgr-uninstall.desktop",
       "/share/icons/hicolor/48x48/apps/orvanemgr.png"},
      {"/share/applications/orvanemgr-webplug.desktop", "/config/chromium/NativeMessagingHosts/orvanemgr.webplug.json",
       "/config/google-chrome/NativeMessagingHosts/orvanemgr.webplug.json"},
      {"/share/applications", "/share/icons", "/config/chromium", "/config/google-chrome"},
      "/config/mimeapps.list",
  };
  return layout;
}

// Those of paths that are (not) there below folder.
inline std::vector<std::string> PathsThere(const std::string& folder, const std::vector<std::string>& paths,
                                           bool there = true) {
  std::vector<std::string> found;
  for (const std::string& path : paths)
    if (std::filesystem::exists(folder + path) == there) found.push_back(path);
  return found;
}

inline bool HandlerInMimeApps(const std::string& folder, const IntegrationLayout& layout = HomeLayout()) {
  return ReadFile(folder + layout.mimeApps).find("orvanemgr-webplug.desktop") != std::string::npos;
}

// What of it an installation did not write below folder (the files, and "mimeapps.list" for
// the web hand-over's handler there); what an uninstall left of it there, with the folders
// the installation made for them.
inline std::vector<std::string> IntegrationMissing(const std::string& folder, const IntegrationLayout& layout) {
  std::vector<std::string> missing = PathsThere(folder, layout.clientFiles, false);
  for (const std::string& file : PathsThere(folder, layout.webPlugFiles, false)) missing.push_back(file);
  if (!HandlerInMimeApps(folder, layout)) missing.push_back("mimeapps.list");
  return missing;
}
inline std::vector<std::string> IntegrationLeft(const std::string& folder, const IntegrationLayout& layout) {
  std::vector<std::string> left = PathsThere(folder, layout.clientFiles);
  for (const std::string& file : PathsThere(folder, layout.webPlugFiles)) left.push_back(file);
  if (HandlerInMimeApps(folder, layout)) left.push_back("mimeapps.list");
  for (const std::string& made : PathsThere(folder, layout.madeFolders)) left.push_back(made);
  return left;
}
inline std::vector<std::string> HomeIntegrationMissing(const std::string& home) {
  return IntegrationMissing(home, HomeLayout());
}
inline std::vector<std::string> HomeIntegrationLeft(const std::string& home) {
  return IntegrationLeft(home, HomeLayout());
}

}  // namespace support
