/*
 * Sends a web address to QDesktopServices, or to a test's handler instead when one is set, so
 * tests see the address without opening anything.
 */
#include "platform/runtime/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace rt {
namespace {
std::function<void(const std::string&)> gHandler;
}

void OpenUrl(const std::string& url) {
  if (gHandler) return gHandler(url);
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void SetOpenUrlHandler(std::function<void(const std::string&)> handler) { gHandler = std::move(handler); }

}  // namespace rt
