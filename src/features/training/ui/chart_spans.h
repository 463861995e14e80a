#pragma once
// Short runs of differently styled text (a faint label, then a bold value in its colour) for the
// chart's readouts. Everything is plain text painted as given, so server texts cannot carry markup.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

namespace vl {

struct TextSpan {
    QString text;
    QFont font;
    QColor color;
};

// One readout item: its spans on one line, never broken.
using SpanRun = QList<TextSpan>;

QString plainText(const SpanRun& run);

// One item on one line, as wide as its text.
class SpanLabel : public QWidget {
    Q_OBJECT
public:
    explicit SpanLabel(SpanRun run, QWidget* parent = nullptr);

    QString text() const { return plainText(_run); }
    const SpanRun& run() const { return _run; }
    void setRun(SpanRun run);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpanRun _run;
};

// Spans that run on like a paragraph over at most `maxLines` lines, breaking anywhere, and end in an
// ellipsis when they need more.
class SpanParagraph : public QWidget {
    Q_OBJECT
public:
    SpanParagraph(SpanRun spans, int maxLines, qreal lineHeight, QWidget* parent = nullptr);

    void setSpans(SpanRun spans);
    QString text() const { return plainText(_spans); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpanRun _spans;
    int _maxLines;
    qreal _lineHeight;
};

}  // namespace vl
