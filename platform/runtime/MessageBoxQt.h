// The real message box, which MessageBox shows unless a handler is set.
#pragma once

#include <QMessageBox>

#include "platform/runtime/DialogOwner.h"
#include "platform/runtime/Runtime.h"

namespace rt {

// The box that MessageBox shows for a request, set up and given to the dialog owner but not shown.
DialogPtr<QMessageBox> MakeMessageBox(const MessageRequest& request);

}  // namespace rt
