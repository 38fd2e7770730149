// Decoding the class library's pictures and icons (embedded PNG or BMP bytes).
#pragma once

#include <QPixmap>
#include <string_view>

namespace nuvrel::qt {

// The picture's image; a null pixmap when there are no bytes or they cannot be decoded.
QPixmap DecodePicture(std::string_view bytes);

}  // namespace nuvrel::qt
