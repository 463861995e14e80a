/*
 * Strips a read-only text edit of its frame, scroll bars, margin and background, so that it sits
 * in a layout like a label whose height follows its width. The constructor puts in font and text
 * before it spaces the lines; both size hints take their height from heightForWidth. applyColor
 * runs once at the end and again from the style watch.
 */
#include "design/controls/vl_selectable_paragraph.h"

#include "design/theme/vl_style.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QtMath>

namespace vl {

VlSelectableParagraph::VlSelectableParagraph(const QString& text, const QFont& font, VlColorRole color, qreal lineHeight,
                                             QWidget* parent)
    : QTextEdit(parent), _color(color) {
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    document()->setDocumentMargin(0);
    setFont(font);
    document()->setDefaultFont(font);
    setPlainText(text);
    // Line height belongs to the text blocks, so it is merged once setPlainText has made them: 14
    // pixels at 1.5 fixes each line at 21.
    QTextBlockFormat spacing;
    spacing.setLineHeight(lineHeight * QFontInfo(font).pixelSize(), QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    applyColor();
    vlWatchStyles(this, [this] { applyColor(); });
}

int VlSelectableParagraph::heightForWidth(int width) const {
    // Setting a width lays a document out again, so a copy is measured and the shown one stays
    // untouched.
    QTextDocument* measured = document()->clone();
    measured->setTextWidth(qMax(1, width));
    const int height = qCeil(measured->size().height());
    delete measured;
    return height;
}

QSize VlSelectableParagraph::sizeHint() const {
    const int width = qCeil(document()->idealWidth());
    return {width, heightForWidth(width)};
}

// At the widest width only the text's own line breaks make new lines.
QSize VlSelectableParagraph::minimumSizeHint() const { return {0, heightForWidth(QWIDGETSIZE_MAX)}; }

void VlSelectableParagraph::applyColor() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, VlTheme::of(this).palette().*_color);
    palette.setBrush(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

}  // namespace vl
