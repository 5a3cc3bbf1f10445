#pragma once

#include "PlugInContract/ModuleRecords.h"

// Notification 1232: sends a usage data point (account, operation key, first and second
// value) to the service's operation log on a detached worker of its own (registered, so
// that shutdown can wait for it).
namespace datapointsender {

// Copies the record and starts the worker: 0 when it started, -1 when it could not (the
// copy or the thread), with nothing sent.
int CommDataPoint(const UsageRecord& record);

}  // namespace datapointsender
