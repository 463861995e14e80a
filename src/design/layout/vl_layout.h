#pragma once
// Layout facts of the window size; pages adapt to these rather than to ad-hoc breakpoints.

#include <QSizeF>
#include <QWidget>
#include <functional>

namespace vl {

enum class VlSizeClass { compact, medium, expanded };

struct VlLayout {
    VlSizeClass sizeClass = VlSizeClass::compact;
    qreal width = 0;
    qreal height = 0;
    bool narrow = true;  // width ≤ 760
    bool wide = false;   // width > 1100
    qreal gutter = 12;   // 16 from 600, else 12

    static VlLayout fromSize(const QSizeF& size);
    // The facts of the window that holds `widget` (its own size when it is a window).
    static VlLayout of(const QWidget* widget);

    // Calls `onChange` with the new facts whenever the window holding `owner` is resized, for as
    // long as `owner` lives.
    static void watch(QWidget* owner, std::function<void(const VlLayout&)> onChange);

    bool operator==(const VlLayout&) const = default;
};

size_t qHash(const VlLayout& layout, size_t seed = 0);

// The height a widget asks for at `width`: its height for that width, else its size hint, and
// never less than its minimum height.
int vlWantedHeight(const QWidget* widget, int width);

}  // namespace vl
