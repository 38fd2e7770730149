/*
 * Holds one global pointer without owning it, so the installer must keep the presentation alive.
 */
#include "vcl/presentation.h"

namespace nuvrel::vcl {
namespace {
Presentation* g_presentation = nullptr;
}

void SetPresentation(Presentation* presentation) { g_presentation = presentation; }
Presentation* CurrentPresentation() { return g_presentation; }

}  // namespace nuvrel::vcl
