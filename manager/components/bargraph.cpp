#include "manager/components/bargraph.h"

#include <algorithm>

#include "manager/components/rounding.h"
#include "vcl/exceptions.h"

namespace nuvrel::components {

using namespace vcl;

// Making or freeing the column aligns the bar once at the end, not once per
// segment, and keeps the segments from hearing of each other (see Notification).
class TBarGraph::ColumnChange {
 public:
  explicit ColumnChange(TBarGraph* bar) : bar_(bar) {
    bar_->DisableAlign();
    ++bar_->column_changes_;
  }
  ~ColumnChange() {
    --bar_->column_changes_;
    bar_->EnableAlign();
  }
  ColumnChange(const ColumnChange&) = delete;
  ColumnChange& operator=(const ColumnChange&) = delete;

 private:
  TBarGraph* bar_;
};

TBarGraph::TBarGraph(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(bvLowered);
  SetBounds(Left(), Top(), 18, 164);
  OnResize = [this](TObject*) { LumisResize(); };
  CreateLumis();
}

void TBarGraph::SetLevelMax(int value) {
  if (value < 1) throw ERangeError("LevelMax muss mindestens 1 sein");
  bar_level_max_ = value;
}

int TBarGraph::GetLevelMax() const {
  return bar_level_max_;
}

void TBarGraph::SetLumiHeight(int value) {
  if (value < 2) throw ERangeError("LumiHeight muss mindestens 2 sein");
  FreeLumis();
  lumi_height_ = value;
  CreateLumis();
}

void TBarGraph::SetOn(bool value) {
  SetLevel(value ? GetLevelMax() : 0);
  on_ = value;
}

void TBarGraph::CreateLumis() {
  int pitch = lumi_height_ - 1;
  int count = std::max(0, Height() / pitch);
  int y = Height() - lumi_height_ - 2;
  lumis_.reserve(static_cast<std::size_t>(count));
  ColumnChange change(this);
  for (int i = 0; i < count; ++i) {
    auto* lumi = new TLumi(this);
    lumi->SetBounds(1, y, Width() - 3, lumi_height_);
    lumi->SetColorOn(lumi_color_);
    lumi->SetParent(this);
    lumis_.push_back(lumi);
    y -= pitch;
  }
  // A rebuild keeps the bar's indices, but never beyond the new column.
  top_index_ = std::clamp(top_index_, 0, std::max(0, count - 1));
}

void TBarGraph::FreeLumis() {
  lumis_.clear();
  ColumnChange change(this);
  while (ControlCount() > 0) {
    TControl* child = Controls(ControlCount() - 1);
    child->Free();
  }
}

void TBarGraph::Notification(TComponent* component, TOperation operation) {
  // What comes and goes while the column is made or freed are the bar's own
  // segments and the controls on it. Segments keep no references, so they are
  // not told of each other: that would cost the square of the column's length.
  if (column_changes_ > 0) {
    if (operation == opRemove) RemoveFreeNotification(component);
    return;
  }
  TPanel::Notification(component, operation);
  if (operation != opRemove || lumis_.empty()) return;
  auto it = std::find(lumis_.begin(), lumis_.end(), component);
  if (it != lumis_.end()) lumis_.erase(it);
}

void TBarGraph::Loaded() {
  TPanel::Loaded();
  FreeLumis();
  CreateLumis();
}

void TBarGraph::LumisResize() {
  int pitch = lumi_height_ - 1;
  int count = LumiCount();
  if (Height() >= (count + 1) * pitch + 2 || Height() < count * pitch + 2) {
    FreeLumis();
    CreateLumis();
    SetOn(on_);
  } else {
    for (int i = 0; i < count; ++i)
      lumis_[static_cast<std::size_t>(i)]->SetTop(Height() - lumi_height_ - 2 - i * pitch);
  }
  for (TLumi* lumi : lumis_) lumi->SetWidth(Width() - 3);
}

void TBarGraph::SwitchLumi(int index, bool on) {
  if (index >= 0 && index < LumiCount()) lumis_[static_cast<std::size_t>(index)]->SetOn(on);
}

void TBarGraph::SetLevel(int value) {
  if (value > bar_level_max_) return;
  level_ = value;
  int top = RoundHalfEven(static_cast<double>(value) / bar_level_max_ * (LumiCount() - 1));
  if (top <= top_index_) return;
  for (int i = top_index_; i <= top; ++i) SwitchLumi(i, true);
  top_index_ = top;
}

}  // namespace nuvrel::components
