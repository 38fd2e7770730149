// A level meter's column as the presentation sees it: a lowered bar panel
// holding 40 rectangle shapes of 5 pixels that overlap by one, bottom first.
// Shared by the repaint tests and the repaint benchmark.
#pragma once

#include <vector>

#include "vcl/panel.h"
#include "vcl/shape.h"

namespace nuvrel::qt::testing {

struct MeterColumn {
  vcl::TPanel* bar = nullptr;
  std::vector<vcl::TShape*> segments;  // index 0 at the bottom
};

inline MeterColumn BuildMeterColumn(vcl::TComponent* owner, vcl::TWinControl* parent, int left, int top) {
  MeterColumn column;
  column.bar = new vcl::TPanel(owner);
  column.bar->SetBounds(left, top, 18, 163);
  column.bar->SetBevelOuter(vcl::bvLowered);
  column.bar->SetParent(parent);
  int y = 163 - 5 - 2;
  for (int i = 0; i < 40; ++i) {
    auto* lumi = new vcl::TShape(owner);
    lumi->SetBounds(1, y, 15, 5);
    lumi->Brush()->SetColor(vcl::clGray);
    lumi->SetParent(column.bar);
    column.segments.push_back(lumi);
    y -= 4;
  }
  return column;
}

}  // namespace nuvrel::qt::testing
