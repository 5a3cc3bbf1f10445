#pragma once

#include <memory>

#include "Transport/Records/TaskRecords.h"

class CTransportTask;
class ITransferService;
class ITransportHost;

// The task that carries out element, by its kind. host and service must outlive the task.
std::unique_ptr<CTransportTask> MakeTransportTask(const TaskElementRecord& element, ITransportHost& host,
                                                  ITransferService& service);
