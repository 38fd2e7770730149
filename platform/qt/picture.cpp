#include "qt/picture.h"

namespace nuvrel::qt {

QPixmap DecodePicture(std::string_view bytes) {
  QPixmap pixmap;
  if (!bytes.empty())
    pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
  return pixmap;
}

}  // namespace nuvrel::qt
