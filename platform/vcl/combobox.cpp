/*
 * Tracks the selected entry of a combo box by its index. Code goes through SetItemIndex, which
 * checks the range; a pick or an arrow key goes through UserSelect, which calls it and then fires
 * OnChange. While form data loads, the index is only parked in loaded_index_, and Loaded applies
 * it once the items are there.
 */
#include "vcl/combobox.h"

#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace nuvrel::vcl {

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetBoundsDirect(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  items_.OnChange = [this](TObject*) { ItemsChanged(); };
}

void TComboBox::SetStyle(TComboBoxStyle value) {
  if (value == style_) return;
  style_ = value;
  Changed(Property::Style);
}

void TComboBox::ItemsChanged() {
  // With index 2 selected, a list that shrinks to two entries gives 2 >= 2, and the selection
  // drops to -1.
  if (item_index_ >= items_.Count()) {
    item_index_ = -1;
    Changed(Property::ItemIndex);
  }
  Changed(Property::Items);
}

void TComboBox::SetItemIndex(int value) {
  if (Loading()) {
    // The items may come after the index in the form data.
    loaded_index_ = value;
    return;
  }
  if (value < -1 || value >= items_.Count())
    throw ERangeError(Format("Index %d liegt außerhalb von 0..%d", value, items_.Count() - 1));
  if (value == item_index_) return;
  item_index_ = value;
  // Outside csDropDownList, going to -1 leaves the edit text as it is.
  if (style_ == csDropDownList || value >= 0) SetCaptionAsIs(value >= 0 ? items_[value] : std::string());
  Changed(Property::ItemIndex);
}

std::string TComboBox::SelectedText() const {
  if (style_ == csDropDownList) return item_index_ >= 0 ? items_[item_index_] : std::string();
  return Text();
}

void TComboBox::UserSelect(int index) {
  if (index < 0 || index >= items_.Count()) return;
  if (index == item_index_) return;
  SetItemIndex(index);
  Fire(OnChange, this);
}

bool TComboBox::KeyDown(WORD& key, TShiftState shift) {
  if (TWinControl::KeyDown(key, shift)) return true;
  if (key == VK_DOWN && item_index_ + 1 < items_.Count()) {
    UserSelect(item_index_ + 1);
    return true;
  }
  if (key == VK_UP && item_index_ > 0) {
    UserSelect(item_index_ - 1);
    return true;
  }
  return false;
}

void TComboBox::Loaded() {
  TWinControl::Loaded();
  // Must follow the base call, which ends the loading state; before it, SetItemIndex would only
  // park the index again. An index past the list is dropped without an exception.
  if (loaded_index_ >= 0 && loaded_index_ < items_.Count()) SetItemIndex(loaded_index_);
  loaded_index_ = -1;
}

}  // namespace nuvrel::vcl
