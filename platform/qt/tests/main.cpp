// The main of every Qt test program (library vclqt_test_main): the tests
// share one presentation session, as Qt allows one application object per
// process, on an emulated machine of their own that is removed at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "qt/session.h"

namespace {
std::string FreshFolder(const char* name) {
  auto dir =
      std::filesystem::temp_directory_path() / (std::string("nuvrel-qt-") + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Private, as the runtime directory must be.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  return dir.string();
}
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // Run by hand without a display: draw offscreen, as under CTest.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("WINDIR", FreshFolder("windir").c_str(), 1);
  setenv("NUVREL_RUNTIME_DIR", FreshFolder("runtime").c_str(), 1);
  static int qt_argc = 1;
  static char* qt_argv[] = {argv[0], nullptr};
  int result;
  {
    auto session = nuvrel::qt::StartPresentation(qt_argc, qt_argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(std::getenv("WINDIR"), ignored);
  std::filesystem::remove_all(std::getenv("NUVREL_RUNTIME_DIR"), ignored);
  return result;
}
