#pragma once

#include <cstdint>

// The resources the setup's programs carry (ResourceFormat.h), by type and number.
namespace setupres {

// The setup package: the archive of the client's installed tree.
inline constexpr char kPackageFilesType[] = "SETUP_FILES";
inline constexpr std::uint32_t kPackageFilesNumber = 1;

// The bootstrapper: the files the installer needs beside it (its libraries, its skin, the
// version ini and the setup package) as items of kFileType numbered from kFirstFileNumber,
// listed with their relative paths, one "NUMBER PATH" a line, in the item kFileListNumber;
// the installer program itself is the item kInstallerType kInstallerNumber, unpacked last
// as kInstallerName.
inline constexpr char kFileType[] = "DUI_RESOURCE";
inline constexpr std::uint32_t kFileListNumber = 128;
inline constexpr std::uint32_t kFirstFileNumber = 129;
inline constexpr char kInstallerType[] = "ORVANEMGR_INSTALL";
inline constexpr std::uint32_t kInstallerNumber = 130;
inline constexpr char kInstallerName[] = "OrvanemgrInstall";

}  // namespace setupres
