#pragma once
// A control that comes up under a pointer or a key still busy with what brought it (a game that
// ended on a click, a sheet that opened with it) takes no click and no key for a short while after
// it shows: the next click of a quick series meant for what stood there before must not act on it.
//
//     VlArrivalGuard::hold(route);                 // from when the route shows
//     VlArrivalGuard::hold(buttons, endedAtMs);    // from a moment on the scheduler's clock

#include <QObject>
#include <QtGlobal>
#include <optional>

class QWidget;

namespace vl {

class VlArrivalGuard : public QObject {
    Q_OBJECT
public:
    static constexpr int kHoldMs = 400;
    // A tap on the dim layer of a sheet that came up under the pointer closes all it shows (a
    // reveal's tier change, its achievements): it waits longer than a control, past the stray
    // click of a series still going on when the sheet came.
    static constexpr int kDimLayerHoldMs = 1500;

    // Holds off presses, releases and keys sent to `widget` or anything inside it until kHoldMs after
    // `sinceMs` (scheduler time), or after the widget is next shown when no moment is given.
    static void hold(QWidget* widget, std::optional<qint64> sinceMs = std::nullopt);
    // How long `widget`, or a part it sits in, still holds input off; 0 when it takes it.
    static int remainingMs(const QWidget* widget);
    // How long the dim layer of `route`, held since it showed, still takes no tap; 0 when it takes
    // one or was never held.
    static int dimLayerRemainingMs(const QWidget* route);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VlArrivalGuard(QWidget* widget, std::optional<qint64> untilMs);
    int remaining() const;
    void release();

    QWidget* _widget;
    std::optional<qint64> _untilMs;  // none until the widget shows
};

}  // namespace vl
