#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Library.h"
#include "platform/runtime/Runtime.h"

namespace {

TEST(Runtime, RandomSequenceIsTheSameAtEveryStartAndStaysInRange) {
  rt::ResetRandom();
  std::vector<float> first;
  for (int i = 0; i < 1000; ++i) {
    const float r = rt::Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    first.push_back(r);
  }
  rt::ResetRandom();
  for (float r : first) EXPECT_EQ(rt::Rnd(), r);
}

// The program runs on Qt's own event loop; a QT_NO_GLIB of the user's, even an empty one (which
// asks for GLib's loop), stays as it was.
TEST(Runtime, EventLoopChoiceLeavesTheUsersSettingAlone) {
  const char* saved = std::getenv("QT_NO_GLIB");
  const std::string savedValue = saved ? saved : "";
  struct Case {
    const char* before;  // nullptr: not set
    const char* after;
  };
  for (const Case& c : {Case{nullptr, "1"}, Case{"", ""}, Case{"1", "1"}, Case{"0", "0"}}) {
    if (c.before) setenv("QT_NO_GLIB", c.before, 1);
    else unsetenv("QT_NO_GLIB");
    rt::ChooseEventLoop();
    const char* now = std::getenv("QT_NO_GLIB");
    ASSERT_NE(now, nullptr) << (c.before ? c.before : "(unset)");
    EXPECT_STREQ(now, c.after) << (c.before ? c.before : "(unset)");
  }
  if (saved) setenv("QT_NO_GLIB", savedValue.c_str(), 1);
  else unsetenv("QT_NO_GLIB");
}

// Opens a library through the system's search path only (the own folder is empty) and gives the
// failure's description.
std::string OpenErrorOnTheSearchPath(const std::string& name) {
  const std::string folder = ::testing::TempDir() + "rt-empty";
  std::filesystem::create_directories(folder);
  rt::SetLibrarySearch(folder, true);
  std::string error;
  EXPECT_EQ(rt::OpenLibrary(name, error), nullptr);
  rt::ResetLibrarySearch();
  return error;
}

// Whatever language the loader speaks (this suite runs under a German locale too).
TEST(Runtime, MissingLibraryFileSaysFileNotFound) {
  const std::string error = OpenErrorOnTheSearchPath("surely-not-here");
  EXPECT_NE(error.find("File not found"), std::string::npos) << error;
}

TEST(Runtime, LibraryOnTheSearchPathWithAMissingDependencyIsNotReportedAsMissing) {
  const std::string error = OpenErrorOnTheSearchPath("qmxneedsgone");
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("File not found"), std::string::npos) << error;
}

TEST(Runtime, BrokenLibraryFileIsNotReportedAsMissing) {
  const std::string folder = ::testing::TempDir() + "rt-broken";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/libbroken.so") << "not a library";
  rt::SetLibrarySearch(folder, false);
  std::string error;
  EXPECT_EQ(rt::OpenLibrary("broken", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("File not found"), std::string::npos) << error;
  rt::ResetLibrarySearch();
}

TEST(Runtime, EndHandlerSeesTheCode) {
  struct Ended {
    int code;
  };
  rt::SetEndHandler([](int code) { throw Ended{code}; });
  try {
    rt::EndProgram(5);
    FAIL() << "EndProgram returned";
  } catch (const Ended& e) {
    EXPECT_EQ(e.code, 5);
  }
  rt::ResetSeams();
}

}  // namespace
