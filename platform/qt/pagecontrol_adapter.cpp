// Page controls: the row of tabs and the raised frame around the pages. The
// tab sheets are windowed children of their own (drawn as plain panels);
// a click on a tab chooses it through the model.
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <vector>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/interaction.h"
#include "vcl/pagecontrol.h"

namespace nuvrel::qt {

namespace {

class PageControlAdapter : public ControlAdapter {
 public:
  explicit PageControlAdapter(vcl::TPageControl* pages) : ControlAdapter(pages), pages_(pages) {}

  struct Tab {
    int index;
    QRect rect;
  };

  // The tabs shown, in page order, with their rectangles.
  std::vector<Tab> Tabs() const {
    std::vector<Tab> tabs;
    QWidget* w = Widget();
    int tab_height = pages_->AlignRect().Top - 4;  // the row above the page frame
    int x = 2;
    for (int i = 0; i < pages_->PageCount(); ++i) {
      vcl::TTabSheet* sheet = pages_->Pages(i);
      if (!sheet->TabVisible()) continue;
      // The caption with six pixels on either side, as classic tabs have.
      QString text = DisplayText(sheet->Caption());
      int width = w->fontMetrics().size(Qt::TextShowMnemonic, text).width() + 12;
      tabs.push_back({i, QRect(x, 0, width, tab_height)});
      x += width;
    }
    return tabs;
  }

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QWidget* w = Widget();
    QRect r(0, 0, pages_->Width(), pages_->Height());
    painter.fillRect(r, ToQColor(pages_->Color()));
    auto tabs = Tabs();
    int tab_height = pages_->AlignRect().Top - 4;
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(w);
    frame.palette = ModelPalette(pages_, w->palette());
    frame.rect = QRect(0, tab_height - 2, r.width(), r.height() - tab_height + 2);
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = 2;
    w->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, w);
    int active = pages_->ActivePageIndex();
    // The chosen tab last, so that it overlaps its neighbours.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t t = 0; t < tabs.size(); ++t) {
        bool selected = tabs[t].index == active;
        if (selected != (pass == 1)) continue;
        QStyleOptionTab option;
        option.initFrom(w);
        option.palette = ModelPalette(pages_, w->palette());
        option.shape = QTabBar::RoundedNorth;
        option.rect = selected ? tabs[t].rect.adjusted(-2, 0, 2, 2) : tabs[t].rect.adjusted(0, 2, 0, 0);
        option.text = DisplayText(pages_->Pages(tabs[t].index)->Caption());
        option.position = tabs.size() == 1       ? QStyleOptionTab::OnlyOneTab
                          : t == 0               ? QStyleOptionTab::Beginning
                          : t + 1 == tabs.size() ? QStyleOptionTab::End
                                                 : QStyleOptionTab::Middle;
        option.state = QStyle::State_None;
        if (LooksEnabled(pages_)) option.state |= QStyle::State_Enabled;
        if (selected) option.state |= QStyle::State_Selected;
        if (selected && pages_->Focused()) option.state |= QStyle::State_HasFocus;
        // The style draws the tab; the caption is ours, centred in it.
        QString text = option.text;
        option.text.clear();
        w->style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, w);
        painter.setFont(w->font());
        QRect text_rect = tabs[t].rect.adjusted(0, selected ? 1 : 3, 0, 0);
        DrawCaption(painter, text_rect, text, Qt::AlignCenter, ToQColor(pages_->Font()->Color()), LooksEnabled(pages_));
        if (selected && pages_->Focused()) {
          QStyleOptionFocusRect focus;
          focus.initFrom(w);
          focus.rect = text_rect.adjusted(3, 2, -3, -2);
          w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, w);
        }
      }
  }

  bool MouseHook(QMouseEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton) return false;
    QPoint p = event->position().toPoint();
    for (const Tab& tab : Tabs())
      if (tab.rect.contains(p)) {
        vcl::ui::ChooseTab(pages_, tab.index);
        return true;
      }
    return false;
  }

 protected:
  bool Opaque() const override { return true; }
  void Sync(vcl::Property what) override {
    if (what == vcl::Property::ActivePage || what == vcl::Property::Items)
      Widget()->update();
    else
      ControlAdapter::Sync(what);
  }

 private:
  vcl::TPageControl* pages_;
};

}  // namespace

void RegisterPageControlAdapters() {
  RegisterAdapter<vcl::TPageControl, PageControlAdapter>();
}

}  // namespace nuvrel::qt
