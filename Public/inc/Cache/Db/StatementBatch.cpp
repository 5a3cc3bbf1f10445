#include "Cache/Db/StatementBatch.h"

bool StepSucceeded(int rc, StepRule rule) {
  if (rc == SQLITE_DONE) return true;
  return rule == StepRule::DoneOrConstraint && (rc & 0xff) == SQLITE_CONSTRAINT;
}
