// The shell's "open" of a web address; tests observe it instead.
#pragma once

#include <functional>
#include <string>

namespace rt {

// Asks the desktop to open the address; the result is not examined.
void OpenUrl(const std::string& url);
void SetOpenUrlHandler(std::function<void(const std::string&)> handler);

}  // namespace rt
