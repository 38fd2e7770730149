// Comparing a message box that came up with the one expected.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "user/msgbox.h"
#include "winbase/text.h"

namespace nuvrel::remover::testing {

// What a test expects a box to show. The functions below fill it by position, so the field order
// matters: icon and buttons are both UINT, and swapping them would still compile.
struct ExpectedBox {
  std::string caption;
  std::string text;
  UINT icon;
  UINT buttons;
};

// All four fields must match exactly, line breaks included. The default button is not compared, so
// a test that depends on it checks it separately.
inline ::testing::AssertionResult IsBox(const user::MessageBoxRequest& box, const ExpectedBox& expected) {
  if (box.caption == expected.caption && box.text == expected.text && box.icon == expected.icon &&
      box.buttons == expected.buttons)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "box caption=" << Quoted(box.caption) << " text=" << Quoted(box.text)
                                       << " icon=" << box.icon << " buttons=" << box.buttons
                                       << "\nexpected caption=" << Quoted(expected.caption)
                                       << " text=" << Quoted(expected.text) << " icon=" << expected.icon
                                       << " buttons=" << expected.buttons;
}

// The boxes the remover shows.
inline ExpectedBox ConfirmBox() {
  return {"Warning",
          "This program will remove all Zentam software components from your computer.\r\nDo you want to proceed?",
          MB_ICONSTOP, MB_YESNO};
}
// Follows Yes to the first question while another program holds the driver; the run then ends with
// status 1.
inline ExpectedBox DriverInUseBox() {
  return {"Error",
          "Zentam Drivers are still in use. First please deactivate or remove all Zentam devices from the Device "
          "Manager or start Windows in SAFE MODE.",
          MB_ICONERROR, MB_OK};
}
// Comes after a completed removal; with No the session is not restarted, yet the run still returns
// 0.
inline ExpectedBox RestartBox() {
  return {"Info",
          "Zentam components successfully removed.\r\nIt is necessary to restart windows. Do you want to do this now?",
          MB_ICONINFORMATION, MB_YESNO};
}
inline ExpectedBox DriverFilesBox() {
  return {"Info",
          "Could not remove all driver files. This is not critical because this files will be overwritten by new "
          "driver files.",
          MB_ICONINFORMATION, MB_OK};
}
// An ERemoveError: the common first line and the text of the code.
inline ExpectedBox RemoveErrorBox(const std::string& text) {
  // `text` is only the part after the first line. That line is spelled out here, not taken from
  // kRemoveErrorPrefix, so a changed prefix makes the tests fail.
  return {"Error", "Error while removing Zentam components.\r\n" + text, MB_ICONERROR, MB_OK};
}

}  // namespace nuvrel::remover::testing
