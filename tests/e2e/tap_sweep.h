#pragma once
// The tap sweep's rules, shared by its runs over the route table and over the sheet registry:
// everything that takes a click is one tap control. Tab reaches it inside its page or sheet and
// reaches nothing behind a sheet or dialog, Enter presses it, and so does Space where Tab brought
// the focus; once focused it lies in the visible part of its page or sheet, it is named by the
// words it shows, one that cannot act is disabled, and a lasting notice lies over no control and
// no line of text.

#include "e2e/sweep_tables.h"

#include "design/controls/vl_runs_paragraph.h"
#include "design/controls/vl_selectable_paragraph.h"
#include "design/controls/vl_tap_box.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

namespace vl::test {

namespace tap {

// What takes a click: a button, a tap box with an action, or anything else that shows the pointing
// hand (a hand-made target the sweep must find too). A widget the mouse passes through takes none:
// it only shows the state of the control under it (a check row's box).
inline bool takesClicks(const QWidget* w) {
    if (!w->isVisible() || qobject_cast<const QScrollBar*>(w) || w->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
    if (const auto* box = qobject_cast<const VlTapBox*>(w)) return box->tappable();
    if (qobject_cast<const QAbstractButton*>(w)) return true;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

// A line of text as the pages set it.
inline bool isText(const QWidget* w) {
    return qobject_cast<const VlTextLabel*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const VlRunsParagraph*>(w) ||
           qobject_cast<const VlSelectableParagraph*>(w);
}

inline QString describe(const QWidget* w) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    const QString name = node ? node->text(QAccessible::Name) : QString();
    return QStringLiteral("%1 \"%2\" (%3)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), name.left(30));
}

// The part of `w` that can be seen, in `window`'s coordinates: cut by every parent.
inline QRect seenIn(const QWidget* w, const QWidget* window) {
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return seen & window->rect();
}

// Whether `w` lies in what can be seen: whole, or as much of it as its scrolled page shows.
inline bool inSight(const QWidget* w, const QWidget* window) {
    const QRect seen = seenIn(w, window);
    if (seen.isEmpty()) return false;
    if (seen.size() == w->size()) return true;
    const QWidget* view = w->parentWidget();
    while (view && view != window && view->height() >= w->height()) view = view->parentWidget();
    const QSize room = view && view != window ? view->size() : window->size();
    return seen.height() >= qMin(w->height(), room.height()) - 1 && seen.width() >= qMin(w->width(), room.width()) - 1;
}

// Whether Enter presses `button`: it takes the key as its press. Its signals are held back and the
// key goes to it alone, so the press acts on nothing while the sweep walks on.
inline bool pressesOnEnter(QAbstractButton* button) {
    const QSignalBlocker quiet(button);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    static_cast<QObject*>(button)->event(&enter);
    return enter.isAccepted();
}

}  // namespace tap


class TapSweepDriver : public SweepDriver {
public:
    TapSweepDriver() : SweepDriver(Lookup::visible, WaitScope::window) {}

protected:
    // The page or sheet a person is in: the uppermost sheet or dialog, else the current page.
    QWidget* scope() const {
        QWidget* top = topOverlay();
        return top ? top : page();
    }

    // Walks the focus with Tab round the window once; each stop is checked where Tab brought it.
    // Returns the stops, and what went wrong on the way into `faults`.
    QSet<QWidget*> walkWithTab(QWidget* within, bool modal, QStringList& faults) {
        QSet<QWidget*> stops;
        QWidget* first = nullptr;
        const int most = int(window()->findChildren<QWidget*>().size());
        for (int step = 0; step < most; ++step) {
            QWidget* at = QApplication::focusWidget();
            QTest::keyClick(at ? at : window(), Qt::Key_Tab);
            settle(1);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == first) break;
            if (now == at) {
                faults << QStringLiteral("Tab stays on ") + tap::describe(now);
                break;
            }
            if (!first) first = now;
            if (stops.contains(now)) continue;
            stops.insert(now);
            if (modal && !within->isAncestorOf(now)) faults << QStringLiteral("Tab reaches behind: ") + tap::describe(now);
            if (within->isAncestorOf(now) && tap::takesClicks(now) && !tap::inSight(now, window()))
                faults << QStringLiteral("focused out of sight: ") + tap::describe(now);
        }
        return stops;
    }

    // Every rule of the sweep over what is shown now; the faults found.
    QStringList sweep(bool modal) {
        QStringList faults;
        for (const QString& overlay : unregisteredOverlays()) faults << QStringLiteral("opened outside the sheet registry: ") + overlay;
        QWidget* within = scope();
        if (!within) return {QStringLiteral("nothing shown")};
        QList<QPointer<QWidget>> clickables;
        for (QWidget* w : within->findChildren<QWidget*>())
            if (tap::takesClicks(w) && w->isEnabled()) clickables << w;
        const QSet<QWidget*> stops = walkWithTab(within, modal, faults);
        for (const QPointer<QWidget>& w : std::as_const(clickables)) {
            if (!w || !w->isVisible()) continue;  // a press on another made it go
            const bool reached = stops.contains(w) || (w->focusProxy() && stops.contains(w->focusProxy()));
            if (!reached) faults << QStringLiteral("not reached by Tab: ") + tap::describe(w);
            QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(w.data());
            if (!button) {
                faults << QStringLiteral("not a tap control: ") + tap::describe(w);
                continue;
            }
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
            const QString name = node ? node->text(QAccessible::Name) : QString();
            if (name.trimmed().isEmpty() || name.contains(QChar(0x2060)) || name.contains(QChar(0x00A0)))
                faults << QStringLiteral("not named by its words: ") + tap::describe(w);
            if (reached) {
                w->setFocus(Qt::TabFocusReason);
                if (!tap::pressesOnEnter(button)) faults << QStringLiteral("Enter does not press: ") + tap::describe(button);
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(w, &space);
                if (!button) continue;
                if (!button->isDown()) faults << QStringLiteral("Space does not press: ") + tap::describe(button);
                button->setDown(false);
            }
        }
        return faults;
    }

    // A lasting notice over what is shown now; every control and line of text it lies over, in the
    // open sheet or dialog, else anywhere in the window.
    QStringList underALastingNotice(bool modal) {
        QWidget* within = modal ? scope() : window();
        snackbars()->show(VlSnackBar{.message = QStringLiteral("网络好像断了，稍后再试"), .durationMs = 0, .actionLabel = {}, .onAction = {},
                                     .key = QStringLiteral("sweep-notice")});
        turn();
        settle(5);
        QStringList covered;
        QWidget* bar = find(QStringLiteral("sweep-notice"));
        if (!bar) return {QStringLiteral("no notice shown; showing: ") + snack()};
        const QRect at(bar->mapTo(window(), QPoint(0, 0)), bar->size());
        for (QWidget* w : within->findChildren<QWidget*>()) {
            if (w == bar || bar->isAncestorOf(w) || !w->isVisible() || !(tap::takesClicks(w) || tap::isText(w))) continue;
            if (tap::seenIn(w, window()).intersects(at)) covered << QStringLiteral("under the notice: ") + tap::describe(w);
        }
        snackbars()->clear();
        return covered;
    }

    void signOut() {
        auto signedOut = test::probe(appContainer().notifier(authControllerProvider).signOut());
        QVERIFY(settle([&] { return signedOut->done; }));
    }

    // The program against the stub, signed in, with the samples' data made.
    void startSweep() {
        startApp();
        if (QTest::currentTestFailed()) return;
        signIn();
        closeStartupSheets();
        prepareSamples();
    }

    void atWidth(int width) {
        window()->setMinimumSize(QSize(0, 0));
        window()->resize(width, 860);
        window()->activateWindow();
        QApplication::setActiveWindow(window());
    }
};

}  // namespace vl::test
