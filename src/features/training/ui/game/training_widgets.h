#pragma once
// Small building blocks of the training screen: text, rows and columns, the tier box of the order
// panel, the foldable ledger section, the large action button with its key cap, and a pill.

#include "design/controls/vl_fit_label.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_interaction.h"
#include "design/controls/vl_runs_paragraph.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_wrap.h"
#include "design/theme/vl_style.h"
#include "features/training/ui/game/training_style.h"

#include <QFrame>
#include <QPointer>
#include <QTextLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace vl {

inline const TrainingStyle& trStyle() { return vlStyle<TrainingStyle>(); }

// Plain text (never rich text), wrapping, optionally cut after `maxLines`.
VlTextLabel* trText(const QString& text, const QFont& font, VlColorRole role, const QString& key = {},
                    int maxLines = 0);
// The palette role of a signed result: rise above 0, fall below 0, muted at 0.

QWidget* trColumn(const std::function<void(QVBoxLayout*)>& fill, int spacing = 0);
QWidget* trRow(const std::function<void(QHBoxLayout*)>& fill, int spacing = 0);

// Buttons side by side across the whole width, each by its share of it. The room of one that is
// away goes to the one shown before it: the others stand in the same places whether it shows or not.
class TrShareLayout : public QLayout {
public:
    explicit TrShareLayout(int spacing, QWidget* parent = nullptr);
    ~TrShareLayout() override;
    void addShare(QWidget* widget, int share);
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    QSize measure(QSize (QLayoutItem::*size)() const) const;

    QList<std::pair<QLayoutItem*, int>> _items;
    int _gap;
};

QWidget* trShareRow(const std::function<void(TrShareLayout*)>& fill, int spacing);

// The design system's fitted line, anchored at the left: the game's panels name it by their own prefix.
class TrFitLabel : public VlFitLabel {
    Q_OBJECT
public:
    TrFitLabel(const QString& text, const QFont& font, VlColorRole role, QWidget* parent = nullptr)
        : VlFitLabel(text, font, role, Qt::AlignLeft, parent) {}
};

// One line of runs of text, each in its own font and colour, that short of room is drawn smaller as
// a whole, centred (or at the left), instead of wrapping or being cut.
class TrFitRuns : public QWidget {
    Q_OBJECT
public:
    using Run = VlTextRun;
    explicit TrFitRuns(QList<Run> runs, QWidget* parent = nullptr);
    void setRun(qsizetype index, const QString& text, VlColorRole role);
    void setAlignment(Qt::Alignment alignment);
    // The runs one after the other.
    QString text() const;
    const QList<Run>& runs() const { return _runs; }
    // The factor the line is drawn at in `width`: 1, or less so that all of it fits.
    qreal scaleAt(int width) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal naturalWidth() const;
    int lineHeight() const;

    QList<Run> _runs;
    Qt::Alignment _alignment = Qt::AlignHCenter;
};

// Runs of text, each in its own font and colour, that run on as one paragraph.
using TrParagraph = VlRunsParagraph;

// Keeps the keyboard focus where it was when a part of the screen is built anew: when a control of
// the old part holds it, the control with the same key (a button without one: with the same words)
// in the new part takes it (with the ring if the old one showed it), so keyboard play does not start
// over from the top after every answer.
class TrFocusCarry {
public:
    explicit TrFocusCarry(const QWidget* oldPart);
    void into(QWidget* newPart) const;

private:
    QString _key;
    QString _words;  // of a button without a key
    bool _keyboard = false;
};

