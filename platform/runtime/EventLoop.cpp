#include "platform/runtime/EventLoop.h"

namespace rt {

void ChooseEventLoop() {}

}  // namespace rt
