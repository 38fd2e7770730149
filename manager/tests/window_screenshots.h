// Saving an I/O window through the Qt presentation as a PNG file under the
// build folder (screenshots/), as opened and with its sections hidden, for a
// person to look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "manager/iowindows/iowindow.h"
#include "qt/session.h"
#include "vcl/application.h"
#include "vcl/interaction.h"

namespace nuvrel::manager::testing {

inline void SaveScreenshot(vcl::TForm* form, const std::string& name) {
  vcl::Application->ProcessMessages();
  std::string path = std::string(NUVREL_SCREENSHOT_DIR) + "/" + name + ".png";
  qt::SaveScreenshot(form, path);
  EXPECT_GT(std::filesystem::file_size(path), 500u) << path;
}

// Levels of a moving signal, so that every meter shows something different.
inline void LightMeters(TIOWindow* w) {
  int i = 0;
  for (auto* m : w->Meters())
    if (m != nullptr) m->SetLevel(3000 + (i++ * 7919) % 29000);
}

// The window as opened, without its window-control panel, with its upper
// section hidden, and with only the upper section; then as opened again.
inline void SaveSections(TIOWindow* w, const std::string& name) {
  SaveScreenshot(w, name);
  w->ToggleWindowControl();
  SaveScreenshot(w, name + "-controls-hidden");
  w->ToggleWindowControl();
  EXPECT_TRUE(vcl::ui::Click(w->chkUpper));
  SaveScreenshot(w, name + "-meters-only");
  EXPECT_TRUE(vcl::ui::Click(w->chkUpper));
  EXPECT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  SaveScreenshot(w, name + "-meters-hidden");
  EXPECT_TRUE(vcl::ui::Click(w->chkPeakMeter));
}

}  // namespace nuvrel::manager::testing
