/*
 * Gives three of the manager's state methods empty bodies.
 */
#include "Cache/Manager/CCacheManager.h"
void CCacheManager::SaveDownloadState() {}
void CCacheManager::CheckTaskState() {}
void CCacheManager::SaveThumbState() {}
