#pragma once
// Counting what a widget drew: the pixels of a picture that are exactly one colour.

#include <QColor>
#include <QImage>

namespace vl::test {

inline int pixelsOf(const QImage& picture, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) == colour;
    return count;
}

}  // namespace vl::test
