/*
 * Builds the service on the first call and returns that same object afterwards.
 */
#include "UsageService.h"

#include "MainWindow/SdkMainService.h"

IMainService& UsageService() {
  static CSdkMainService service;
  return service;
}
