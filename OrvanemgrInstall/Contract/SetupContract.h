#pragma once

#include <string>

#include "plat/Folders.h"

// What the install engine of OrvanemgrInstall and the setup package it runs agree on. Any
// program that keeps to it can be the package.
//
// Files beside OrvanemgrInstall (the bootstrapper unpacks them into the private folder it
// runs the installer from; the installer reads them there and never cleans that folder, and
// refuses to install into it or below it; the bootstrapper removes it once the installer
// ended, without following links):
//   kVersionIni      ini text: section "Setup", key "Version", the package's version
//   kPackageProgram  the setup package program, with whatever payload it reads
//   kSkinFolder      the installer's skin
// The installer ends with 0 after a successful installation, 1 when it ended otherwise
// (cancelled, declined, failed), 1010 when a hidden installation found its folder unusable.
//
// Command line of the package (argv elements as they are, no shell):
//   OrvanemgrSetup1 /NORESTART /VERYSILENT /DIR=<install folder> [/LOG=<log file>]
// The package installs the client's program folder (what the build stages in build/bin) into
// <install folder> itself, so that <install folder>/Orvanemgr is the client (kClientProgram)
// with orvanemgr-webplug and orvanemgr-uninstall beside it (the installer runs the first,
// the uninstall entry it writes runs the second);
// it creates the folder, writes its log to <log file> when given, and ends with exit code 0
// only on success. It replaces only files that an earlier installation wrote (those named
// in that one's kInstallList, or for an installation older than that list, one that holds
// kUninstallList and kClientProgram, the paths of its own tree); any other file in the way
// fails it before it writes anything. It lists what it wrote in <install folder>/
// kInstallList (Contract/InstallList.h), also after a failure. It runs as the installer's
// user. The installer does the rest after a success (the client's path and version in the
// registry store, desktop entries, the web hand-over's handler, the uninstall entry and
// kUninstallList).
//
// Progress, while the package works: for each state it
//   1. waits for kFaceEvent (up to kFaceWaitMs; when the installer is gone it goes on),
//   2. writes the section "Setup" of StateFilePath() whole, in one replacement (the plat ini
//      functions: WritePrivateProfileSectionW), with the keys
//        Msg    text for the installing page (at most 1023 characters)
//        Pos    progress position, a signed 64-bit decimal integer
//        Max    progress maximum, the same; percent = Pos * 100 / Max
//        State  2 (progress); the run's outcome is the exit code, after which the installer
//               sends its own final notice (a state 0 or 1 would reach the wizard as a
//               final one ahead of it)
//   3. sets kPackageEvent.
// The installer reads the state after kPackageEvent and then sets kFaceEvent, so a package
// that waits before each write never overwrites a state the wizard has not shown yet.
// Both events are auto-reset plat::NamedEvent; whoever creates one first gives it its initial
// state (the face event signalled, the package event not), a later Create opens it.
namespace setupcontract {

inline constexpr char kVersionIni[] = "SETUP_CONFIG_INI";
inline constexpr char kPackageProgram[] = "OrvanemgrSetup1";
inline constexpr char kSkinFolder[] = "InstallSkin";
inline constexpr char kClientProgram[] = "Orvanemgr";
inline constexpr char kUninstallList[] = "uninstall.list";

inline constexpr char kNoRestart[] = "/NORESTART";
inline constexpr char kVerySilent[] = "/VERYSILENT";
inline constexpr char kDirSwitch[] = "/DIR=";
inline constexpr char kLogSwitch[] = "/LOG=";

inline constexpr char kFaceEvent[] = "$$ORVANE_SETUP_EVENT_FACE_NAME";
inline constexpr char kPackageEvent[] = "$$ORVANE_SETUP_EVENT_SETUPPOCKAGE_NAME";
inline constexpr unsigned kFaceWaitMs = 10000;

inline constexpr char kStateFileName[] = "OrvaneSetupStateTem.ini";
inline constexpr wchar_t kStateSection[] = L"Setup";
inline constexpr wchar_t kMsgKey[] = L"Msg";
inline constexpr wchar_t kPosKey[] = L"Pos";
inline constexpr wchar_t kMaxKey[] = L"Max";
inline constexpr wchar_t kStateKey[] = L"State";

enum StateKind : int { kStateFailed = 0, kStateSucceeded = 1, kStateProgress = 2 };

// The state file lies in the user's private runtime folder, which the named events' names
// are tagged with as well: installer and package meet there when they share that folder.
inline std::string StateFilePath() { return plat::JoinPath(plat::RuntimeDir(), kStateFileName); }

}  // namespace setupcontract
