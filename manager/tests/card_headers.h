// Checks of what the card headers of an I/O window look like through the Qt
// presentation (includes Qt: only for tests that use no name Qt takes).
#pragma once

#include <gtest/gtest.h>

#include "manager/iowindows/iowindow.h"
#include "qt/adapter.h"

namespace nuvrel::manager::testing {

// The card headers ("Karte #1", and those of the strips copied for further
// cards) in the style their form data gives (bold in the input windows,
// regular in the output windows), as designed and as drawn.
inline void ExpectCardHeaders(TIOWindow* w, bool bold) {
  int headers = 0;
  for (int i = 0; i < w->ComponentCount(); ++i) {
    auto* label = dynamic_cast<vcl::TLabel*>(w->Components(i));
    if (!label || label->Caption().rfind("Karte #", 0) != 0) continue;
    ++headers;
    EXPECT_EQ(label->Font()->Style().Contains(vcl::fsBold), bold) << label->Caption();
    qt::ControlAdapter* adapter = qt::ControlAdapter::Of(label);
    ASSERT_TRUE(adapter && adapter->Widget()) << label->Caption();
    EXPECT_EQ(adapter->Widget()->font().bold(), bold) << label->Caption();
  }
  EXPECT_EQ(headers, w->Cards());
}

}  // namespace nuvrel::manager::testing
