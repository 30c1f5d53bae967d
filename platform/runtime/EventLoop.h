// Which event loop the program runs on. Called before the application object exists.
#pragma once

namespace rt {

void ChooseEventLoop();

}  // namespace rt
