#pragma once
// Icons come from the embedded Material Icons font and are named by their ligature names
// ("home", "refresh", "help_outline"…), which the font turns into one glyph each.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>

#include "design/theme/vl_palette.h"

class QPainter;

namespace vl {

// Registers the embedded font once; returns its family name ("" when it could not be loaded).
QString vlLoadIconFont();

QFont vlIconFont(qreal px);

// The ligature name of a navigation code point of the program's tab table; any other code point
// is returned as that character.
QString vlIconGlyph(char32_t codePoint);

void vlPaintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
QPixmap vlIconPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon vlIcon(const QString& name, const QColor& color, int size = 24);

// A square icon painted in a colour. The colour may follow a palette role so that it follows the
// theme.
class VlIconView : public QWidget {
    Q_OBJECT
public:
    VlIconView(const QString& name, int size, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setColor(const QColor& color);
    void setColorRole(VlColorRole role);
    QString name() const { return _name; }
    QSize sizeHint() const override { return QSize(_size, _size); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _name;
    int _size;
    std::optional<QColor> _color;
    VlColorRole _role = &VlPalette::text;
};

}  // namespace vl
