// The screen that a test runs on.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <string>

namespace qmx::test {

// A test run on a screen of its own (QMX_TEST_SCREEN, "WxH", set by qmx_add_test's SCREENS) sees
// that screen: one that did not take fails instead of testing the plain screen again.
inline void AssertTheRunsScreen() {
  if (const char* size = std::getenv("QMX_TEST_SCREEN")) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(std::to_string(screen.width()) + "x" + std::to_string(screen.height()), size);
  }
}

}  // namespace qmx::test
