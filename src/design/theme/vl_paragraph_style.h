#pragma once
// The type of running text: a font and how far apart its lines stand. The Chinese face's own
// spacing is about 1.45 of its size; lesson bodies, strategy details and the sign-in lines open
// that up to 1.6 or 1.7.

#include <QFont>

namespace vl {

struct VlParagraphStyle {
    QFont font;
    qreal lineHeight = 0;  // a multiple of the font's pixel size; 0 keeps the font's own spacing

    // The distance from one line to the next, in pixels.
    qreal lineSpacing() const;
};

}  // namespace vl
