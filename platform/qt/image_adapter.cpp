// Images: the picture at the top left, centred, or stretched to the control.
#include <QPainter>

#include "qt/kinds.h"
#include "qt/picture.h"
#include "qt/registry.h"
#include "vcl/image.h"

namespace nuvrel::qt {

namespace {

// Keeps the decoded picture in pixmap_, so painting does not decode again. A null pixmap paints
// nothing.
class ImageAdapter : public ControlAdapter {
 public:
  explicit ImageAdapter(vcl::TImage* image) : ControlAdapter(image), image_(image) {}

  void Paint(QPainter& painter, const QRect& /*dirty*/) override {
    if (pixmap_.isNull()) return;
    QRect r(0, 0, image_->Width(), image_->Height());
    // Stretch wins over Center and fills the control without keeping the proportions.
    if (image_->Stretch()) {
      painter.drawPixmap(r, pixmap_);
    } else if (image_->Center()) {
      // A larger picture gets a negative offset: 140 pixels in a control of 100 start at -20,
      // cutting both sides alike.
      painter.drawPixmap((r.width() - pixmap_.width()) / 2, (r.height() - pixmap_.height()) / 2, pixmap_);
    } else {
      painter.drawPixmap(0, 0, pixmap_);
    }
  }

 protected:
  void SyncAll() override { pixmap_ = DecodePicture(image_->Picture()->Data()); }
  void Sync(vcl::Property what) override {
    // Decoded before the base class handles the change, so pixmap_ is already current by then.
    if (what == vcl::Property::Picture) SyncAll();
    ControlAdapter::Sync(what);
  }

 private:
  vcl::TImage* image_;
  QPixmap pixmap_;
};

}  // namespace

void RegisterImageAdapter() {
  RegisterAdapter<vcl::TImage, ImageAdapter>();
}

}  // namespace nuvrel::qt
