// Test entry for suites that need a QApplication (windows and widgets run offscreen).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  // A test that a window manager touches (QMX_TEST_WM names the screen size) runs once more on an
  // X server of its own under openbox: offscreen windows have no frames.
  if (qEnvironmentVariableIsSet("QMX_TEST_WM") && !qEnvironmentVariableIsSet("QMX_ON_WINDOW_MANAGER")) {
    QByteArray size = qgetenv("QMX_TEST_WM");
    std::vector<char*> args{const_cast<char*>(QMX_WITH_WINDOW_MANAGER), size.data()};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(QMX_WITH_WINDOW_MANAGER, args.data());
    std::perror(QMX_WITH_WINDOW_MANAGER);
    return 1;
  }
  // Otherwise offscreen always; a run may give the offscreen platform screens of its own sizes.
  if (!qEnvironmentVariableIsSet("QMX_ON_WINDOW_MANAGER") &&
      !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
