// Pop-up menus and their items. Popup() shows the menu through the user
// library's TrackPopupMenu (its presenter, or the scripted choice in tests) and
// clicks the chosen item.
#pragma once

#include <vector>

#include "vcl/component.h"

namespace nuvrel::vcl {

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  const std::string& Caption() const { return caption_; }  // "-" is a separator
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  bool Default() const { return default_; }
  void SetDefault(bool value) { default_ = value; }
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int value) { group_index_ = value; }
  bool RadioItem() const { return radio_item_; }
  void SetRadioItem(bool value) { radio_item_ = value; }
  bool IsLine() const { return caption_ == "-"; }
  // The command identifier the item carries in a platform menu.
  UINT Command() const { return command_; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;  // EListError for a bad index
  TMenuItem* Parent() const { return parent_; }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int IndexOf(const TMenuItem* item) const;
  void Clear();  // frees the sub-items
  // Finds the item (this or below) with a command identifier.
  TMenuItem* FindCommand(UINT command);

  virtual void Click();
  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;

  TNotifyEvent OnClick;

 private:
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool default_ = false;
  int group_index_ = 0;
  bool radio_item_ = false;
  UINT command_;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  TMenuItem* Items() const { return items_; }
  bool AutoPopup() const { return auto_popup_; }
  void SetAutoPopup(bool value) { auto_popup_ = value; }
  // The control whose right click opened the menu (set by Popup callers).
  TComponent* PopupComponent() const { return popup_component_; }
  void SetPopupComponent(TComponent* component) { popup_component_ = component; }
  // Shows the menu at screen position (x, y), owned by the window `owner`
  // (the application's window when nullptr), and clicks the chosen item.
  // Returns the chosen item or nullptr.
  TMenuItem* Popup(int x, int y, HWND owner = nullptr);
  // The platform menu built from the items (rebuilt by every Popup).
  HMENU Handle() const { return handle_; }

  TNotifyEvent OnPopup;

 private:
  TMenuItem* items_;
  bool auto_popup_ = true;
  TComponent* popup_component_ = nullptr;
  HMENU handle_ = nullptr;
};

}  // namespace nuvrel::vcl
