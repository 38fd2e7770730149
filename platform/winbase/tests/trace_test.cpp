/*
 * Drives the trace channels through the environment and catches the lines in a sink. Each change
 * of the environment needs a Reconfigure to take effect.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "winbase/trace.h"

using namespace nuvrel;

TEST(Trace, PrintsOnlyTheChannelsAskedForInOneLineFormat) {
  std::vector<std::string> lines;
  trace::SetSinkForTesting([&](const std::string& l) { lines.push_back(l); });
  // Items apply from left to right, so the later -shell undoes +shell.
  setenv("NUVREL_DEBUG", "+msgbox,+shell,-shell", 1);
  trace::Reconfigure();
  EXPECT_TRUE(trace::On(trace::Channel::msgbox));
  EXPECT_FALSE(trace::On(trace::Channel::shell));
  trace::Line(trace::Channel::msgbox, "MessageBoxA caption=\"x\"");
  // This channel was not asked for, so the sink still holds one line.
  trace::Line(trace::Channel::registry, "RegDeleteKeyA");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "trace:msgbox:winbase_tests:" + std::to_string(getpid()) + ": MessageBoxA caption=\"x\"");

  setenv("NUVREL_DEBUG", "+all", 1);
  trace::Reconfigure();
  EXPECT_TRUE(trace::On(trace::Channel::card));
  unsetenv("NUVREL_DEBUG");
  trace::Reconfigure();
  // The sink refers to the local `lines`, so it is removed before they go.
  trace::SetSinkForTesting(nullptr);
}
