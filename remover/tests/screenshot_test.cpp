// The remover's window through the Qt presentation (offscreen): pictures of it
// before the removal, in its middle (the information box about driver files
// that stay) and at its final question, written to build/screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "qt/session.h"
#include "remover/mainf.h"
#include "remover/removal.h"
#include "remover/tests/machine.h"
#include "user/msgbox.h"
#include "vcl/application.h"

namespace nuvrel::remover {
namespace {

// Width and height from a PNG file's header; {0, 0} when it is no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  auto be32 = [&](int at) {
    return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
           header[at + 3];
  };
  return {be32(16), be32(20)};
}

class ScreenshotBoxes : public user::testing::ScriptedMessageBoxes {
 public:
  std::function<void()> onBox;
  int Present(const user::MessageBoxRequest& request) override {
    if (onBox) onBox();
    return ScriptedMessageBoxes::Present(request);
  }
};

TEST(RemoverScreenshotTest, WindowBeforeDuringAndAtTheEndOfTheRemoval) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::Machine machine;
  machine.LayDownInstallation();
  testing::Machine::MakeReadOnly(machine.InSystem("nuvrela.rbt"));
  int argc = 1;
  char name[] = "remover_screenshot_tests";
  char* argv[] = {name, nullptr};
  auto presentation = qt::StartPresentation(argc, argv);
  // Installed after the presentation, the script answers instead of Qt's boxes.
  ScreenshotBoxes boxes;
  boxes.Answer(IDOK);
  boxes.Answer(IDNO);

  const std::string folder = NUVREL_SCREENSHOT_DIR;
  const std::string before = folder + "/remover-start.png";
  const std::string middle = folder + "/remover-progress.png";
  const std::string ready = folder + "/remover-ready.png";
  auto* form = new TfrmMain(vcl::Application);
  boxes.onBox = [&] { qt::SaveScreenshot(form, boxes.Boxes().empty() ? middle : ready); };
  form->SetSystemDirectory(ReadSystemDirectory());
  form->Show();
  qt::SaveScreenshot(form, before);
  vcl::Application->ProcessMessages();

  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(form->lbAction->Caption(), "Ready.");
  for (const std::string& file : {before, middle, ready}) {
    auto [width, height] = PngSize(file);
    EXPECT_EQ(width, static_cast<std::uint32_t>(form->ClientWidth())) << file;
    EXPECT_EQ(height, static_cast<std::uint32_t>(form->ClientHeight())) << file;
  }
  form->Free();
}

}  // namespace
}  // namespace nuvrel::remover
