// TBarGraph: a panel holding a column of LED segments (TLumi) that maps a
// linear Level in 0..LevelMax onto the number of lit segments. The bar only
// ever lights segments here; darkening is left to descendants (the level
// meter's decay).
#pragma once

#include <vector>

#include "manager/components/lumi.h"
#include "vcl/panel.h"

namespace nuvrel::components {

class TBarGraph : public vcl::TPanel {
 public:
  explicit TBarGraph(vcl::TComponent* owner);

  int Level() const { return level_; }
  int LevelMax() const { return GetLevelMax(); }
  int LumiHeight() const { return lumi_height_; }
  // Rebuilds the column. Raises ERangeError below 2: segments overlap by one
  // pixel, so a height of 1 would leave them no pitch.
  void SetLumiHeight(int value);
  vcl::TColor LumiColor() const { return lumi_color_; }
  void SetLumiColor(vcl::TColor value) { lumi_color_ = value; }
  // All segments lit (true) or the level 0 (false); the form data's "_On".
  bool On() const { return on_; }
  void SetOn(bool value);

  // A value above LevelMax is ignored completely.
  virtual void SetLevel(int value);
  // Raises ERangeError below 1: the level is divided by it.
  virtual void SetLevelMax(int value);
  virtual int GetLevelMax() const;
  virtual void CreateLumis();
  virtual void FreeLumis();

  int LumiCount() const { return static_cast<int>(lumis_.size()); }
  // Segment i, 0 the bottom one.
  TLumi* Lumi(int index) const { return lumis_.at(static_cast<std::size_t>(index)); }
  // The highest segment the bar has switched on.
  int TopIndex() const { return top_index_; }

 protected:
  void Loaded() override;
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;
  void LumisResize();
  void SwitchLumi(int index, bool on);
  // The bar's own maximum (the level meter keeps it at 511 and its raw
  // maximum elsewhere).
  int bar_level_max_ = 65535;
  int top_index_ = 0;

 private:
  int level_ = 0;
  int lumi_height_ = 6;
  vcl::TColor lumi_color_ = kLumiGreen;
  bool on_ = false;
  std::vector<TLumi*> lumis_;
  // While the bar makes or frees its column (see Notification).
  class ColumnChange;
  int column_changes_ = 0;
};

}  // namespace nuvrel::components
