// periph-watch: what the device service sees of USB storage.
//   periph-watch            a line per volume arriving or leaving, until Ctrl-C
//   periph-watch --scan     also scans each volume and lists its picture files
//   periph-watch --once     a line per USB storage device present, mounted or not
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "Module/ClassTable.h"
#include "PeriphService/PeriphObject.h"
#include "Scan/VolumePaths.h"
#include "Storage/UdevStorage.h"
#include "WatchLines.h"
#include "plat/Text.h"

namespace {

std::mutex g_printLock;
bool g_scan = false;

void Print(const std::string& text) {
  std::lock_guard<std::mutex> hold(g_printLock);
  std::cout << text << std::endl;
}

bool OnNotify(tagDeviceInfo* device, const std::int32_t* event) {
  Print(VolumeLine(*event, *device));
  return g_scan && *event == DEVICE_ARRIVED;
}

bool OnFilter(tagDeviceFile* file) { return IsPictureName(file->strName); }

void PrintPictures(const tagDeviceFolder& folder, std::string& text) {
  for (const tagDeviceFile* file : folder.vecFiles) text += "\n  " + plat::ToUtf8(periph::GetDeviceFilePath(*file));
  for (const tagDeviceFolder* sub : folder.vecSubFolders) PrintPictures(*sub, text);
}

void OnFiles(tagDeviceInfo* device) {
  std::string text = ScanLine(*device);
  for (const tagDeviceFolder* root : device->vecRootFolders) PrintPictures(*root, text);
  Print(text);
}

int ListOnce() {
  periph::UdevStorage storage;
  std::vector<periph::UsbDiskView> disks;
  if (!storage.ListDisks(&disks)) {
    std::cerr << "periph-watch: cannot read the device list or the mount table\n";
    return 1;
  }
  for (const periph::UsbDiskView& disk : disks) Print(DiskLine(disk));
  return 0;
}

int Watch() {
  // Ctrl-C and SIGTERM are taken by this thread only; the service's threads inherit the mask.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  IInterface* facade = nullptr;
  if (periph::CreateByClassId(CLSID_Interface, reinterpret_cast<void**>(&facade)) != plat::S_OK) return 1;
  tagExternDeviceCallBack callbacks;
  callbacks.DeviceNotifyCallBack = &OnNotify;
  callbacks.DeviceFileFilterCallBack = &OnFilter;
  callbacks.DeviceFilesCallBack = &OnFiles;
  facade->Init(plat::ByRef(&callbacks));
  facade->MonitorDevices();
  Print(std::string("watching USB storage") + (g_scan ? " and scanning for pictures" : "") + "; Ctrl-C ends");
  int signal = 0;
  sigwait(&stops, &signal);
  facade->StopMonitor();
  facade->Release();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  bool once = false;
  for (const std::string& arg : args) {
    if (arg == "--scan") {
      g_scan = true;
    } else if (arg == "--once") {
      once = true;
    } else {
      std::cerr << "usage: periph-watch [--scan | --once]\n";
      return 2;
    }
  }
  return once ? ListOnce() : Watch();
}
