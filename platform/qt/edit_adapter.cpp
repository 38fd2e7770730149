// Edits: a real line edit for typing, caret and selection. Each edit by the
// user goes to the model (TypeText), and the model's text is what stays:
// when the model refuses or changes it, the field shows the model's text.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/input.h"
#include "qt/kinds.h"
#include "qt/native_widget.h"
#include "qt/registry.h"
#include "vcl/edit.h"
#include "vcl/interaction.h"

namespace nuvrel::qt {

namespace {

class EditWidget : public NativeWidget<QLineEdit> {
 public:
  EditWidget(ControlAdapter* adapter, vcl::TEdit* edit) : NativeWidget(adapter), edit_(edit) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override {
    // Keys that move between controls or answer the dialog belong to the form.
    bool form_key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
                    (event->modifiers() & Qt::AltModifier);
    if (form_key) {
      if (!KeyPressed(edit_, event)) QLineEdit::keyPressEvent(event);
      return;
    }
    if (!vcl::ui::CanInteract(edit_)) return;
    QLineEdit::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    auto button = MouseButton(event->button());
    if (!button) return;
    QPoint p = event->position().toPoint();
    if (!vcl::ui::MouseDown(edit_, p.x(), p.y(), *button, ShiftState(event->modifiers(), event->buttons()))) return;
    QLineEdit::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QPoint p = event->position().toPoint();
    if (auto button = MouseButton(event->button()))
      vcl::ui::MouseUp(edit_, p.x(), p.y(), *button, ShiftState(event->modifiers(), event->buttons()));
    QLineEdit::mouseReleaseEvent(event);
  }

 private:
  vcl::TEdit* edit_;
};

class EditAdapter : public ControlAdapter {
 public:
  explicit EditAdapter(vcl::TEdit* edit) : ControlAdapter(edit), edit_(edit) {
    line_ = new EditWidget(this, edit);
    SetWidget(line_);
    QObject::connect(line_, &QLineEdit::textEdited, line_, [this](const QString& text) {
      vcl::ui::TypeText(edit_, FromQString(text));
      if (Of(edit_) == this) ShowModelText();
    });
  }

  bool OffersSystemMenu() const override { return false; }

 protected:
  void SyncAll() override {
    ShowModelText();
    ApplyStyle();
    ApplyEnabled();
  }
  void Sync(vcl::Property what) override {
    switch (what) {
      case vcl::Property::Caption:
        ShowModelText();
        break;
      case vcl::Property::Style:
      case vcl::Property::Bevel:
      case vcl::Property::Color:
        ApplyStyle();
        break;
      case vcl::Property::Font:
        ControlAdapter::Sync(what);
        ApplyStyle();
        break;
      default:
        ControlAdapter::Sync(what);
        break;
    }
  }
  void ApplyEnabled() override { line_->setEnabled(LooksEnabled(edit_)); }

 private:
  void ShowModelText() {
    QString text = ToQString(edit_->Text());
    if (line_->text() == text) return;
    int cursor = line_->cursorPosition();
    line_->setText(text);
    line_->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
  }
  void ApplyStyle() {
    line_->setReadOnly(edit_->ReadOnly());
    line_->setMaxLength(edit_->MaxLength() > 0 ? edit_->MaxLength() : 32767);
    // The frame is drawn by the widget itself (paintEvent), inside these margins.
    line_->setFrame(false);
    int inset = edit_->BorderStyle() != vcl::bsSingle ? 0 : edit_->Ctl3D() ? 2 : 1;
    line_->setContentsMargins(inset, inset, inset, inset);
    line_->setPalette(ModelPalette(edit_, line_->palette()));
    line_->setTextMargins(1, 0, 1, 0);
  }

  vcl::TEdit* edit_;
  EditWidget* line_;
};

void EditWidget::paintEvent(QPaintEvent* event) {
  NativeWidget::paintEvent(event);
  if (edit_->BorderStyle() != vcl::bsSingle) return;
  // The classic two-ring sunken field (or a flat black ring without 3-D).
  QPainter painter(this);
  QRect r = rect();
  if (edit_->Ctl3D())
    SunkenEdge(painter, r);
  else
    FlatBorder(painter, r);
}

}  // namespace

void RegisterEditAdapter() {
  RegisterAdapter<vcl::TEdit, EditAdapter>();
}

}  // namespace nuvrel::qt
