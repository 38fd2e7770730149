/*
 * Builds menus through the Win32 menu calls and reads them back by position and by command id,
 * then lets a scripted presenter choose from them. The system menu is derived from the style of
 * its window, kept per window and dropped on revert or when the window is destroyed. Popup menus
 * belong to the caller until they are attached to another menu, which then frees them along with
 * itself. Choices travel back as a return value, as WM_COMMAND or, for the system menu, as
 * WM_SYSCOMMAND.
 */
#include "user/menus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "user/messages.h"
#include "user/tests/recorder.h"

namespace nuvrel::user {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Recorder;

// Lists the ids in menu order. A separator shows up as 0 and a popup entry as the UINT value of
// -1, so the position of each entry can be compared too.
std::vector<UINT> Ids(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  return ids;
}

// The returned length, not the terminator, sets the size of the string. An item that is not found
// has length 0 and gives an empty string.
std::string Text(HMENU menu, UINT item, UINT flags) {
  char buf[256];
  int n = GetMenuStringA(menu, item, buf, sizeof buf, flags);
  return std::string(buf, n);
}

class MenuTest : public ::testing::Test {
 protected:
  // The tests run on one thread and share its message queue, so what one test leaves there must
  // not reach the next. This runs while rec still exists.
  void TearDown() override { testing::ResetThreadQueue(); }
  Recorder rec;
};

TEST_F(MenuTest, SystemMenuEntriesFollowTheWindowStyle) {
  struct Case {
    const char* what;
    DWORD style;
    std::vector<UINT> ids;  // 0: separator
  } cases[] = {
      {"sizeable with both boxes",
       WS_OVERLAPPEDWINDOW,
       {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}},
      {"dialog frame", WS_CAPTION | WS_SYSMENU, {SC_MOVE, 0, SC_CLOSE}},
      {"minimise box only", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE}},
      {"fixed size with maximise box",
       WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX,
       {SC_RESTORE, SC_MOVE, SC_MAXIMIZE, 0, SC_CLOSE}},
  };
  for (const auto& c : cases) {
    HWND h = rec.Create(nullptr, c.style);
    HMENU menu = GetSystemMenu(h, FALSE);
    ASSERT_NE(menu, nullptr) << c.what;
    EXPECT_THAT(Ids(menu), ElementsAreArray(c.ids)) << c.what;
    EXPECT_EQ(GetSystemMenu(h, FALSE), menu) << "the window keeps its copy";
    // The separator sits just before Close, at index size - 2: 5 of the 7 entries of the sizeable
    // window, 1 of the 3 of the dialog frame. The id 0 alone would not prove that the entry is a
    // separator.
    EXPECT_EQ(GetMenuState(menu, c.ids.size() - 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR) << c.what;
  }
  // German, as every other text of the programs (the presentation translates).
  HWND h = rec.Create(nullptr, WS_OVERLAPPEDWINDOW);
  HMENU menu = GetSystemMenu(h, FALSE);
  EXPECT_EQ(Text(menu, SC_RESTORE, MF_BYCOMMAND), "&Wiederherstellen");
  EXPECT_EQ(Text(menu, SC_MOVE, MF_BYCOMMAND), "&Verschieben");
  EXPECT_EQ(Text(menu, SC_SIZE, MF_BYCOMMAND), "&Größe ändern");
  EXPECT_EQ(Text(menu, SC_MINIMIZE, MF_BYCOMMAND), "Mi&nimieren");
  EXPECT_EQ(Text(menu, SC_MAXIMIZE, MF_BYCOMMAND), "Ma&ximieren");
  EXPECT_EQ(Text(menu, SC_CLOSE, MF_BYCOMMAND), "&Schließen\tAlt+F4");
}

TEST_F(MenuTest, RevertDiscardsTheCopyAndTheNextOneFollowsTheNewStyle) {
  HWND h = rec.Create();
  HMENU first = GetSystemMenu(h, FALSE);
  // This entry marks the first copy as changed by the program, so the list further down also shows
  // that the next copy starts without it.
  AppendMenuA(first, MF_STRING, 0x100, " Info...");
  // A revert returns null and not a fresh menu; the handle held so far is dead from here on, and
  // the next call with FALSE builds the new copy.
  EXPECT_EQ(GetSystemMenu(h, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(first));
  SetWindowStyle(h, WS_CAPTION | WS_SYSMENU);
  // Without a sizing frame and without boxes, Restore, Size, Minimize and Maximize have nothing to
  // act on and are left out.
  EXPECT_THAT(Ids(GetSystemMenu(h, FALSE)), ElementsAre(SC_MOVE, 0u, SC_CLOSE));
  HMENU menu = GetSystemMenu(h, FALSE);
  DestroyWindow(h);
  EXPECT_FALSE(IsMenu(menu)) << "the copy goes with its window";
  EXPECT_EQ(GetSystemMenu(h, FALSE), nullptr);
}

TEST_F(MenuTest, ChoosingASystemMenuEntrySendsItsCommand) {
  HWND h = rec.Create(nullptr, WS_OVERLAPPEDWINDOW, true);
  HMENU menu = GetSystemMenu(h, FALSE);
  // Windows keeps the low four bits of a WM_SYSCOMMAND wParam for itself, so an id added to the
  // system menu has them clear, as 0x1230 does.
  AppendMenuA(menu, MF_STRING, 0x1230, " P&eak Meter");
  // Drops what creating the window delivered, so that the single message counted below is the
  // command.
  rec.Clear();
  SystemMenuChosen(h, 0x1230);
  ASSERT_EQ(rec.Got().size(), 1u);
  EXPECT_EQ(rec.Got()[0].msg, WM_SYSCOMMAND);
  EXPECT_EQ(rec.Got()[0].wParam, 0x1230u);
  SystemMenuChosen(h, SC_CLOSE);
  EXPECT_FALSE(IsWindow(h)) << "Close ends in WM_CLOSE and the default handling";
}

TEST_F(MenuTest, AppendModifyAndCheckMarks) {
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_CHECKED, 0x10, " P&eak Meter"));
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_UNCHECKED, 0x20, " &Monitoring"));
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_GRAYED, 0x30, " Info..."));
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_THAT(Ids(menu), ElementsAre(0u, 0x10u, 0x20u, 0x30u));

  // Each state is compared as a whole, not masked: an unchecked, enabled string entry is exactly
  // 0, and no other flag may slip in.
  struct StateCase {
    UINT item, by, flags;
  } states[] = {
      {0, MF_BYPOSITION, MF_SEPARATOR},
      {0x10, MF_BYCOMMAND, MF_CHECKED},
      {0x20, MF_BYCOMMAND, 0},
      {3, MF_BYPOSITION, MF_GRAYED},
  };
  for (const auto& s : states) EXPECT_EQ(GetMenuState(menu, s.item, s.by), s.flags) << s.item;

  // The return value is the mark from before the call. The first call therefore still reports
  // MF_CHECKED, and the repeated one shows that the mark was really removed.
  EXPECT_EQ(CheckMenuItem(menu, 0x10, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 0x10, MF_BYCOMMAND | MF_UNCHECKED), MF_UNCHECKED);
  // Position 2 is the entry with id 0x20. Setting it by position and reading it by command shows
  // that both ways reach the same entry.
  EXPECT_EQ(CheckMenuItem(menu, 2, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(menu, 0x20, MF_BYCOMMAND), MF_CHECKED);
  // A missing item gives all bits set, because 0 already means that the item was found unchecked.
  EXPECT_EQ(CheckMenuItem(menu, 0x99, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));

  // Modify by command: new text and mark, same place.
  ASSERT_TRUE(ModifyMenuA(menu, 0x10, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 0x10, " Peak &Meter/Fader"));
  EXPECT_EQ(Text(menu, 1, MF_BYPOSITION), " Peak &Meter/Fader");
  EXPECT_EQ(GetMenuState(menu, 0x10, MF_BYCOMMAND), MF_CHECKED);
  // Modify by position, changing the id too.
  ASSERT_TRUE(ModifyMenuA(menu, 2, MF_BYPOSITION | MF_STRING, 0x21, " Fenstersteuerung anzeigen"));
  EXPECT_EQ(GetMenuItemID(menu, 2), 0x21u);
  // The new flags replace the old state. The check mark set on this entry earlier is gone because
  // the modify call did not repeat MF_CHECKED.
  EXPECT_EQ(GetMenuState(menu, 0x21, MF_BYCOMMAND), 0u);
  // The entry is now known as 0x21, so its former id 0x20 finds nothing.
  EXPECT_FALSE(ModifyMenuA(menu, 0x20, MF_BYCOMMAND | MF_STRING, 0x20, "gone"));
  EXPECT_FALSE(ModifyMenuA(menu, 9, MF_BYPOSITION | MF_STRING, 0x20, "past the end"));
  EXPECT_EQ(GetMenuItemCount(menu), 4) << "failed calls change nothing";
  EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(MenuTest, TextsAreCopiedWithinTheBufferAndUmlautsStayIntact) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, " Einstellungen für Zentam");
  char buf[8];
  // A null buffer asks for the length alone. It counts UTF-8 bytes without the terminator: 25
  // characters, of which the ü takes two bytes, make 26.
  EXPECT_EQ(GetMenuStringA(menu, 1, nullptr, 0, MF_BYCOMMAND), 26);
  // Eight bytes hold seven of text and the terminator, and the result counts only the seven that
  // were copied.
  EXPECT_EQ(GetMenuStringA(menu, 1, buf, sizeof buf, MF_BYCOMMAND), 7);
  EXPECT_STREQ(buf, " Einste");
  EXPECT_EQ(GetMenuStringA(menu, 2, buf, sizeof buf, MF_BYCOMMAND), 0);
  EXPECT_EQ(Text(menu, 1, MF_BYCOMMAND), " Einstellungen für Zentam");
  DestroyMenu(menu);
}

