#pragma once
// Small building blocks of the training screen: text, rows and columns, the tier box of the order
// panel, the foldable ledger section, the large action button with its key cap, and a pill.

#include "design/controls/vl_button.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_style.h"
#include "features/training/ui/game/training_style.h"

#include <QFrame>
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
VlColorRole trTrendRole(double value);

QWidget* trColumn(const std::function<void(QVBoxLayout*)>& fill, int spacing = 0);
QWidget* trRow(const std::function<void(QHBoxLayout*)>& fill, int spacing = 0);

// A bordered box in the card or tile surface colour.
class TrBox : public QFrame {
    Q_OBJECT
public:
    explicit TrBox(bool shaded = false, QWidget* parent = nullptr);
    void setColors(std::optional<QColor> fill, std::optional<QColor> border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<TrainingStyle> _st{this};
    bool _shaded;
    std::optional<QColor> _fill, _border;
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

// A foldable ledger section; its open state is kept by the caller across rebuilds.
class TrFold : public QWidget {
    Q_OBJECT
public:
    // `key` names the fold and, with "-head", its tappable head.
    TrFold(const QString& key, const QString& title, QWidget* child, QWidget* summary, bool expanded,
           std::function<void(bool)> onToggle, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _head;
    QWidget* _child;
    QWidget* _summary;
    class VlIconView* _arrow;
    bool _expanded;
    std::function<void(bool)> _onToggle;
};

// The tall button of tier 1: filled in a colour, or outlined; with a key cap in its corner and the
// tooltip "快捷键 …" when it has a key.
class TrActionButton : public VlButton {
    Q_OBJECT
public:
    TrActionButton(const QString& label, std::optional<VlColorRole> fill, bool secondary,
                   const std::optional<QString>& keyLabel, const QString& key, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<TrainingStyle> _st{this};
    std::optional<QString> _keyLabel;
};

// A rounded pill with a 1 px border and one line of text.
class TrPill : public QWidget {
    Q_OBJECT
public:
    TrPill(const QString& text, VlColorRole textRole, VlColorRole borderRole, bool surface, QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<TrainingStyle> _st{this};
    QString _text;
    VlColorRole _textRole, _borderRole;
    bool _surface;
};

}  // namespace vl
