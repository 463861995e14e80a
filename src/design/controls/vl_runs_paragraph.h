#pragma once
// Runs of plain text, each in its own font and colour, that run on as one paragraph.

#include "design/theme/vl_palette.h"

#include <QFont>
#include <QList>
#include <QWidget>

class QTextLayout;

namespace vl {

struct VlTextRun {
    QString text;
    QFont font;
    VlColorRole role;
};

// The runs' texts one after the other.
QString vlRunsText(const QList<VlTextRun>& runs);

// A wrapped line starts at the paragraph's left edge whichever run it continues. Lines stand
// `lineHeight` times the largest font size apart (0: the largest font's own spacing), each line's
// glyphs centred in its height.
class VlRunsParagraph : public QWidget {
    Q_OBJECT
public:
    VlRunsParagraph(QList<VlTextRun> runs, qreal lineHeight, QWidget* parent = nullptr);
    QString text() const;
    const QList<VlTextRun>& runs() const { return _runs; }
    // How many lines the runs take at `width`.
    int lineCount(int width) const;
    // The distance from one line's top to the next.
    qreal lineStep() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the runs out at `width` in `layout`, coloured from `palette` when given.
    void layOut(QTextLayout& layout, int width, const VlPalette* palette) const;

    QList<VlTextRun> _runs;
    qreal _lineHeight;
};

}  // namespace vl
