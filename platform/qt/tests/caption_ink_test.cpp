// Captions as they show: an auto-sized label shows all the ink of its text
// (the model measures it with a headless metric; the font on screen may lay
// it out a fraction wider), and the focus frame of a check box or radio
// button keeps a blank column between itself and the caption's ink.
#include <QColor>
#include <algorithm>
#include <QImage>
#include <string>

#include "qt/screenshot.h"
#include "qt/tests/qt_fixture.h"

namespace nuvrel::qt::testing {
namespace {

// How much darker than the face the part `r` of the image is, summed over
// its pixels (the ink of the text on it).
long Ink(const QImage& image, const QRect& r) {
  long sum = 0;
  const int face = QColor(image.pixel(r.topLeft())).lightness();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) sum += std::max(0, face - QColor(image.pixel(x, y)).lightness());
  return sum;
}

// The last column of `r` in which `a` and `b` differ (-1: none).
int LastDifferentColumn(const QImage& a, const QImage& b, const QRect& r) {
  for (int x = r.right(); x >= r.left(); --x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) return x;
  return -1;
}

// The last column of `r` with a pixel unlike the face (-1: none).
int LastInkColumn(const QImage& image, const QRect& r) {
  const QRgb face = image.pixel(r.topLeft());
  for (int x = r.right(); x >= r.left(); --x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (image.pixel(x, y) != face) return x;
  return -1;
}

class CaptionInkTest : public QtTest {};

TEST_F(CaptionInkTest, AnAutoSizedLabelShowsAllTheInkOfItsText) {
  // Each word once auto-sized and once in a label with room to spare; the
  // words end in letters whose ink reaches the end of their advance.
  for (const char* word : {"Grob", "Hoch", "Fein", "Anwenderprogramm"}) {
    SCOPED_TRACE(word);
    const std::string text = std::string("object f: TForm\n  ClientWidth = 200\n  ClientHeight = 60\n") +
                             "  Font.Name = 'Arial'\n  Font.Height = -11\n" +
                             "  object fitted: TLabel\n    Left = 10\n    Top = 10\n    Caption = '" + word +
                             "'\n  end\n  object roomy: TLabel\n    Left = 10\n    Top = 30\n    AutoSize = False\n" +
                             "    Width = 180\n    Height = 14\n    Caption = '" + word + "'\n  end\nend\n";
    TextForm* form = MakeForm(text);
    ShowAndFlush(form);
    auto* fitted = form->Get<vcl::TLabel>("fitted");
    const QImage image = GrabForm(form);
    const QRect fittedPlace(10, 10, fitted->Width(), fitted->Height());
    const QRect roomyPlace(10, 30, 180, fitted->Height());
    const long shown = Ink(image, fittedPlace);
    const long whole = Ink(image, roomyPlace);
    ASSERT_GT(whole, 0);
    // Closer letters shift the antialiasing a little; a stroke cut at the
    // edge takes away far more.
    EXPECT_GE(shown * 100, whole * 98) << "shown " << shown << " of " << whole;
    form->Free();
  }
}

TEST_F(CaptionInkTest, TheFocusFrameKeepsABlankColumnAfterTheCaption) {
  TextForm* form = MakeForm(R"(object f: TForm
  ClientWidth = 200
  ClientHeight = 60
  Font.Name = 'Arial'
  Font.Height = -11
  object btnProgram: TRadioButton
    Left = 10
    Top = 10
    Width = 170
    Height = 15
    Caption = ' Anwender&programm'
    Checked = True
    TabOrder = 0
  end
  object chkLink: TCheckBox
    Left = 10
    Top = 30
    Width = 170
    Height = 15
    Caption = ' Peak &Meter'
    TabOrder = 1
  end
end
)");
  ShowAndFlush(form);
  for (const char* name : {"btnProgram", "chkLink"}) {
    SCOPED_TRACE(name);
    auto* control = form->Get<vcl::TWinControl>(name);
    const QRect place(control->Left(), control->Top(), control->Width(), control->Height());
    // The caption alone (another control has the focus), then with the frame.
    vcl::ui::Focus(control == form->Get<vcl::TWinControl>("btnProgram") ? form->Get<vcl::TWinControl>("chkLink")
                                                                         : form->Get<vcl::TWinControl>("btnProgram"));
    const QImage plain = GrabForm(form);
    vcl::ui::Focus(control);
    const QImage focused = GrabForm(form);
    const int ink = LastInkColumn(plain, place);
    const int frame = LastDifferentColumn(plain, focused, place);
    ASSERT_GT(ink, place.left());
    ASSERT_GT(frame, place.left()) << "no focus frame";
    EXPECT_GE(frame, ink + 2) << "the frame touches the caption";
  }
  form->Free();
}

}  // namespace
}  // namespace nuvrel::qt::testing
