// The class library's demo form through the presentation, rendered to PNG
// files under the build folder (screenshots/): every control kind shows at
// its designed size, and the texts fit the controls they were laid out for.
#include "qt/screenshot.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <filesystem>
#include <functional>
#include <string>

#include "qt/convert.h"
#include "qt/tests/qt_fixture.h"
#include "vcl/demo/demo_form.h"

namespace nuvrel::qt::testing {
namespace {

// Shows forms through Qt, saves them as PNG files, reads the files back and checks the picture
// against the model's geometry and the font metrics. ForEachControl walks the control tree, and
// for what it visits ShowsSomething looks for drawn pixels while TextRoom gives the width a
// caption may take. The order is fixed: show, flush, save, then load, since the checks read the
// file and not the live widget. Two further tests leave the pictures aside, one comparing the two
// text metrics and one making the save fail. The folder name is joined to file names that bring
// their own leading slash.
const std::string kShots = NUVREL_SCREENSHOT_DIR;

// Visits a parent before its children and starts with the control passed in, so a caller that
// wants only the children has to skip the root itself. Only a TWinControl can hold children; for
// other controls the cast gives null and the walk ends there.
void ForEachControl(vcl::TControl* control, const std::function<void(vcl::TControl*)>& visit) {
  visit(control);
  if (auto* win = dynamic_cast<vcl::TWinControl*>(control))
    for (int i = 0; i < win->ControlCount(); ++i) ForEachControl(win->Controls(i), visit);
}

// Whether the control's part of the picture holds more than one colour.
bool ShowsSomething(const QImage& image, const vcl::TControl* control, const vcl::TForm* form) {
  // The picture starts at the form's client corner, so both corners are taken in screen
  // coordinates and subtracted: a control at screen (40, 60) in a form whose client area starts at
  // (30, 30) is looked up at (10, 30).
  vcl::TPoint origin = const_cast<vcl::TControl*>(control)->ClientToScreen({0, 0});
  vcl::TPoint base = const_cast<vcl::TForm*>(form)->ClientToScreen({0, 0});
  QRect r(origin.X - base.X, origin.Y - base.Y, control->Width(), control->Height());
  // Cut to the picture so that pixel() is never asked for a point outside it; a control lying
  // wholly outside leaves an empty rectangle and counts as showing nothing.
  r = r.intersected(image.rect());
  if (r.isEmpty()) return false;
  QRgb first = image.pixel(r.topLeft());
  // QRect's right() and bottom() are the last pixels inside the rectangle, hence the inclusive
  // bounds. The first pixel that differs from the top left one settles the answer.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

// Room for the caption inside the control, by kind; -1 where the caption is
// not laid out against the control's width.
int TextRoom(vcl::TControl* c) {
  // The result is the control's width less a fixed part for its kind: a check box 100 wide leaves
  // 84 for its caption, a panel of the same width 96.
  if (dynamic_cast<vcl::TCheckBox*>(c) || dynamic_cast<vcl::TRadioButton*>(c)) return c->Width() - 13 - 3;
  if (dynamic_cast<vcl::TButton*>(c)) return c->Width() - 6;
  if (dynamic_cast<vcl::TLabel*>(c)) return c->Width();
  if (dynamic_cast<vcl::TGroupBox*>(c)) return c->Width() - 16;
  if (dynamic_cast<vcl::TCustomPanel*>(c)) return c->Width() - 4;
  return -1;
}

class ScreenshotTest : public QtTest {};

TEST_F(ScreenshotTest, TheDemoFormShowsEveryControlKindAndItsTextsFit) {
  auto* form = new vcl::demo::TfrmDemo(nullptr);
  ShowAndFlush(form);
  // Counts over both pages, so a control that shows on both is counted twice.
  int checked = 0;
  // Each page in its own picture: demo.png, demo-strips.png.
  struct Page {
    vcl::TTabSheet* sheet;
    const char* file;
  } pages[] = {{form->tabControls, "/demo.png"}, {form->tabStrips, "/demo-strips.png"}};
  for (const Page& page : pages) {
    // The page is chosen and flushed before saving, so that the picture and the Showing() test
    // below refer to the same page.
    vcl::ui::ChooseTab(form->pages, page.sheet->PageIndex());
    Flush();
    const std::string path = kShots + page.file;
    // A picture left by an earlier run would otherwise pass for this one if nothing were written;
    // removing a file that does not exist is no error.
    std::filesystem::remove(path);
    SaveScreenshot(form, path);
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << path;
    // ShowsSomething depends on this: its offsets hold only if one picture pixel is one client
    // pixel.
    EXPECT_EQ(image.size(), QSize(form->ClientWidth(), form->ClientHeight()));
    ForEachControl(form, [&](vcl::TControl* c) {
      // The walk starts at the form itself, which is not one of the controls to check.
      if (c == form || !c->Showing()) return;
      EXPECT_TRUE(ShownInForm(c)) << c->Name();
      EXPECT_EQ(PlaceInForm(c).size(), QSize(c->Width(), c->Height())) << c->Name();
      EXPECT_TRUE(ShowsSomething(image, c, form)) << c->Name() << " is blank in " << path;
      int room = TextRoom(c);
      if (room >= 0 && !c->Caption().empty()) {
        // The ampersand marks the access key and takes no width of its own, so it is removed
        // before measuring.
        QString text = DisplayText(c->Caption()).remove(QChar('&'));
        int width = QFontMetrics(ToQFont(*c->Font())).horizontalAdvance(text);
        EXPECT_LE(width, room) << c->Name() << ": '" << c->Caption() << "' does not fit";
      }
      ++checked;
    });
  }
  // Guards against a walk that skips nearly everything and so passes without having checked much.
  EXPECT_GE(checked, 20);
  form->Free();
}

// The launcher's layout as the manager designs it (outer 167 x 195, Arial -11).
constexpr std::string_view kLauncher = R"(object frmLauncher: TForm
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Zentam'
  ClientWidth = 159
  ClientHeight = 168
  Font.Name = 'Arial'
  Font.Height = -11
  object Panel1: TPanel
    Align = alTop
    Height = 113
    BevelInner = bvRaised
    BevelOuter = bvLowered
    object chkAnalogInputs: TCheckBox
      Left = 8
      Top = 4
      Width = 100
      Height = 17
      Caption = ' Analog Inputs'
    end
    object chkDigitalInputs: TCheckBox
      Left = 8
      Top = 21
      Width = 100
      Height = 17
      Caption = ' Digital Inputs'
      Checked = True
    end
    object chkAdatInputs: TCheckBox
      Left = 8
      Top = 38
      Width = 100
      Height = 17
      Caption = ' ADAT Inputs'
    end
    object chkAnalogOutputs: TCheckBox
      Left = 8
      Top = 59
      Width = 100
      Height = 17
      Caption = ' Analog Outputs'
    end
    object chkDigitalOutputs: TCheckBox
      Left = 8
      Top = 76
      Width = 100
      Height = 17
      Caption = ' Digital Outputs'
    end
    object chkAdatOutputs: TCheckBox
      Left = 8
      Top = 92
      Width = 100
      Height = 17
      Caption = ' ADAT Outputs'
    end
  end
  object Panel2: TPanel
    Align = alBottom
    Height = 27
    object chkStayOnTop: TCheckBox
      Left = 8
      Top = 6
      Width = 129
      Height = 17
      Caption = ' Immer im &Vordergrund'
    end
  end
  object Panel3: TPanel
    Align = alClient
    object chkSettings: TCheckBox
      Left = 8
      Top = 8
      Width = 97
      Height = 14
      Caption = ' &Einstellungen'
    end
  end
end
)";

TEST_F(ScreenshotTest, TheLaunchersDesignedCaptionsFitTheirCheckBoxes) {
  TextForm* form = MakeForm(kLauncher);
  ShowAndFlush(form);
  SaveScreenshot(form, kShots + "/launcher.png");
  QImage image(QString::fromStdString(kShots + "/launcher.png"));
  ASSERT_FALSE(image.isNull());
  int boxes = 0;
  // The boxes sit inside three panels, so the walk has to descend; other kinds of control are
  // passed over.
  ForEachControl(form, [&](vcl::TControl* c) {
    auto* box = dynamic_cast<vcl::TCheckBox*>(c);
    if (!box) return;
    ++boxes;
    QString text = DisplayText(box->Caption()).remove(QChar('&'));
    int width = QFontMetrics(ToQFont(*box->Font())).horizontalAdvance(text);
    // The designed widths of 100, 129 and 97 leave 84, 113 and 81 pixels for the text.
    EXPECT_LE(width, TextRoom(box)) << box->Name();
    EXPECT_TRUE(ShowsSomething(image, box, form)) << box->Name();
  });
  // Six boxes in Panel1 and one each in Panel2 and Panel3.
  EXPECT_EQ(boxes, 8);
}

TEST_F(ScreenshotTest, TheHeadlessTextMetricAgreesWithTheFontOnScreen) {
  struct Case {
    const char* name;
    int height;
    vcl::TFontStyles style;
    const char* text;
  } cases[] = {
      {"Arial", -11, {}, " Immer im Vordergrund"},
      {"Arial", -11, {}, " Analog Outputs"},
      {"MS Sans Serif", -11, {}, "with special thanks to"},
      {"Arial", -13, {}, "für Windows 95/98 (TM)"},
      {"Arial", -24, {vcl::fsBold, vcl::fsItalic}, "Zentam"},
  };
  for (const Case& c : cases) {
    vcl::TFont font;
    font.SetName(c.name);
    // A negative height asks for the character height without the internal leading, as in Windows
    // fonts.
    font.SetHeight(c.height);
    font.SetStyle(c.style);
    // The allowed difference is a twentieth of this width but at least 2 pixels: a width of 200
    // allows 10, while a width of 30 would give 1 and is raised to 2.
    int headless = vcl::TextWidth(font, c.text);
    int shown = QFontMetrics(ToQFont(font)).horizontalAdvance(QString::fromUtf8(c.text));
    // Layouts sized by the headless metric must hold the text as drawn.
    EXPECT_NEAR(shown, headless, std::max(2, headless / 20)) << c.text;
  }
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenIsAClearErrorAndLeavesNothing) {
  auto* form = new vcl::demo::TfrmDemo(nullptr);
  ShowAndFlush(form);
  // A folder where the file should be: writing fails.
  const std::string folder = kShots + "/occupied.png";
  // Also makes missing parent folders, and accepts a folder that is already there.
  std::filesystem::create_directories(folder);
  try {
    SaveScreenshot(form, folder);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The message has to name the path, so that a user can tell which file failed.
    EXPECT_NE(std::string(e.what()).find(folder), std::string::npos) << e.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Removes only an empty folder and throws otherwise, so a partial file left inside would fail
  // the test here.
  std::filesystem::remove(folder);
  // A form without a window in the presentation.
  vcl::TForm* never_shown = nullptr;
  EXPECT_THROW(SaveScreenshot(never_shown, kShots + "/none.png"), std::runtime_error);
  // The refusal must come before a file is created.
  EXPECT_FALSE(std::filesystem::exists(kShots + "/none.png"));
  form->Free();
}

}  // namespace
}  // namespace nuvrel::qt::testing
