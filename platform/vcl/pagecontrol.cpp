/*
 * Manages a stack of pages with at most one active, keeping the page list, the active page and
 * each sheet's back pointer in step. Sheets join and leave through SetPageControl, which uses
 * InsertPage and RemovePage. Arrow keys and tab choices pass through UserSelectPage, which asks
 * OnChanging, calls SetActivePage and then fires OnChange. Code calling SetActivePage directly
 * skips those two events but still causes the sheets' OnHide and OnShow.
 */
#include "vcl/pagecontrol.h"

#include <algorithm>

#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace nuvrel::vcl {

namespace {
constexpr int kTabHeight = 20;  // height of the row of tabs
constexpr int kPageBorder = 4;  // frame around the pages
}  // namespace

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  if (page_control_) page_control_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) {
  if (control == page_control_) return;
  if (page_control_) page_control_->RemovePage(this);
  // The parent is set before InsertPage, because that may activate the sheet at once and bring it
  // to the front.
  SetParent(control);
  if (control) control->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!page_control_) return -1;
  auto& pages = page_control_->pages_;
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == tab_visible_) return;
  tab_visible_ = value;
  if (page_control_) page_control_->Changed(Property::Items);
}

void TTabSheet::SetParentComponent(TComponent* parent) {
  if (auto* pages = dynamic_cast<TPageControl*>(parent))
    SetPageControl(pages);
  else
    TWinControl::SetParentComponent(parent);
}

TComponent* TTabSheet::GetParentComponent() const { return page_control_; }

void TTabSheet::SetCaption(const std::string& caption) {
  TWinControl::SetCaption(caption);
  if (page_control_) page_control_->Changed(Property::Items);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBoundsDirect(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // Sheets that outlive this control would otherwise call RemovePage on it from their destructors.
  for (TTabSheet* page : pages_) page->page_control_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError(Format("Listenindex überschreitet das Maximum (%d)", index));
  return pages_[static_cast<std::size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  page->page_control_ = this;
  Changed(Property::Items);
  Realign();
  // The first page shows until another is chosen.
  if (!active_ && !Loading()) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  // The successor is looked up before the erase, as FindNextPage needs the sheet's index. The
  // search wraps: with pages 0, 1 and 2, removing page 2 moves to page 0 if its tab is visible.
  // Getting the same sheet back means no other tab is visible.
  TTabSheet* next = active_ == page ? FindNextPage(page, true) : active_;
  if (next == page) next = nullptr;
  pages_.erase(it);
  page->page_control_ = nullptr;
  if (active_ == page) {
    // Cleared first so that SetActivePage neither hides the leaving sheet nor fires its OnHide, as
    // that sheet may be in its destructor.
    active_ = nullptr;
    if (!Destroying()) SetActivePage(next);
  }
  Changed(Property::Items);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->page_control_ != this)
    throw EInvalidOperation("Die Registerseite gehört nicht zu " + Name());
  if (page == active_) return;
  TTabSheet* old = active_;
  // Set before the events, so handlers reading ActivePage see the new page.
  active_ = page;
  if (page) {
    page->SetBounds(AlignRect().Left, AlignRect().Top, AlignRect().Width(), AlignRect().Height());
    page->SetVisible(true);
    page->BringToFront();
  }
  if (old) old->SetVisible(false);
  if (old) old->Fire(old->OnHide, old);
  if (page) page->Fire(page->OnShow, page);
  Changed(Property::ActivePage);
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  if (index == -1) return SetActivePage(nullptr);
  SetActivePage(Pages(index));
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool forward) const {
  if (pages_.empty()) return nullptr;
  auto n = static_cast<int>(pages_.size());
  // With no current page the search starts one step before the first candidate: forward from n - 1
  // leads to 0, back from 0 leads to n - 1.
  int start = current ? current->PageIndex() : (forward ? n - 1 : 0);
  int i = start;
  for (int step = 0; step < n; ++step) {
    // Adding n keeps the left side of % from going negative. The last of the n steps reaches the
    // start page again, so a sole visible page is returned as its own successor.
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    if (pages_[static_cast<std::size_t>(i)]->TabVisible()) return pages_[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool forward) {
  TTabSheet* next = FindNextPage(active_, forward);
  if (next && next != active_) UserSelectPage(next->PageIndex());
}

TRect TPageControl::AlignRect() const {
  TRect r = ClientRect();
  // A client area of 289 by 193 at the origin gives 4, 24, 285, 189, which leaves 281 by 165 for a
  // page.
  return {r.Left + kPageBorder, r.Top + kTabHeight + kPageBorder, r.Right - kPageBorder, r.Bottom - kPageBorder};
}

bool TPageControl::UserSelectPage(int index) {
  if (index < 0 || index >= PageCount()) return false;
  TTabSheet* page = pages_[static_cast<std::size_t>(index)];
  if (page == active_ || !page->TabVisible()) return false;
  bool allow = true;
  Fire(OnChanging, this, allow);
  if (!allow) return false;
  SetActivePage(page);
  Fire(OnChange, this);
  return true;
}

bool TPageControl::KeyDown(WORD& key, TShiftState shift) {
  if (TWinControl::KeyDown(key, shift)) return true;
  if (key == VK_RIGHT || key == VK_LEFT) {
    SelectNextPage(key == VK_RIGHT);
    // The arrow counts as handled even when no other tab could be chosen.
    return true;
  }
  return false;
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  // InsertPage activates nothing while loading, so a page is picked here; the loop then overrides
  // whatever Visible values the sheets were loaded with.
  if (!active_ && !pages_.empty()) SetActivePage(pages_.front());
  for (TTabSheet* page : pages_) page->SetVisible(page == active_);
}

void TPageControl::AlignControls(TControl* trigger) {
  TRect r = AlignRect();
  // Hidden pages get the new bounds too, not just the active one.
  for (TTabSheet* page : pages_) page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  TWinControl::AlignControls(trigger);
}

void TPageControl::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
}

}  // namespace nuvrel::vcl
