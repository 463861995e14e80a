#pragma once
// Keeps the focus inside a root (a page, a sheet's content) when the focused part of it goes: Qt
// hands the focus on as if by Tab to the next widget of the window's chain, which lies outside
// the root (the navigation rail's first tab, ringed as if Tab had been pressed, where Space would
// leave the page). The root's first control takes it back, ringed only when the keyboard had it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace vl {

class VlFocusKeeper : public QObject {
    Q_OBJECT
public:
    // The keeper of `root`, made on the first call; it lives as long as the root.
    //
    // A focused widget inside the root that is hidden or deleted while Qt moves the focus outside
    // it gives the focus back to the innermost such root still shown: to the control built in its
    // place under the same name (a part of the page built anew), else to the root's first control. When
    // the root itself went with it (a page replaced, a sheet closed), the root shown in its place
    // takes it: the one Qt handed the focus on to, else the newest shown in that window.
    static VlFocusKeeper* install(QWidget* root);

    // Which control counts as the root's first; null while it has none, and the root holds the
    // focus then. By default the first control Tab reaches inside the root.
    void setFirstControl(std::function<QWidget*()> first);
    // Gives the focus to the first control (the root while it has none), as Tab would when
    // `keyboard` is true, so a ring shows only then.
    void focusFirstControl(bool keyboard);
    // Focus parked on the root moves on to the first control once the content added now is shown
    // (a widget added to a shown layout shows on the next turn).
    void resume();

    // Whether Tab can stop on `widget` now: shown, enabled and taking the focus by Tab.
    static bool reachedByTab(const QWidget* widget);
    // The first control Tab reaches inside `part`, if any.
    static QWidget* firstTabStop(const QWidget* part);

    ~VlFocusKeeper() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A widget and where it stood in its window when the focus went.
    struct Place {
        QPointer<QWidget> widget;
        QRect rect;
    };
    // A focused widget that went, and what held it.
    struct Loss {
        QList<QPointer<VlFocusKeeper>> holders;
        bool keyboard;
        QPointer<QWidget> old, now, window;
        bool toNoOne;
        QString name;
        QString text;       // the words it showed, which name a control without a key
        QList<Place> path;  // the widget that went, then each part holding it, up to the window
        int turnsLeft;      // how many more turns the part built in its place may take to show
    };

    explicit VlFocusKeeper(QWidget* root);
    static void focusChanged(QWidget* old, QWidget* now);
    static void takeBack(const Loss& loss);
    static VlFocusKeeper* innermostShown(const QList<QPointer<VlFocusKeeper>>& candidates, const QWidget* window);
    static VlFocusKeeper* successor(const QWidget* window, const QWidget* focus);
    bool focusNamesake(const Loss& loss);
    // The first control standing where the part that went stood (a form replaced by its run).
    bool focusInPlaceOf(const Loss& loss);
    void focusControl(QWidget* control, bool keyboard);
    // The namesake of a pressed control is switched off while its press runs (保存中…): the focus
    // waits on the next control and comes back to it, or to what is built in its place, once it
    // can act, unless the focus was moved meanwhile.
    void waitFor(QWidget* namesake, QWidget* parkedOn, const Loss& loss);
    void endWait();
    void resumeWait();
    // What is built in its place may show a turn or two later: looked for that long.
    void resumeWait(int turnsLeft);
    // The part that held a named control shows late (a list read again behind its placeholder):
    // once a control of that name shows in the root, it takes the focus back from where it was
    // left, unless the focus was moved meanwhile.
    void awaitNamesake(const Loss& loss);
    void endAwait();
    void checkAwait();

    QWidget* _root;
    std::function<QWidget*()> _first;
    bool _keyboard = false;
    QPointer<QWidget> _waitingFor, _parkedOn;
    QRect _waitingAt;
    Loss _waitLoss{};
    QPointer<QWidget> _awaitOn;  // where the focus was left while the namesake is awaited
    Loss _awaitLoss{};
    bool _awaitDue = false;
    std::unique_ptr<QObject> _showWatch;
};

}  // namespace vl
