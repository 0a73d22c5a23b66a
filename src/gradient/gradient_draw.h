#pragma once

#include "gradient/cgradient.h"

namespace morvex {

class PictureBox;

// CGradient's Draw: paints the gradient's lines over the whole client area of the box, with
// the box's screen updates suspended so the finished gradient shows at once. False when the
// area is 1 pixel or less wide or high (nothing is drawn then).
bool drawGradient(const CGradient& gradient, PictureBox& box);

// The desktop's colour for a system colour index, from the application's palette where it
// has one, for CGradient::systemColour.
Colour32 paletteSystemColour(int index);

} // namespace morvex
