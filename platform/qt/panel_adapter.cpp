// Panels (and any windowed control without an adapter of its own): the
// background colour, the single border, the outer and inner bevels and the
// centred caption. The fader's groove and knob and the meters' bar graphs
// are panels and are drawn here.
#include <QPainter>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/panel.h"

namespace nuvrel::qt {

namespace {

class WinControlAdapter : public ControlAdapter {
 public:
  explicit WinControlAdapter(vcl::TWinControl* control) : ControlAdapter(control) {}
  void Paint(QPainter& painter, const QRect& dirty) override { painter.fillRect(dirty, ToQColor(Control()->Color())); }

 protected:
  bool Opaque() const override { return true; }
};

void BevelRing(QPainter& painter, QRect& rect, vcl::TBevelCut cut, int width, const QColor& face) {
  switch (cut) {
    case vcl::bvRaised:
      Frame3D(painter, rect, SysColor(vcl::clBtnHighlight), SysColor(vcl::clBtnShadow), width);
      break;
    case vcl::bvLowered:
      Frame3D(painter, rect, SysColor(vcl::clBtnShadow), SysColor(vcl::clBtnHighlight), width);
      break;
    case vcl::bvSpace:
      Frame3D(painter, rect, face, face, width);
      break;
    default:
      break;
  }
}

class PanelAdapter : public ControlAdapter {
 public:
  // Painted by its parent's widget while it holds no windowed control: a
  // meter's column of segments is then no widget at all.
  explicit PanelAdapter(vcl::TCustomPanel* panel) : ControlAdapter(panel), panel_(panel) { SetWindowless(); }

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QRect r(0, 0, panel_->Width(), panel_->Height());
    QColor face = ToQColor(panel_->Color());
    painter.fillRect(r, face);
    if (panel_->BorderStyle() == vcl::bsSingle) {
      if (panel_->Ctl3D())
        SunkenEdge(painter, r);
      else
        FlatBorder(painter, r);
    }
    BevelRing(painter, r, panel_->BevelOuter(), panel_->BevelWidth(), face);
    r.adjust(panel_->BorderWidth(), panel_->BorderWidth(), -panel_->BorderWidth(), -panel_->BorderWidth());
    BevelRing(painter, r, panel_->BevelInner(), panel_->BevelWidth(), face);
    // A panel that is part of a focusable control (a fader's knob).
    if (panel_->ShowsFocus()) FocusFrame(painter, r.adjusted(1, 1, -1, -1));
    if (panel_->Caption().empty()) return;
    int flags = Qt::AlignVCenter;
    switch (panel_->Alignment()) {
      case vcl::taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
      case vcl::taRightJustify:
        flags |= Qt::AlignRight;
        break;
      default:
        flags |= Qt::AlignHCenter;
        break;
    }
    painter.setFont(ToQFont(*panel_->Font()));
    DrawCaption(painter, r, DisplayText(panel_->Caption()), flags, ToQColor(panel_->Font()->Color()),
                LooksEnabled(panel_));
  }

 protected:
  bool Opaque() const override { return true; }

 private:
  vcl::TCustomPanel* panel_;
};

}  // namespace

void RegisterPanelAdapters() {
  RegisterAdapter<vcl::TWinControl, WinControlAdapter>();
  RegisterAdapter<vcl::TCustomPanel, PanelAdapter>();
}

}  // namespace nuvrel::qt
