#pragma once

#include "gradient/cgradient.h"

#include <vector>

class QImage;

namespace morvex {

class PictureBox;

// The lines in order, each one pixel wide from its start up to but not including its end (as a
// pen's move-to and line-to draw it), clipped to the image pixel by pixel.
void plotGradientLines(QImage& image, const std::vector<GradientLine>& lines);

// CGradient's Draw: paints the gradient's lines over the whole client area of the box, with
// the box's screen updates suspended so the finished gradient shows at once. False when the
// area is 1 pixel or less wide or high (nothing is drawn then).
bool drawGradient(const CGradient& gradient, PictureBox& box);

// The desktop's colour for a system colour index, from the application's palette where it
// has one, for CGradient::systemColour.
Colour32 paletteSystemColour(int index);

} // namespace morvex
