#pragma once
// Holds page content at most `maxWidth` wide, padded (by default the layout gutter left and right,
// nothing above or below) and aligned top-left or top-centre. It does not scroll.

#include <QMarginsF>
#include <QWidget>
#include <limits>
#include <optional>

namespace vl {

class VlPageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal unlimited = std::numeric_limits<qreal>::infinity();

    explicit VlPageFrame(QWidget* child, qreal maxWidth = unlimited, Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft,
                         std::optional<QMarginsF> padding = std::nullopt, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    // The margins in use: the given padding, else the gutter of the current window.
    QMarginsF effectivePadding() const;
    // Where the child sits inside a frame of the given size.
    QRect childRect(const QSize& frameSize) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The child's size changed: so does the frame's, and a scroll area holding it must hear of it.
    bool event(QEvent* event) override;

private:
    void place();

    QWidget* _child;
    qreal _maxWidth;
    Qt::Alignment _alignment;
    std::optional<QMarginsF> _padding;
};

}  // namespace vl
