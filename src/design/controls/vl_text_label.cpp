#include "design/controls/vl_text_label.h"

#include "core/text/unbroken_text.h"

#include "design/theme/vl_page_styles.h"
#include "design/theme/vl_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace vl {

VlTextLabel::VlTextLabel(const QString& text, const QFont& font, VlColorRole color, int maxLines, QWidget* parent)
    : QWidget(parent), _text(text), _font(font), _color(color), _maxLines(maxLines),
      _basePixelSize(font.pixelSize() / VlThemeController::instance().textScale()) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Painted text is nothing to assistive technology unless it is named: the text is its name.
    setAccessibleName(spokenText(text));
    // The font came scaled by the text scale of its day; follow later changes of it.
    connect(&VlThemeController::instance(), &VlThemeController::textScaleChanged, this, [this] {
        _font.setPixelSize(qMax(1, qRound(_basePixelSize * VlThemeController::instance().textScale())));
        forgetLines();
        updateGeometry();
        update();
    });
}

// The same text again leaves the layout alone: a relayout of the window costs more than the label.
void VlTextLabel::setText(const QString& text) {
    if (text == _text) return;
    if (accessibleName() == spokenText(_text)) setAccessibleName(spokenText(text));  // a name given apart is kept
    _text = text;
    forgetLines();
    updateGeometry();
    update();
}

void VlTextLabel::setColorRole(VlColorRole color) {
    if (color == _color) return;
    _color = color;
    update();
}

void VlTextLabel::setTextFont(const QFont& font) {
    if (font == _font) return;
    _font = font;
    _basePixelSize = font.pixelSize() / VlThemeController::instance().textScale();
    forgetLines();
    updateGeometry();
    update();
}

void VlTextLabel::setAlignment(Qt::Alignment alignment) {
    _alignment = alignment;
    update();
}

void VlTextLabel::setLineHeight(qreal factor) {
    _lineHeight = factor;
    updateGeometry();
    update();
}

qreal VlTextLabel::lineSpacing() const {
    return _lineHeight ? *_lineHeight * _font.pixelSize() : QFontMetricsF(_font).lineSpacing();
}

// Layouts ask for the height at a width many times over, and paint asks again. The width is the
// text's: the label's own less its contents margins.
QStringList VlTextLabel::layoutLines(int width) const {
    // Two widths are kept: the size hint asks at the text's own width, the layout and paint at the
    // width given, and they take turns.
    for (const WrappedAt& kept : _wrapped)
        if (kept.width == width) return kept.lines;
    _wrapped[_nextSlot] = {width, wrapLines(width)};
    const QStringList& lines = _wrapped[_nextSlot].lines;
    _nextSlot = 1 - _nextSlot;
    return lines;
}

QStringList vlWrapText(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    const QFontMetricsF metrics(font);
    // Most labels are one short line: measuring it is far cheaper than a text layout.
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= qMax(1, width)) return {text};
    qsizetype paragraphStart = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1, width));
            const QString rest = text.mid(paragraphStart + line.textStart());
            if (maxLines > 0 && lines.size() == maxLines - 1 && rest.size() > line.textLength()) {
                // The last allowed line takes the rest of the text, cut with an ellipsis.
                QString cut = metrics.elidedText(QString(rest).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                 Qt::ElideRight, width);
                if (!cut.endsWith(QChar(0x2026))) cut += QChar(0x2026);
                lines << cut;
                layout.endLayout();
                return lines;
            }
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (paragraph.isEmpty()) lines << QString();
        paragraphStart += paragraph.size() + 1;
    }
    return lines;
}

QStringList VlTextLabel::wrapLines(int width) const { return vlWrapText(_text, _font, width, _maxLines); }

void VlTextLabel::forgetLines() { _wrapped = {}; }

bool VlTextLabel::isElided(int width) const {
    const QStringList lines = layoutLines(width);
    return !lines.isEmpty() && lines.last().endsWith(QChar(0x2026));
}

// Contents margins add room around the text, as a layout's do around its items.
QSize VlTextLabel::sizeHint() const {
    const QFontMetricsF metrics(_font);
    const QMargins m = contentsMargins();
    const int width = qCeil(qMin<qreal>(metrics.horizontalAdvance(_text), vlStyle<VlPageStyle>().preferredTextWidth));
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

QSize VlTextLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), qCeil(_lineHeight ? lineSpacing() : QFontMetricsF(_font).height()) + m.top() + m.bottom());
}

int VlTextLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return qCeil(layoutLines(width - m.left() - m.right()).size() * lineSpacing()) + m.top() + m.bottom();
}

void VlTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(_font);
    painter.setPen(VlTheme::of(this).palette().*_color);
    const QFontMetricsF metrics(_font);
    const qreal spacing = lineSpacing();
    const QRect room = contentsRect();
    qreal y = room.top() + (_lineHeight ? (spacing - metrics.height()) / 2 + metrics.ascent() : metrics.ascent());
    const bool left = !(_alignment & (Qt::AlignHCenter | Qt::AlignRight));
    const VlPalette& palette = VlTheme::of(this).palette();
    for (const QString& line : layoutLines(room.width())) {
        const qreal advance = metrics.horizontalAdvance(line);
        const qreal free = left ? 0 : room.width() - advance;
        const qreal x = room.left() + qMax<qreal>(0, _alignment & Qt::AlignHCenter ? free / 2 : free);
        painter.drawText(QPointF(x, y), line);
        if (_underline) {
            const qreal under = y + metrics.underlinePos();
            painter.save();
            painter.setPen(QPen(palette.*(*_underline), metrics.lineWidth()));
            painter.drawLine(QPointF(x, under), QPointF(x + advance, under));
            painter.restore();
        }
        y += spacing;
    }
}

void VlTextLabel::setUnderline(std::optional<VlColorRole> color) {
    _underline = color;
    update();
}

}  // namespace vl
