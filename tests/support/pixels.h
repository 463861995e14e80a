#pragma once
// Counting what a widget drew: the pixels of a picture that are exactly one colour, and the
// separate marks drawn in one colour over another.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <vector>

namespace vl::test {

inline int pixelsOf(const QImage& picture, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) == colour;
    return count;
}

// The separate marks of `picture`: regions of pixels nearer `ink` than `ground` (anti-aliased
// edges go to the nearer one), counted as one where they touch side by side or above each other.
inline int inkedRegions(const QImage& picture, const QColor& ink, const QColor& ground) {
    const auto distance = [](const QColor& a, const QColor& b) {
        const int r = a.red() - b.red(), g = a.green() - b.green(), bl = a.blue() - b.blue();
        return r * r + g * g + bl * bl;
    };
    const int w = picture.width(), h = picture.height();
    std::vector<char> inked(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = picture.pixelColor(x, y);
            inked[size_t(y) * w + x] = distance(c, ink) < distance(c, ground);
        }
    int regions = 0;
    for (int start = 0; start < w * h; ++start) {
        if (!inked[size_t(start)]) continue;
        ++regions;
        QList<int> open{start};
        inked[size_t(start)] = 0;
        while (!open.isEmpty()) {
            const int at = open.takeLast();
            const int x = at % w, y = at / w;
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const int nx = x + step.x(), ny = y + step.y();
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || !inked[size_t(ny) * w + nx]) continue;
                inked[size_t(ny) * w + nx] = 0;
                open.append(ny * w + nx);
            }
        }
    }
    return regions;
}

}  // namespace vl::test
