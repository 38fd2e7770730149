// Push buttons, check boxes and radio buttons, drawn by the classic style
// from the model's state. Qt keeps no state of its own here: a click goes to
// the model, and the model's Checked/State is what the box shows. The
// pressed look while the mouse is held is the only local state.
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/kinds.h"
#include "qt/registry.h"
#include "vcl/button.h"
#include "vcl/checkbox.h"
#include "vcl/form.h"
#include "vcl/interaction.h"
#include "vcl/radiobutton.h"

namespace nuvrel::qt {

namespace {

class StyledButtonAdapter : public ControlAdapter {
 public:
  explicit StyledButtonAdapter(vcl::TWinControl* control) : ControlAdapter(control) {}

  bool MouseHook(QMouseEvent* event) override {
    bool was = pressed_;
    QPoint p = event->position().toPoint();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton && vcl::ui::CanInteract(Control())) {
          pressed_ = true;
          held_ = true;
        }
        break;
      case QEvent::MouseMove:
        if (held_) pressed_ = Widget()->rect().contains(p);
        break;
      case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton) pressed_ = held_ = false;
        break;
      default:
        break;
    }
    if (was != pressed_) Widget()->update();
    return false;
  }

  bool OffersSystemMenu() const override { return false; }

 protected:
  bool Opaque() const override { return true; }

  void Sync(vcl::Property what) override {
    ControlAdapter::Sync(what);
    // The dark ring of the default button moves to a focused push button and
    // back: the form's other push buttons look different after a focus change.
    if (what != vcl::Property::Focus) return;
    if (vcl::TForm* form = Control()->ParentForm()) RepaintPushButtons(form);
  }

  static void RepaintPushButtons(vcl::TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      vcl::TControl* child = parent->Controls(i);
      if (dynamic_cast<vcl::TButton*>(child)) {
        if (ControlAdapter* adapter = Of(child)) adapter->Widget()->update();
      } else if (auto* win = dynamic_cast<vcl::TWinControl*>(child)) {
        RepaintPushButtons(win);
      }
    }
  }

  void Prepare(QStyleOptionButton& option) const {
    QWidget* w = Widget();
    option.initFrom(w);
    option.palette = ModelPalette(Control(), w->palette());
    option.rect = QRect(0, 0, Control()->Width(), Control()->Height());
    option.text = DisplayText(Control()->Caption());
    option.state = QStyle::State_None;
    if (LooksEnabled(Control())) option.state |= QStyle::State_Enabled;
    auto* win = static_cast<vcl::TWinControl*>(Control());
    if (win->Focused()) option.state |= QStyle::State_HasFocus;
    if (pressed_) option.state |= QStyle::State_Sunken;
    option.state |= pressed_ ? QStyle::State_None : QStyle::State_Raised;
  }

  void FillBackground(QPainter& painter) const {
    painter.fillRect(QRect(0, 0, Control()->Width(), Control()->Height()), ToQColor(Control()->Color()));
  }

  bool pressed_ = false;
  bool held_ = false;
};

class ButtonAdapter : public StyledButtonAdapter {
 public:
  explicit ButtonAdapter(vcl::TButton* button) : StyledButtonAdapter(button), button_(button) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    painter.fillRect(QRect(0, 0, button_->Width(), button_->Height()), ToQColor(vcl::clBtnFace));
    QStyleOptionButton option;
    Prepare(option);
    // The default button, and a focused button, carry the dark outer ring.
    bool focused_button = button_->Focused();
    vcl::TForm* form = button_->ParentForm();
    bool other_button_focused = form && dynamic_cast<vcl::TButton*>(form->ActiveControl());
    if (focused_button || (button_->Default() && !other_button_focused))
      option.features |= QStyleOptionButton::DefaultButton;
    option.palette.setColor(QPalette::ButtonText, ToQColor(button_->Font()->Color()));
    Widget()->style()->drawControl(QStyle::CE_PushButton, &option, &painter, Widget());
  }

 private:
  vcl::TButton* button_;
};

