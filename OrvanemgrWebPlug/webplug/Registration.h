#pragma once

#include <string>
#include <vector>

// What the installer does for the web hand-over, per user: the client's path ("AppPath"),
// a desktop entry that handles "orvanemgr:" addresses (made the default with xdg-mime when
// it is installed, which names it for "x-scheme-handler/orvanemgr" in mimeapps.list), and
// the native-messaging host manifests of Chromium, Google Chrome and Firefox, which let only
// the project's web extension start the host.
namespace registration {

inline constexpr char kHostName[] = "orvanemgr.webplug";
inline constexpr char kDesktopFile[] = "orvanemgr-webplug.desktop";
inline constexpr char kChromeExtension[] = "chrome-extension://igacohcpdipmllbkdpaaenkokfahlkea/";
inline constexpr char kFirefoxExtension[] = "webplug@orvane.example";

// The files written, for a host program at hostPath and the client at clientPath; the
// folders follow XDG_DATA_HOME, XDG_CONFIG_HOME and HOME.
std::vector<std::string> ManifestPaths();
std::string DesktopEntryPath();

// Both return 0 when every step succeeded; problems are printed to stderr (Uninstall names
// each file it did not remove, and why). Uninstall removes the files and takes the desktop
// entry out of the handlers in mimeapps.list (other handlers and lines stay); on the way to a
// file it follows no link below the home, nor one another user could change (plat/RemoveAt.h):
// a root uninstall runs it with folders a user controls on that way.
int Install(const std::string& hostPath, const std::string& clientPath);
int Uninstall();

// The desktop entry and the manifests' texts.
std::string DesktopEntry(const std::string& hostPath);
std::string ChromeManifest(const std::string& hostPath);
std::string FirefoxManifest(const std::string& hostPath);

}  // namespace registration
