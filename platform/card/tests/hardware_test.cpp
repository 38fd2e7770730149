/*
 * Checks the text form of a hardware description and the file that stores it. The first tests
 * parse and format strings in memory, including the refusals and the number syntax. The later ones
 * save, load and edit the file in the system directory of a test machine, which has to exist
 * before the path is asked for. They also cover what happens when something other than a file is
 * there, when an edit fails and when several processes edit at once.
 */
#include "card/hardware.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "winbase/windir.h"

using namespace nuvrel;
using namespace nuvrel::card;

TEST(HardwareFile, EveryDetailSurvivesFormatAndParse) {
  HardwareDescription hw;
  // Mixes signs and zeros, so a lost sign or a dropped trailing zero would show.
  hw.states = std::array<std::int32_t, 5>{1, -21, 1, 0, 0};
  CardDescription a;
  // Too large for a signed 32-bit number, so the value survives only if it is kept unsigned or
  // read into something wider.
  a.devNode = 0xDEADBEEF;
  a.noNumeral = true;
  a.names[{Direction::in, kAdat34}] = "Other ADAT 3 4";
  CardDescription b;
  b.devNode = 7;
  b.missing = {{Direction::in, kAdat78}, {Direction::out, kAnalog}};
  b.numberedAs = 3;
  b.adatNoDash = true;
  hw.cards = {a, b};
  // One device for each kind of position: before the cards, after the card with index 0, and at
  // the end.
  hw.foreign = {{Direction::out, "SB Live Wave", 2, 100, kForeignFirst},
                {Direction::in, "Line In X", 5, 6, 0},
                {Direction::in, "USB Mic", 9, 9, kForeignLast}};

  HardwareDescription back = ParseHardware(FormatHardware(hw));
  EXPECT_EQ(back.states, hw.states);
  ASSERT_EQ(back.cards.size(), 2u);
  EXPECT_EQ(back.cards[0].devNode, 0xDEADBEEFu);
  EXPECT_TRUE(back.cards[0].noNumeral);
  EXPECT_FALSE(back.cards[0].adatNoDash);
  EXPECT_EQ(back.cards[0].names, a.names);
  EXPECT_EQ(back.cards[1].missing, b.missing);
  EXPECT_EQ(back.cards[1].numberedAs, 3);
  EXPECT_TRUE(back.cards[1].adatNoDash);
  // The sizes are asserted first because the loop indexes the parsed list.
  ASSERT_EQ(back.foreign.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.foreign[i].direction, hw.foreign[i].direction);
    EXPECT_EQ(back.foreign[i].name, hw.foreign[i].name);
    EXPECT_EQ(back.foreign[i].manufacturer, hw.foreign[i].manufacturer);
    EXPECT_EQ(back.foreign[i].product, hw.foreign[i].product);
    EXPECT_EQ(back.foreign[i].after, hw.foreign[i].after);
  }
}

TEST(HardwareFile, HandWrittenFileWithCommentsCaseAndShortForms) {
  // Mixes both line endings, both comment signs, upper and lower case, spaces around the equals
  // sign, and decimal and hexadecimal numbers, since people edit this file by hand.
  HardwareDescription hw = ParseHardware(
      "; two cards\n"
      "[card1]\n"
      "devnode = 4097\n"
      "\n"
      "[CARD2]\r\n"
      "DevNode=0x20\r\n"
      "Complete=no\r\n"
      "# the second card lacks its last ADAT input\r\n");
  ASSERT_EQ(hw.cards.size(), 2u);
  EXPECT_EQ(hw.cards[0].devNode, 4097u);
  EXPECT_TRUE(hw.cards[0].Complete());
  // Complete=no without a list of missing devices stands for one particular gap, the last ADAT
  // input. The output of the same pair is still shown.
  EXPECT_FALSE(hw.cards[1].Complete());
  EXPECT_FALSE(hw.cards[1].Shows(Direction::in, kAdat78));
  EXPECT_TRUE(hw.cards[1].Shows(Direction::out, kAdat78));
  // Without stored states the driver and every card present report ready.
  EXPECT_EQ(hw.States().states, (std::array<std::int32_t, 5>{1, 1, 1, 0, 0}));
}