// Check boxes and radio buttons: the style's 13-pixel indicator at the side,
// the caption beside it at the classic distance, vertically centred, and the
// focus rectangle around the caption.
class IndicatorAdapter : public StyledButtonAdapter {
 public:
  IndicatorAdapter(vcl::TWinControl* control, QStyle::PrimitiveElement indicator)
      : StyledButtonAdapter(control), indicator_(indicator) {}

 protected:
  void PaintIndicator(QPainter& painter, QStyle::State state, bool text_left) {
    FillBackground(painter);
    QWidget* w = Widget();
    QStyleOptionButton option;
    Prepare(option);
    option.state &= ~(QStyle::State_Raised);
    option.state |= state;
    int width = Control()->Width(), height = Control()->Height();
    int box = kIndicator;
    QRect indicator(text_left ? width - box : 0, (height - box) / 2, box, box);
    QRect text(text_left ? 0 : box + kGap, 0, width - box - kGap, height);
    QStyleOptionButton mark = option;
    mark.rect = indicator;
    // The box itself is a white field, whatever the control's colour.
    mark.palette.setColor(QPalette::Base, ToQColor(vcl::clWindow));
    w->style()->drawPrimitive(indicator_, &mark, &painter, w);
    painter.setFont(w->font());
    int flags = Qt::AlignVCenter | (text_left ? Qt::AlignRight : Qt::AlignLeft);
    DrawCaption(painter, text, option.text, flags, ToQColor(Control()->Font()->Color()), LooksEnabled(Control()));
    if ((option.state & QStyle::State_HasFocus) && ShownText(option.text).isEmpty()) {
      // No caption to frame: the focus goes round the box.
      QStyleOptionFocusRect focus;
      focus.initFrom(w);
      focus.rect = indicator.adjusted(-2, -2, 2, 2).intersected(QRect(0, 0, width, height));
      w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, w);
    } else if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.initFrom(w);
      QRect used = painter.boundingRect(text, flags | Qt::TextShowMnemonic, option.text);
      QRect frame = used.adjusted(-1, 0, 1, 0);
      // A blank column between the frame and the ink: a last letter whose
      // ink reaches the end of its advance ("m") would touch the frame.
      const InkSpan ink = InkOf(painter.font(), ShownText(option.text), painter.device()->devicePixelRatioF());
      frame.setLeft(std::min(frame.left(), used.left() + static_cast<int>(std::ceil(ink.left)) - 2));
      frame.setRight(std::max(frame.right(), used.left() + static_cast<int>(std::floor(ink.right)) + 1));
      focus.rect = frame.intersected(QRect(0, 0, width, height));
      w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, w);
    }
  }

 private:
  static constexpr int kIndicator = 13;
  static constexpr int kGap = 3;
  QStyle::PrimitiveElement indicator_;
};

class CheckBoxAdapter : public IndicatorAdapter {
 public:
  explicit CheckBoxAdapter(vcl::TCheckBox* box) : IndicatorAdapter(box, QStyle::PE_IndicatorCheckBox), box_(box) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    QStyle::State state = box_->State() == vcl::cbChecked  ? QStyle::State_On
                          : box_->State() == vcl::cbGrayed ? QStyle::State_NoChange
                                                           : QStyle::State_Off;
    PaintIndicator(painter, state, box_->Alignment() == vcl::taLeftJustify);
  }

 private:
  vcl::TCheckBox* box_;
};

class RadioButtonAdapter : public IndicatorAdapter {
 public:
  explicit RadioButtonAdapter(vcl::TRadioButton* button)
      : IndicatorAdapter(button, QStyle::PE_IndicatorRadioButton), button_(button) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    PaintIndicator(painter, button_->Checked() ? QStyle::State_On : QStyle::State_Off,
                   button_->Alignment() == vcl::taLeftJustify);
  }

 private:
  vcl::TRadioButton* button_;
};

}  // namespace

void RegisterButtonAdapters() {
  RegisterAdapter<vcl::TButton, ButtonAdapter>();
  RegisterAdapter<vcl::TCheckBox, CheckBoxAdapter>();
  RegisterAdapter<vcl::TRadioButton, RadioButtonAdapter>();
}

}  // namespace nuvrel::qt
