// Combo boxes: a real drop-down list for the choice. A pick in the list goes
// to the model (PickItem); the model's ItemIndex is what the box shows.
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include "qt/convert.h"
#include "qt/input.h"
#include "qt/kinds.h"
#include "qt/native_widget.h"
#include "qt/registry.h"
#include "vcl/combobox.h"
#include "vcl/interaction.h"
#include "vcl/language.h"

namespace nuvrel::qt {

namespace {

class ComboWidget : public NativeWidget<QComboBox> {
 public:
  ComboWidget(ControlAdapter* adapter, vcl::TComboBox* combo) : NativeWidget(adapter), combo_(combo) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // F4 and Alt+Up/Down are tested before the model gets the key, otherwise the Alt arrows would
    // go to it as plain key presses. They end here even when the control refuses input.
    bool open = event->key() == Qt::Key_F4 || ((event->modifiers() & Qt::AltModifier) &&
                                               (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up));
    if (open) {
      if (vcl::ui::CanInteract(combo_)) showPopup();
      return;
    }
    // Arrows and the rest change the selection in the model.
    if (!KeyPressed(combo_, event)) QComboBox::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !vcl::ui::CanInteract(combo_)) return;
    // Focus through the model; the list itself is Qt's pop-up, so the model
    // takes no mouse capture for it.
    vcl::ui::Focus(combo_);
    QComboBox::mousePressEvent(event);
  }
  // Ignoring the event passes it on to the parent widget, so turning the wheel over the box does
  // not change the selection.
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }

 private:
  vcl::TComboBox* combo_;
};

class ComboAdapter : public ControlAdapter {
 public:
  explicit ComboAdapter(vcl::TComboBox* combo) : ControlAdapter(combo), combo_(combo) {
    box_ = new ComboWidget(this, combo);
    SetWidget(box_);
    // Qt emits activated for a user's pick, not for setCurrentIndex, and by then the box already
    // shows the picked row. ShowSelection then puts back the model's ItemIndex in case the model
    // did not take the pick.
    QObject::connect(box_, &QComboBox::activated, box_, [this](int index) {
      if (!syncing_) vcl::ui::PickItem(combo_, index);
      if (Of(combo_) == this) ShowSelection();
    });
  }

  QComboBox* Box() const { return box_; }
  bool OffersSystemMenu() const override { return false; }

 protected:
  void SyncAll() override {
    ShowItems();
    box_->setPalette(ModelPalette(combo_, box_->palette()));
    ApplyEnabled();
  }
  // The cases listed here do not reach the base class; other changes do.
  void Sync(vcl::Property what) override {
    switch (what) {
      case vcl::Property::Items:
        ShowItems();
        break;
      case vcl::Property::ItemIndex:
      case vcl::Property::Caption:
        ShowSelection();
        break;
      case vcl::Property::Color:
        box_->setPalette(ModelPalette(combo_, box_->palette()));
        break;
      default:
        ControlAdapter::Sync(what);
        break;
    }
  }
  void ApplyEnabled() override { box_->setEnabled(LooksEnabled(combo_)); }

 private:
  // Clearing and refilling loses the box's selection, and Qt selects row 0 when the first item
  // arrives. ShowSelection must therefore come last: with ItemIndex 2 it moves the box from 0 to
  // 2, with -1 it leaves it blank. Items are shown translated, so the index, not the text, ties
  // box and model together.
  void ShowItems() {
    syncing_ = true;
    box_->clear();
    for (const std::string& item : combo_->Items()->Items()) box_->addItem(ToQString(vcl::Translate(item)));
    box_->setMaxVisibleItems(std::max(1, combo_->DropDownCount()));
    syncing_ = false;
    ShowSelection();
  }
  // syncing_ is a plain flag, not a counter: this method clears it on return, so ShowItems calls
  // it only after finishing its own guarded part.
  void ShowSelection() {
    syncing_ = true;
    if (box_->currentIndex() != combo_->ItemIndex()) box_->setCurrentIndex(combo_->ItemIndex());
    syncing_ = false;
  }

  vcl::TComboBox* combo_;
  ComboWidget* box_;
  bool syncing_ = false;
};

}  // namespace

void RegisterComboBoxAdapter() {
  RegisterAdapter<vcl::TComboBox, ComboAdapter>();
}

}  // namespace nuvrel::qt
