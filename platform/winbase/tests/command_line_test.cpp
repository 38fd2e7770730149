// The options every program answers: help and version wherever they stand,
// anything the program does not take refused with its name.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "winbase/command_line.h"

namespace nuvrel {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> args;
  bool operands;
  std::optional<int> status;
  std::string out;  // a part of standard output ("" with `err`: nothing)
  std::string err;  // a part of standard error ("": nothing)
};

TEST(CommandLineTest, AnswersHelpVersionAndRefusesWhatTheProgramDoesNotTake) {
  const std::vector<Case> cases = {
      {"nothing", {}, false, std::nullopt, "", ""},
      {"help", {"--help"}, false, 0, "usage: tool [--fast]\n  --help", ""},
      {"short help", {"-h"}, false, 0, "usage: tool", ""},
      {"version", {"--version"}, false, 0, "tool " + std::string(ProgramVersion()) + "\n", ""},
      {"help after a command", {"show", "--help"}, true, 0, "usage: tool", ""},
      {"help wins over a bad option", {"--bogus", "--help"}, false, 0, "usage: tool", ""},
      {"an option it takes", {"--fast"}, false, std::nullopt, "", ""},
      {"an unknown option", {"--fast", "--bogus"}, false, 2, "", "tool: unknown option '--bogus'"},
      {"an unknown short option", {"-x"}, false, 2, "", "tool: unknown option '-x'"},
      {"a word where none is taken", {"remove"}, false, 2, "", "tool: unexpected argument 'remove'"},
      {"an unknown option before the command", {"--bogus", "show"}, true, 2, "", "'--bogus'"},
      {"the command's own options and values", {"states", "1", "-21", "--bogus"}, true, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out, err;
    CommandLineOptions options{"tool", "usage: tool [--fast]\n", {"--fast"}, c.operands};
    EXPECT_EQ(AnswerCommandLine(c.args, options, out, err), c.status);
    if (c.out.empty())
      EXPECT_EQ(out.str(), "");
    else
      EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
    if (c.err.empty())
      EXPECT_EQ(err.str(), "");
    else
      EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    // An error is one line.
    if (!err.str().empty()) {
      EXPECT_EQ(err.str().find('\n'), err.str().size() - 1);
    }
  }
}

}  // namespace
}  // namespace nuvrel
