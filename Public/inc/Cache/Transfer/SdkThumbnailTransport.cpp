/*
 * Forwards each thumbnail task to downloadFile and returns its result code unchanged.
 */
#include "Cache/Transfer/SdkThumbnailTransport.h"

#include "QuorelSdk/SdkTransfer.h"

int SdkThumbnailTransport::StartDownload(tagTaskInfo* task) { return downloadFile(task); }