TEST(HardwareFile, MalformedFilesAreRefusedWithLineAndReason) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[Card1]\nDevNode=12x\n", "line 2: DevNode must be an integer"},
      {"[Card1]\nDevNode=-1\n", "line 2: DevNode must be an integer from 0"},
      {"[Card5]\n", "line 1: unknown section [Card5]"},
      {"[Card1]\n[card1]\n", "line 2: section [card1] repeats the section of line 1"},
      {"[Card1]\nDevNode=1\nDevNode=2\n", "line 3: key DevNode appears twice in its section (first in line 2)"},
      // One foreign device under two spellings of its number, or a number beyond int.
      {"[Foreign1]\nName=a\n[Foreign01]\nName=b\n", "line 3: section [Foreign01] repeats the section of line 1"},
      {"[Foreign1]\nName=a\n[Foreign4294967297]\nName=b\n", "line 3: unknown section [Foreign4294967297]"},
      {"[Foreign+1]\nName=a\n", "line 1: unknown section [Foreign+1]"},
      {"[Foreign 1]\nName=a\n", "line 1: unknown section [Foreign 1]"},
      {"[Foreign0]\nName=a\n", "line 1: unknown section [Foreign0]"},
      {"[Card1]\nDevNode=--5\n", "line 2: DevNode must be an integer"},
      {"[Card1]\nDevNode=0x-5\n", "line 2: DevNode must be an integer"},
      {"[Driver]\nStates=--9223372036854775808\n", "line 2: States must be an integer"},
      {"DevNode=1\n", "line 1: key DevNode outside of a section"},
      {"[Card1]\nColour=red\n", "line 2: unknown key Colour in [Card1]"},
      {"[Card1]\nComplete=maybe\n", "line 2: Complete must be yes or no"},
      {"[Card1]\nMissing=in:adat9-10\n", "line 2: Missing lists devices"},
      {"[Card1]\nFaults=no-numeral,typo\n", "line 2: unknown fault \"typo\""},
      {"[Card1]\nNumberedAs=5\n", "line 2: NumberedAs must be an integer from 1 to 4"},
      {"[Card1]\nName.out.analog="
       "12345678901234567890123456789012\n",
       "line 2: Name.out.analog must have 1 to 31"},
      {"[Card1]\nName.sideways.analog=x\n", "line 2: a rewritten name is written Name.DIRECTION.KIND"},
      {"[Card1]\nComplete=yes\nMissing=out:analog\n", "Complete=yes but lists Missing"},
      {"[Card2]\n", "[Card1] is missing before [Card2]"},
      {"[Driver]\nStates=1,2,3,4,5,6\n", "line 2: States takes 1 to 5 integers"},
      {"[Driver]\nStates=1,x\n", "line 2: States must be an integer"},
      {"[Foreign1]\nDirection=out\n", "line 1: [Foreign1] needs a Name"},
      {"[Foreign1]\nName=x\nPosition=middle\n", "line 3: Position must be first, last or after-card1"},
      {"[Card1\n", "line 1: section header without closing ']'"},
      {"[Card1]\njust words\n", "line 2: expected key=value or [section]"},
  };
  // Several rows sit right on a limit. 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, so
  // it must not pass for a repeated [Foreign1]. The long name has 32 characters, one more than
  // allowed.
  for (const auto& c : cases) {
    try {
      ParseHardware(c.text);
      // Reached only when nothing was thrown, so a text that is accepted counts as a failure too.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const HardwareFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << "text: " << c.text << "\nmessage: " << e.what();
    }
  }
}

