#pragma once

namespace host {

// User scale of a drawing surface, y growing downward, onto its pixels.
struct Scale {
    double left = 0, top = 0, width = 1, height = 1;
    int pixelWidth = 1, pixelHeight = 1;

    double toPixelX(double x) const { return (x - left) * (pixelWidth / width); }
    double toPixelY(double y) const { return (y - top) * (pixelHeight / height); }
};

} // namespace host
