/*
 * Creates the plug object on demand; after a failure the next Get tries again.
 */
#include "IpcWindow/WebPlugObject.h"

IPlugInterface* WebPlugObject::Get() {
  if (!plug_) plug_.reset(CreatePlugInterface());
  return plug_.get();
}
