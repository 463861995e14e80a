#pragma once
// Fades the trailing edge of a scroll area into a colour while content remains beyond it: the
// bottom edge for vertical scrolling, the right edge for horizontal.

#include "design/theme/vl_palette.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractScrollArea;
class QScrollArea;
class QScrollBar;
class QWheelEvent;

namespace vl {

class VlScrollFade : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `area`. The colour follows the theme through a palette role; the depth
    // of the fade is the page style's unless given.
    explicit VlScrollFade(QAbstractScrollArea* area, VlColorRole color = &VlPalette::bg,
                          Qt::Orientation axis = Qt::Vertical, std::optional<qreal> extent = std::nullopt,
                          QWidget* parent = nullptr);

    QAbstractScrollArea* area() const { return _area; }
    // True while more than 1 px of content lies beyond the trailing edge.
    bool more() const { return _more; }
    // A row that scrolls sideways: a wheel over it, turned either way, moves it along while it can
    // move; at its end the wheel goes on to what holds the row. Inside a page that scrolls, a turn
    // up or down (without Shift) is the page's.
    void setWheelScrollsAlong(bool on) { _wheelAlong = on; }

signals:
    void moreChanged(bool more);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* bar() const;
    void sync();
    void placeStrip();
    bool wheelAlong(const QWheelEvent& wheel);

    QAbstractScrollArea* _area;
    QWidget* _strip;
    Qt::Orientation _axis;
    qreal _extent;
    bool _more = false;
    bool _wheelAlong = false;
};

// A frameless vertical scroll area over `content` that lets what is behind it show through.
QScrollArea* vlTransparentScrollArea(QWidget* content);
// The same over content whose height follows its width (wrapping text): the content is sized by
// its height for the viewport's width, and again whenever it asks for a new layout.
QScrollArea* vlFittedScrollArea(QWidget* content);
// How far in from the right end of `area` its viewport ends: the vertical scroll bar's width while
// that shows, and any frame. What stands beside the area and should end where its content ends
// (a header's actions, a sheet's footer) keeps this much more room on the right.
int vlTrailingReserve(const QAbstractScrollArea* area);

}  // namespace vl
