// TComboBox. Setting ItemIndex from code raises nothing; a user's pick sets it
// and raises OnChange. ItemIndex -1 means no selection; out-of-range values
// raise ERangeError and change nothing.
#pragma once

#include "vcl/strings.h"
#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  bool TakesFocusOnClick() const override { return true; }
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  TStrings* Items() { return &items_; }
  const TStrings* Items() const { return &items_; }
  void SetItems(const TStrings& items) { items_.Assign(items); }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int value);
  int DropDownCount() const { return drop_down_count_; }
  void SetDropDownCount(int value) { drop_down_count_ = value; }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value) { sorted_ = value; }
  // The selected item's text (drop-down lists) or the edit text.
  std::string SelectedText() const;

  // The user picked an entry from the list.
  void UserSelect(int index);
  bool KeyDown(WORD& key, TShiftState shift) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;

 protected:
  void Loaded() override;

 private:
  void ItemsChanged();
  TComboBoxStyle style_ = csDropDown;
  TStrings items_;
  int item_index_ = -1;
  int loaded_index_ = -1;
  int drop_down_count_ = 8;
  bool sorted_ = false;
};

}  // namespace nuvrel::vcl
