#pragma once
// Small pieces the review views share: a rounded box holding a column (optionally one tap target),
// text lines, wrapped rows, the pill chip and the tappable icon line.

#include "core/state/provider_container.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_palette.h"
#include "features/training/ui/views/review_style.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace vl {

// A corner radius: a fixed one, or a field of the review style, read at each paint so that it
// follows a theme switch.
class ReviewRadius {
public:
    ReviewRadius(qreal fixed = 0) : _fixed(fixed) {}
    ReviewRadius(int fixed) : _fixed(fixed) {}
    ReviewRadius(qreal ReviewStyle::*field) : _field(field) {}
    qreal value() const;

private:
    qreal _fixed = 0;
    qreal ReviewStyle::*_field = nullptr;
};

// A rounded box in an optional palette fill with an optional border, holding a column; selected,
// its border turns to the accent colour.
class ReviewBox : public VlTapBox {
    Q_OBJECT
public:
    struct Look {
        std::optional<VlColorRole> fill;
        std::optional<VlColorRole> border;
        qreal borderWidth = 1;
        ReviewRadius radius;
        QMargins padding;
        qreal fillOpacity = 1;
    };
    explicit ReviewBox(const Look& look, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return _column; }
    void setLook(const Look& look);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The wash over a tappable box while it is hovered or pressed; none for a box without a tap.
    QColor inkWash() const;

    QVBoxLayout* _column;
    Look _look;
    bool _selected = false;
};

// A place whose content is replaced as the data it follows changes; empty, it hides. Subclasses
// keep their subscriptions in `watches`.
class ReviewSlot : public QWidget {
public:
    explicit ReviewSlot(QWidget* parent = nullptr);
    void set(QWidget* content, Qt::Alignment alignment = {});
    QWidget* content() const { return _content; }

protected:
    std::vector<Subscription> watches;

private:
    QVBoxLayout* _layout;
    QPointer<QWidget> _content;
};

// Keeps a subscription for as long as its parent lives.
class ReviewSubscription : public QObject {
public:
    explicit ReviewSubscription(QObject* parent) : QObject(parent) {}
    void hold(Subscription subscription) { _subscription = std::move(subscription); }

private:
    Subscription _subscription;
};

// A text line in a palette colour; `key` becomes its objectName.
VlTextLabel* reviewText(const QString& text, const QFont& font, VlColorRole color, const QString& key = {},
                        int maxLines = 0);
// A widget holding its children wrapped into runs.
QWidget* reviewWrap(const QList<QWidget*>& children, int spacing, int runSpacing, bool centred = false);
// A widget holding its children side by side; `stretchAt` takes the free width (-1: none).
QWidget* reviewRow(const QList<QWidget*>& children, int spacing, int stretchAt = -1, Qt::Alignment align = Qt::AlignVCenter);
// A column widget filled by `fill`.
QWidget* reviewColumn(const std::function<void(QVBoxLayout*)>& fill);
// A square icon in a palette colour.
QWidget* reviewIcon(const QString& name, int size, VlColorRole color);
// The same icon drawn as its outline only: the icon font has one, filled, form of some pictures
// (the pin), and a state told apart by the filled and the outlined form needs both.
QWidget* reviewOutlinedIcon(const QString& name, int size, VlColorRole color);

// A pill in a colour: its fill at 15 %, a 1 px border, an icon and bold text (12 px, weight 700,
// or the `font` given: the same in the number face for a figure).
class ReviewChip : public ReviewBox {
    Q_OBJECT
public:
    ReviewChip(const QString& icon, const QString& text, VlColorRole color, QWidget* parent = nullptr);
    ReviewChip(const QString& icon, const QString& text, VlColorRole color, const QFont& font, QWidget* parent = nullptr);
    QHBoxLayout* row() const { return _row; }

private:
    QHBoxLayout* _row;
};

// A tap area: an icon, a text taking the free width and a trailing call to action, all muted.
ReviewBox* reviewTapLine(const QString& icon, const QString& text, const QString& trailing, const QString& key,
                         std::function<void()> onTap, int maxLines = 2);

// An accent link on one line inside a small ink area; a tap runs `onTap`. The label is 12 px
// semi-bold unless `font` is given.
ReviewBox* reviewLink(const QString& label, const QString& key, std::function<void()> onTap, int maxLines = 1,
                      const QFont* font = nullptr);

// Marks a widget whose height follows its width, so scroll areas size it by its wrapped text.
void reviewHeightForWidth(QWidget* widget);

}  // namespace vl
