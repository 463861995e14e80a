#pragma once
// A circular, indeterminate progress ring; it turns on the scheduler while shown.

#include "core/async/task_slot.h"
#include "design/theme/vl_palette.h"

#include <QWidget>
#include <optional>

namespace vl {

class VlSpinner : public QWidget {
    Q_OBJECT
public:
    // Without a size, the loading spinner's of the asynchronous view style.
    explicit VlSpinner(std::optional<int> diameter = std::nullopt, std::optional<qreal> strokeWidth = std::nullopt,
                       QWidget* parent = nullptr);

    qreal strokeWidth() const { return _stroke; }
    // The ring's colour; the text colour unless set.
    void setColorRole(VlColorRole role);
    VlColorRole colorRole() const { return _role; }
    bool isSpinning() const { return _timer.pending(); }
    QSize sizeHint() const override { return QSize(_diameter, _diameter); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _diameter;
    qreal _stroke;
    VlColorRole _role = &VlPalette::text;
    TaskSlot _timer;
    qint64 _startMs = 0;
};

}  // namespace vl
