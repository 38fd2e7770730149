// TPageControl with TTabSheet pages. Setting ActivePage from code raises
// nothing; a user's choice of a tab raises OnChanging (which may refuse) and
// then OnChange.
#pragma once

#include <vector>

#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return page_control_; }
  // Adds the sheet to the page control's pages (and makes it the sheet's parent).
  void SetPageControl(TPageControl* control);
  int PageIndex() const;
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool value);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int value) { image_index_ = value; }
  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;
  void SetCaption(const std::string& caption) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 private:
  friend class TPageControl;
  TPageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
  int image_index_ = -1;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  bool TakesFocusOnClick() const override { return true; }
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;  // EListError for a bad index
  TTabSheet* ActivePage() const { return active_; }
  // Shows the page and hides the others; nullptr shows none. A sheet of
  // another page control raises EInvalidOperation.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);  // -1: none; EListError when out of range
  TTabSheet* FindNextPage(TTabSheet* current, bool forward) const;
  void SelectNextPage(bool forward);
  // Pages are laid out in this rectangle (below the tabs).
  TRect AlignRect() const override;

  // The user chose the tab of this page.
  bool UserSelectPage(int index);
  bool KeyDown(WORD& key, TShiftState shift) override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void Loaded() override;
  void AlignControls(TControl* trigger) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

}  // namespace nuvrel::vcl
