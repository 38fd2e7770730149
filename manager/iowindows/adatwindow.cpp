/*
 * Numbers the copies for further cards: meters take the next running tag, starting at 8, and label
 * 3 becomes 11 on the second card.
 */
#include "manager/iowindows/adatwindow.h"

#include <string>

#include "vcl/label.h"

namespace nuvrel::manager {

void TAdatWindow::CloneFixup(vcl::TControl*& copy, int card) {
  if (dynamic_cast<components::TLevelMeter*>(copy) != nullptr) {
    copy->SetTag(next_meter_tag_++);
  } else if (auto* label = dynamic_cast<vcl::TLabel*>(copy); label != nullptr && label->Tag() > 0) {
    int channel = label->Tag() + 8 * card;
    label->SetTag(channel);
    label->SetCaption(std::to_string(channel));
  }
}

}  // namespace nuvrel::manager
