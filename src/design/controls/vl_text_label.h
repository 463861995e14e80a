#pragma once
// Plain text that wraps and, when `maxLines` is set, is cut after that many lines with an
// ellipsis. Its colour follows the theme through a palette role.

#include "design/theme/vl_palette.h"

#include <QFont>
#include <QWidget>
#include <array>
#include <optional>

namespace vl {

// `text` wrapped at `width` in `font`, its line breaks kept; with `maxLines` set, the last allowed
// line takes the rest of the text, cut with an ellipsis.
QStringList vlWrapText(const QString& text, const QFont& font, int width, int maxLines = 0);

class VlTextLabel : public QWidget {
    Q_OBJECT
public:
    VlTextLabel(const QString& text, const QFont& font, VlColorRole color, int maxLines = 0, QWidget* parent = nullptr);

    QString text() const { return _text; }
    VlColorRole colorRole() const { return _color; }
    QFont textFont() const { return _font; }
    void setText(const QString& text);
    void setColorRole(VlColorRole color);
    // A font of the current text scale, which it then follows as it does the first one.
    void setTextFont(const QFont& font);
    // Horizontal placement of each line: left (default), centred or right.
    void setAlignment(Qt::Alignment alignment);
    // Lines `factor` times the font's size apart, each line's glyphs centred in its height, instead
    // of the font's own line spacing.
    void setLineHeight(qreal factor);
    // Underlines each line in its own colour (the text keeps its colour); none by default.
    void setUnderline(std::optional<VlColorRole> color);
    std::optional<VlColorRole> underline() const { return _underline; }
    // The lines as laid out for `width`, the last one elided when cut.
    QStringList layoutLines(int width) const;
    bool isElided(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList wrapLines(int width) const;
    void forgetLines();
    qreal lineSpacing() const;

    QString _text;
    QFont _font;
    VlColorRole _color;
    int _maxLines;
    qreal _basePixelSize;  // the font's size at a text scale of 1
    Qt::Alignment _alignment = Qt::AlignLeft;
    std::optional<qreal> _lineHeight;
    std::optional<VlColorRole> _underline;
    struct WrappedAt {
        int width = -1;
        QStringList lines;
    };
    mutable std::array<WrappedAt, 2> _wrapped;
    mutable int _nextSlot = 0;
};

}  // namespace vl