// A bordered box in the card or tile surface colour.
class TrBox : public QFrame {
    Q_OBJECT
public:
    explicit TrBox(bool shaded = false, QWidget* parent = nullptr);
    void setColors(std::optional<QColor> fill, std::optional<QColor> border);
    // The box as drawn: the widget but the room it leaves out at its foot.
    QRect boxRect() const { return rect().adjusted(0, 0, 0, -footRoom()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Room at the foot of the widget that the box leaves out.
    virtual int footRoom() const { return 0; }
    virtual qreal cornerRadius() const { return _st->radius; }

    VlStyleRef<TrainingStyle> _st{this};

private:
    bool _shaded;
    std::optional<QColor> _fill, _border;
};

// The box round the chart: the theme's medium radius, and what it holds is cut to that rounding
// (its corners are painted over in the page's colour, then the border is drawn on top).
class TrChartFrame : public TrBox {
    Q_OBJECT
public:
    explicit TrChartFrame(QWidget* parent = nullptr);

protected:
    qreal cornerRadius() const override { return _st->radiusMd; }
    bool event(QEvent* event) override;

private:
    QWidget* _corners = nullptr;
};

// A one-pixel line in the border colour.
class TrDivider : public QWidget {
public:
    explicit TrDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<TrainingStyle> _st{this};
};

// One numbered tier of the order panel: a head with number, title and an optional hint, then the
// content stretched to the width.
class OrderTier : public TrBox {
    Q_OBJECT
public:
    OrderTier(int number, const QString& title, QWidget* child, bool shaded, const std::optional<QString>& hint,
              QWidget* parent = nullptr);
};

// A tappable part of the order panel, laid out by the caller: a click (press and release on it)
// or Enter while it has the keyboard focus runs the action, and that focus shows as a ring. A
// boxed one is drawn as a TrBox. Without an action it neither takes the focus nor reacts.
class TrTapBox : public VlTapBox {
    Q_OBJECT
public:
    TrTapBox(std::function<void()> onTap, bool boxed, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<TrainingStyle> _st{this};
    bool _boxed;
};

// A foldable ledger section; its open state is kept by the caller across rebuilds. In a narrow
// window its head is a full tap target.
class TrFold : public QWidget {
    Q_OBJECT
public:
    // `key` names the fold and, with "-head", its tappable head. `narrow`: the window is narrow
    // now; the head follows it when that changes.
    TrFold(const QString& key, const QString& title, QWidget* child, QWidget* summary, bool expanded,
           std::function<void(bool)> onToggle, bool narrow, QWidget* parent = nullptr);

private:
    void toggle();
    void fitHead(bool narrow);

    TrTapBox* _head;
    QWidget* _child;
    QWidget* _summary;
    class VlIconView* _arrow;
    bool _expanded;
    std::function<void(bool)> _onToggle;
};

class TrKeyCap;

// The tall button of tier 1: filled in a colour, or outlined; with a key cap over its top right
// corner and the tooltip "快捷键 …" when it has a key.
class TrActionButton : public VlButton {
    Q_OBJECT
public:
    TrActionButton(const QString& label, std::optional<VlColorRole> fill, bool secondary,
                   const std::optional<QString>& keyLabel, const QString& key, QWidget* parent = nullptr);
    ~TrActionButton() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the key cap stands, in the button's own coordinates: across its top right corner,
    // partly outside it. None without a key cap.
    std::optional<QRectF> keyCapBox() const;
    // The widget the cap is drawn on, above the button and not clipped by it; none before the
    // button is first shown or without a key cap.
    QWidget* keyCap() const;
    // The colour of the cap's label; its border is the same at 55 %.
    QColor capColor() const;

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TrKeyCap;
    void paintCap(QPainter& p, const QRectF& box) const;
    std::optional<QSizeF> capSize(const std::optional<QString>& keyLabel) const;

    VlStyleRef<TrainingStyle> _st{this};
    std::optional<QString> _keyLabel;
    QPointer<TrKeyCap> _cap;
};

// A rounded pill with a 1 px border and one line of text.
class TrPill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)  // the words it paints, read by assistive technology
public:
    // Words ("重打 · 不计分") are set in the text face; a pill that shows a figure ("12 / 60") asks for
    // the number face.
    enum class Face { text, figure };
    TrPill(const QString& text, VlColorRole textRole, VlColorRole borderRole, bool surface, Face face = Face::text,
           QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    VlColorRole borderRole() const { return _borderRole; }
    void setText(const QString& text);
    QFont textFont() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<TrainingStyle> _st{this};
    QString _text;
    VlColorRole _textRole, _borderRole;
    bool _surface;
    Face _face;
};

}  // namespace vl
