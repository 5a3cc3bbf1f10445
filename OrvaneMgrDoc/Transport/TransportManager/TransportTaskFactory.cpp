/*
 * Picks the task class for an element from its kind. Folders go with files of the same direction:
 * a local folder is handled by the download task, a cloud folder by the upload task.
 */
#include "Transport/TransportManager/TransportTaskFactory.h"

#include "Transport/Records/TaskKind.h"
#include "Transport/TransportDownloadTask/CTransportDownloadTask.h"
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"
#include "Transport/TransportUploadTask/CTransportUploadTask.h"

std::unique_ptr<CTransportTask> MakeTransportTask(const TaskElementRecord& element, ITransportHost& host,
                                                  ITransferService& service) {
  switch (TaskKindOf(element)) {
    case TASK_KIND_FILE_DOWNLOAD:
    case TASK_KIND_LOCAL_FOLDER:
      return std::make_unique<CTransportDownloadTask>(host, service);
    case TASK_KIND_INC_UPLOAD:
      return std::make_unique<CTransportIncUploadTask>(host, service);
    case TASK_KIND_FILE_UPLOAD:
    case TASK_KIND_CLOUD_FOLDER:
      return std::make_unique<CTransportUploadTask>(host, service);
    default:
      // An unlisted kind gives null, which the caller must check for.
      return nullptr;
  }
}
