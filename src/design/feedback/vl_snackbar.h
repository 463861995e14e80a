#pragma once
// Short messages at the bottom of the window, one at a time; later ones wait their turn. Each
// hides after its duration (on the scheduler), by its action, or by hideCurrent().
//
//     VlSnackbarHost::of(this)->show({.message = "已保存"});

#include "core/async/task_slot.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vl {

class VlSheetRoute;

struct VlSnackBar {
    QString message;
    int durationMs = 4000;  // 0: stays until used or dismissed with its close button
    QString actionLabel;  // empty: no action
    std::function<void()> onAction;
    QString key;  // objectName of the shown bar, for tests and pages that need one
    // What the bar must leave uncovered: the controls whose failure it reports, which the trainee
    // will press again. A bar that would lie over one stands just above it instead.
    QList<QPointer<QWidget>> clearOf = {};
    // The part of the window at whose foot the bar stands, centred, while it is shown: a part that
    // holds no control, such as a chart's plot. None: the host's area.
    QPointer<QWidget> over = nullptr;
};

class VlSnackbarHost : public QWidget {
    Q_OBJECT
public:
    // The host of the window holding `context`, created on first use.
    static VlSnackbarHost* of(QWidget* context);
    // A widget that paints what the trainee points at and presses (a chart), or the figure a page is
    // about (a trend line, a radar), is kept clear of like a control when a bar stands over a page.
    static void keepClearOf(QWidget* widget);

    void show(const VlSnackBar& bar);
    void hideCurrent();
    void clear();  // hides the current one and drops the waiting ones
    // Hides the bar with `key` and drops the waiting ones with it.
    void dismiss(const QString& key);
    // Centres the bars over `area` (a part of the window, such as the page beside the navigation)
    // rather than over the whole window.
    void setArea(QWidget* area);
    // A part of the window that holds no control, such as a chart's plot: while it is in view (no
    // sheet lies over it), bars without their own `over` stand at its foot, clear of the page's
    // controls. The page that shows it sets it; it lapses when the part goes.
    void setQuietPart(QWidget* part);

    bool isShowing() const { return _current != nullptr; }
    QString currentMessage() const;
    QWidget* currentBar() const { return _current; }
    int waiting() const { return _queue.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit VlSnackbarHost(QWidget* window);
    void showNext();
    void place();
    // The bar's place at the foot of `over`, raised above the controls it must leave uncovered; over
    // the page (no part of its own) those are every control on it.
    QRect placeClear(QRect bar, const QRect& over, bool overPage) const;
    // Where the page's controls lie in the window, cut to what of them can be seen.
    QList<QRect> pageControls() const;
    // Over the page the bar follows the page's controls wherever they move (a scroll, a page that
    // loads after the bar showed).
    void followPage(bool follow);
    void placeSoon();
    bool coversAControl(const QRect& bar) const;
    // Over a page with no room free of controls, the scrolled page is cut short above the bar while
    // it shows.
    void takeRoom(const QRect& bar);
    void giveRoomBack();
    // The part of the window the current bar stands over.
    QWidget* partUnderBar() const;
    // The uppermost open sheet's content; none when no sheet is open.
    QWidget* openSheet() const;
    void placeBeside(const QRect& sheet);

    QList<VlSnackBar> _queue;
    QPointer<QWidget> _current;
    QPointer<QWidget> _area;
    QString _currentMessage;
    QString _currentKey;
    QList<QPointer<QWidget>> _clearOf;
    QPointer<QWidget> _over;
    QPointer<QWidget> _quiet;
    QPointer<QWidget> _sheet;  // the open sheet the bar stands beside
    bool _followingPage = false;
    QPointer<VlSheetRoute> _roomSheet;  // the sheet that made room under itself for the bar
    QPointer<QAbstractScrollArea> _roomFrom;  // the page cut short for the bar, with its own margins
    QMargins _roomMargins;
    bool _placeQueued = false;
    TaskSlot _timer;
};

}  // namespace vl
