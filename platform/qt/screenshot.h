// Rendering a form to an image, as it is on screen (client area).
#pragma once

#include <QImage>

namespace nuvrel::vcl {
class TForm;
}

namespace nuvrel::qt {

// Lets pending model paints and Qt's events run first, so the image shows the
// model's current state. Raises std::runtime_error when the form has no window.
QImage GrabForm(vcl::TForm* form);

}  // namespace nuvrel::qt
