#pragma once

namespace host {

// User scale of a drawing surface, y growing downward, onto its pixels. A box without a scale
// counts in twips, its extent its size; one of no size has no pixels either, and maps every
// coordinate onto its edge.
struct Scale {
    double left = 0, top = 0, width = 1, height = 1;
    int pixelWidth = 1, pixelHeight = 1;

    double toPixelX(double x) const { return (x - left) * perUnit(pixelWidth, width); }
    double toPixelY(double y) const { return (y - top) * perUnit(pixelHeight, height); }
    // Also the measure of a circle's radius.
    double pixelsPerUnitX() const { return perUnit(pixelWidth, width); }

    static double perUnit(int pixels, double extent) { return extent != 0 ? pixels / extent : 0; }
};

} // namespace host
