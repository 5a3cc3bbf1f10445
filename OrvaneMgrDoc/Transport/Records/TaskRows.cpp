#include "Transport/Records/TaskRows.h"

tagTaskItemInfo ItemToRow(const TaskItemRecord& item) {
  tagTaskItemInfo row;
  row.TASK_ITEM_ID = item.TaskItemId;
  row.TASK_NAME = item.TaskName;
  row.DES_PATH = item.DesPath;
  row.TOTAL_SIZE = item.TotalSize;
  row.COMPLETED_SIZE = item.CompletedSize;
  row.SPEED = item.SpeedText;
  row.TASK_STATE = item.State;
  row.TASK_PRIORITY = item.Priority;
  row.UPLOAD = item.Upload;
  row.IS_DIRECTORY = item.IsDirectory;
  row.BEGIN_TIME = item.BeginTime;
  row.END_TIME = item.EndTime;
  row.CONFICT = item.Conflict;
  row.SHAREPATH = item.SharePath;
  return row;
}

void RowToItem(const tagTaskItemInfo& row, TaskItemRecord& item) {
  item.TaskItemId = row.TASK_ITEM_ID;
  item.TaskName = row.TASK_NAME;
  item.DesPath = row.DES_PATH;
  item.TotalSize = row.TOTAL_SIZE;
  item.CompletedSize = row.COMPLETED_SIZE;
  item.SpeedText = row.SPEED;
  item.State = row.TASK_STATE;
  item.Priority = row.TASK_PRIORITY;
  item.Upload = row.UPLOAD;
  item.IsDirectory = row.IS_DIRECTORY;
  item.BeginTime = row.BEGIN_TIME;
  item.EndTime = row.END_TIME;
  item.Conflict = row.CONFICT;
  item.SharePath = row.SHAREPATH;
}

tagTaskElementInfo ElementToRow(const TaskElementRecord& element) {
  tagTaskElementInfo row;
  row.TASK_ITEM_ID = element.TaskItemId;
  row.ELEMENT_ID = element.ElementId;
  row.PARENT_ID = element.ParentId;
  row.ELEMENT_NAME = element.ElementName;
  row.ELEMENT_PATH = element.ElementPath;
  row.TOTAL_SIZE = element.TotalSize;
  row.COMPLETED_SIZE = element.CompletedSize;
  row.SPEED = element.Speed;
  row.TASK_STATE = element.State;
  row.TASK_PRIORITY = element.Priority;
  row.UPLOAD = element.Upload;
  row.FAIL_DESCRIPTION = element.FailDescription;
  row.IS_DIRECTORY = element.IsDirectory;
  row.BEGIN_TIME = element.BeginTime;
  row.END_TIME = element.EndTime;
  row.TASK_ID = element.TaskId;
  row.TRYTIMES = element.TryTimes;
  row.MODIFYTIME = element.ModifyTime;
  row.MD5 = element.Md5;
  row.TASKURL = element.TaskUrl;
  row.SHAREPATH = element.SharePath;
  row.TASKINDEX = element.TaskIndex;
  row.CONFICT = element.Conflict;
  row.TOPSPEED = element.TopSpeed;
  return row;
}

void RowToElement(const tagTaskElementInfo& row, TaskElementRecord& element) {
  element.TaskItemId = row.TASK_ITEM_ID;
  element.ElementId = row.ELEMENT_ID;
  element.ParentId = row.PARENT_ID;
  element.ElementName = row.ELEMENT_NAME;
  element.ElementPath = row.ELEMENT_PATH;
  element.TotalSize = row.TOTAL_SIZE;
  element.CompletedSize = row.COMPLETED_SIZE;
  element.Speed = row.SPEED;
  element.State = row.TASK_STATE;
  element.Priority = row.TASK_PRIORITY;
  element.Upload = row.UPLOAD;
  element.FailDescription = row.FAIL_DESCRIPTION;
  element.IsDirectory = row.IS_DIRECTORY;
  element.BeginTime = row.BEGIN_TIME;
  element.EndTime = row.END_TIME;
  element.TaskId = row.TASK_ID;
  element.TryTimes = row.TRYTIMES;
  element.ModifyTime = row.MODIFYTIME;
  element.Md5 = row.MD5;
  element.TaskUrl = row.TASKURL;
  element.SharePath = row.SHAREPATH;
  element.TaskIndex = row.TASKINDEX;
  element.Conflict = row.CONFICT;
  element.TopSpeed = row.TOPSPEED;
}