TEST_F(MenuTest, PopupItemsReportTheirSubmenuAndAreFreedWithTheirMenu) {
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 0x41, "a");
  AppendMenuA(sub, MF_STRING, 0x42, "b");
  HMENU menu = CreateMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Datei"));
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(menu, 0), sub);
  // For a popup the high byte of the low word holds the number of entries in the submenu: two
  // entries give 0x200, and with MF_POPUP (0x10) the state is 0x210.
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  EXPECT_EQ(CheckMenuItem(menu, 0x42, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED) << "by command searches submenus";
  EXPECT_EQ(GetMenuState(sub, 0x42, MF_BYCOMMAND), MF_CHECKED);
  // A value that is not a menu handle must be refused here, since the parent later frees whatever
  // is attached to it.
  EXPECT_FALSE(AppendMenuA(menu, MF_POPUP, 0x1234, "not a menu"));
  // Destroying the parent takes sub along, so sub must not be destroyed separately afterwards.
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(MenuTest, InsertRemoveAndDelete) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "one");
  AppendMenuA(menu, MF_STRING, 3, "three");
  // By command, the second argument names the entry to insert before: 2 goes in front of 3, which
  // turns 1, 3 into 1, 2, 3.
  ASSERT_TRUE(InsertMenuA(menu, 3, MF_BYCOMMAND | MF_STRING, 2, "two"));
  // Position -1 means the end, so 4 is appended.
  ASSERT_TRUE(InsertMenuA(menu, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 4, "four"));
  EXPECT_THAT(Ids(menu), ElementsAre(1u, 2u, 3u, 4u));
  HMENU sub = CreatePopupMenu();
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
  // Positions count from 0, so the popup behind the four entries is at 4. Only the entry is taken
  // out, and the submenu goes back to the caller, who can attach it again or has to destroy it.
  ASSERT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub)) << "RemoveMenu leaves the submenu alive";
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
  // Unlike RemoveMenu, DeleteMenu also destroys the submenu of the entry.
  ASSERT_TRUE(DeleteMenu(menu, 4, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  ASSERT_TRUE(DeleteMenu(menu, 2, MF_BYCOMMAND));
  EXPECT_THAT(Ids(menu), ElementsAre(1u, 3u, 4u));
  EXPECT_FALSE(DeleteMenu(menu, 2, MF_BYCOMMAND));
  DestroyMenu(menu);
}

TEST_F(MenuTest, TrackPopupMenuAsksThePresenterAndReportsTheChoice) {
  testing::ScriptedMenus menus;
  HWND owner = rec.Create();
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 101, "Open");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_GRAYED, 102, "Disabled");
  AppendMenuA(menu, MF_STRING, 103, "Exit");

  // The result has two meanings. With TPM_RETURNCMD it is the chosen id, or 0 for none, and the
  // owner gets no WM_COMMAND. Without it the result is TRUE or FALSE and the owner is told, unless
  // TPM_NONOTIFY is set. So 103 with no flags gives TRUE and one command, while 101 with
  // TPM_RETURNCMD gives 101 and none.
  struct Case {
    UINT choose;  // 0: dismiss (empty script)
    UINT flags;
    BOOL result;
    std::vector<UINT> commands;  // WM_COMMAND ids the owner gets
  } cases[] = {
      {103, 0, TRUE, {103}},         {101, TPM_RETURNCMD, 101, {}}, {0, 0, FALSE, {}},
      {102, TPM_RETURNCMD, 0, {}},  // grayed: counts as no choice
      {999, 0, FALSE, {}},          // not in the menu
      {101, TPM_NONOTIFY, TRUE, {}},
  };
  for (const auto& c : cases) {
    if (c.choose) menus.Choose(c.choose);
    rec.Clear();
    EXPECT_EQ(TrackPopupMenu(menu, c.flags, 10, 20, 0, owner, nullptr), c.result) << c.choose;
    // Runs the queue empty before looking, so that a command still waiting there is counted for
    // this case and not for the next.
    testing::PumpAll();
    std::vector<UINT> commands;
    for (const auto& r : rec.Got())
      if (r.msg == WM_COMMAND) commands.push_back(static_cast<UINT>(r.wParam));
    EXPECT_EQ(commands, c.commands) << c.choose;
  }
  // Dismissed and refused choices count too: each case must have reached the presenter exactly
  // once.
  ASSERT_EQ(menus.TrackedMenus().size(), std::size(cases));
  const auto& first = menus.TrackedMenus().front();
  EXPECT_EQ(first.owner, owner);
  EXPECT_EQ(first.x, 10);
  ASSERT_EQ(first.entries.size(), 4u);
  EXPECT_EQ(first.entries[0].text, "Open");
  EXPECT_TRUE(first.entries[1].separator());
  EXPECT_TRUE(first.entries[2].grayed());
  DestroyMenu(menu);
}

TEST_F(MenuTest, WithoutPresenterEveryMenuIsDismissed) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "x");
  // An owner is not needed when the choice comes back as the result. With nobody to show the menu
  // the call must return at once, not wait.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, nullptr, nullptr));
  DestroyMenu(menu);
}

}  // namespace
}  // namespace nuvrel::user