// The sign comes before the base prefix, once at most, and spaces are allowed around the number
// but not inside it. The limits are lopsided: the magnitude 2^63 is valid with a minus sign and
// out of range without one, so 0x8000000000000000 is refused while -0x8000000000000000 gives
// LLONG_MIN.
TEST(HardwareFile, NumbersAreOneSignOneBaseAndInRange) {
  const struct {
    const char* text;
    std::optional<long long> value;
  } cases[] = {
      {"5", 5},
      {"+5", 5},
      {"-5", -5},
      {" 7 ", 7},
      {"0x1F", 31},
      {"-0x10", -16},
      {"9223372036854775807", LLONG_MAX},
      {"-9223372036854775808", LLONG_MIN},
      {"-0x8000000000000000", LLONG_MIN},
      {"--5", std::nullopt},
      {"+-5", std::nullopt},
      {"0x-5", std::nullopt},
      {"0x+5", std::nullopt},
      {"--9223372036854775808", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"0x8000000000000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"1 2", std::nullopt},
      {"12x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(HardwareFile, ZeroCardsAndStoredStatesAreValid) {
  HardwareDescription hw = ParseHardware("[Driver]\nStates=-17\n");
  EXPECT_TRUE(hw.cards.empty());
  // One stored state is enough; the places after it are filled with 0 and not with a ready state.
  EXPECT_EQ(hw.States().states, (std::array<std::int32_t, 5>{-17, 0, 0, 0, 0}));
}

TEST(HardwareFile, SavedFileLivesInTheSystemDirectoryAndLoadsBack) {
  nuvrel::testsupport::Machine machine;
  HardwareDescription hw = DefaultHardware();
  // The default description has one card, so this is the second, at index 1.
  hw.cards.push_back(CardDescription{});
  hw.cards[1].devNode = 0x55;
  SaveHardwareFile(hw);
  EXPECT_EQ(HardwareFilePath(), SystemDirectory() + "/Nuvrel.DRV");
  HardwareDescription back = LoadHardwareFile();
  ASSERT_EQ(back.cards.size(), 2u);
  EXPECT_EQ(back.cards[0].devNode, DefaultDevNode(0));
  EXPECT_EQ(back.cards[1].devNode, 0x55u);

  // Opening the stream empties the saved file first, so only the malformed text is left in it.
  std::ofstream(HardwareFilePath()) << "[Card1]\nDevNode=zz\n";
  try {
    LoadHardwareFile();
    ADD_FAILURE() << "a malformed file loaded";
  } catch (const HardwareFileError& e) {
    // An error from a file puts the file name before the line number, which the parser alone does
    // not know.
    EXPECT_NE(std::string(e.what()).find("Nuvrel.DRV: line 2"), std::string::npos) << e.what();
  }
}

// Whatever stands at the module's name that is no regular file is refused
// with its name, never read as an empty description (zero cards, driver
// ready), and a pipe there never blocks the reader.
TEST(HardwareFile, AFolderOrPipeAtTheModulesNameIsRefusedWithItsName) {
  const struct {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*make)(const std::string& path);
    const char* expected;
  } cases[] = {
      {"folder", [](const std::string& p) { std::filesystem::create_directories(p); }, "Nuvrel.DRV: is a folder"},
      {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "Nuvrel.DRV: is not a regular file"},
      {"nothing", [](const std::string&) {}, "Nuvrel.DRV: cannot be read (No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case, so the folder or pipe of one case is not in the way of the
    // next.
    nuvrel::testsupport::Machine machine;
    c.make(HardwareFilePath());
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        // The call without a path and the one with it must refuse alike.
        attempt == 0 ? LoadHardwareFile() : LoadHardwareFile(HardwareFilePath());
        ADD_FAILURE() << "loaded";
      } catch (const HardwareFileError& e) {
        EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      }
    }
    // Editing needs the current description first, so it has to fail as well and must not replace
    // the object or start from an empty description. The empty edit shows that the failure does
    // not come from the change.
    EXPECT_THROW(EditHardwareFile([](HardwareDescription&) {}), HardwareFileError);
  }
}

// Editing keeps the file's mode, clears away what a killed writer left, and
// changes nothing when the edit itself fails.
TEST(HardwareFile, AnEditKeepsTheModeAndLeavesNoTemporaryFile) {
  nuvrel::testsupport::Machine machine;
  SaveHardwareFile(DefaultHardware());
  const std::string path = HardwareFilePath();
  // A mode chosen apart from the one the file was created with, so a replaced file that lost it
  // would be noticed.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // Named like the temporary file of a writer that was killed, which the next edit has to
  // recognise and remove.
  const std::string leftover = SystemDirectory() + "/.Nuvrel.DRV.~Ab3dEf";
  std::ofstream(leftover) << "half a file";
  EditHardwareFile([](HardwareDescription& hw) { hw.cards[0].devNode = 0x77; });
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds and leaves the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(LoadHardwareFile().cards[0].devNode, 0x77u);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SystemDirectory()))
    names.insert(entry.path().filename().string());
  // Comparing the whole directory catches the old leftover as well as anything the edit itself
  // might leave behind.
  EXPECT_EQ(names, std::set<std::string>{"Nuvrel.DRV"});

  const std::string before = [&] {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // The edit empties the description before it throws, so a write of the half-made change would be
  // seen in the file. The exception has to reach the caller with its own type.
  EXPECT_THROW(EditHardwareFile([](HardwareDescription& hw) {
                 hw.cards.clear();
                 throw std::runtime_error("refused");
               }),
               std::runtime_error);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

// Processes editing at once each see the others' result: no edit is lost.
TEST(HardwareFile, EditsOfSeveralProcessesAtOnceAreAllKept) {
  nuvrel::testsupport::Machine machine;
  SaveHardwareFile(DefaultHardware());
  constexpr int kProcesses = 4;
  constexpr int kEdits = 10;
  std::vector<std::function<int()>> editors;
  for (int p = 0; p < kProcesses; ++p) {
    // p is captured by value, because the loop variable has moved on by the time the function
    // runs.
    editors.push_back([p] {
      for (int e = 0; e < kEdits; ++e) {
        try {
          // Loading, changing and saving have to be one step towards other processes. If two of
          // them loaded the same list, the one saving last would drop the other's device.
          EditHardwareFile([&](HardwareDescription& hw) {
            // Process and edit number make the name unique, so a lost edit is exactly one missing
            // name.
            hw.foreign.push_back({Direction::out, "P" + std::to_string(p) + " E" + std::to_string(e), 1, 1,
                                  kForeignLast});
          });
        } catch (...) {
          // A failure in a child process does not reach the parent's test result by itself, so it
          // is passed on as an exit code.
          return 1;
        }
      }
      return 0;
    });
  }
  EXPECT_EQ(nuvrel::testsupport::RunInChildren(editors), "");
  std::set<std::string> names;
  for (const ForeignDevice& d : LoadHardwareFile().foreign) names.insert(d.name);
  // Four processes with ten edits each leave 40 different names.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kProcesses * kEdits));
}
