#pragma once
// Secondary content opens above the page in one way everywhere: a centred dialog when the window is
// at least 600 wide, a bottom sheet below that. Both are overlays inside the window (no nested
// event loop); the content is usually a VlSheet.
//
//     auto picked = co_await showVlSheet<QString>(VlSheetId::glossary, this, [](VlSheetRoute* route) {
//         return new VlSheet(body, footer, 0.86);   // footer buttons call route->close(value)
//     });

#include "design/sheets/vl_sheet_id.h"
#include "design/theme/vl_feedback_styles.h"

#include "core/async/promise.h"

#include <QMarginsF>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;

namespace vl {

class VlScrollFade;

// True when the window holding `context` is at least 600 wide.
bool vlSheetIsWide(const QWidget* context);

// The sheet frame: a 12 px margin around a panel in `bg` with a 1 px border and radius 3r; the
// body scrolls under a fading edge with a visible scrollbar, the title stays fixed above it and the
// footer below it, ending where the body's content does.
// Without a padding the body takes the sheet style's.
class VlSheet : public QWidget {
    Q_OBJECT
public:
    VlSheet(QWidget* child, QWidget* footer, qreal heightFactor, std::optional<qreal> maxWidth = std::nullopt,
            std::optional<QMarginsF> padding = std::nullopt, QWidget* parent = nullptr);

    qreal heightFactor() const { return _heightFactor; }
    // The title above the scrolling body, inside the body's padding, `gap` above the body's content.
    void setTitle(QWidget* title, int gap);
    QWidget* title() const { return _title; }
    // A dialog as wide as its body and footer ask for (at least the style's narrowest, at most the
    // maximum width) instead of the maximum width.
    void setFitsContentWidth(bool on);
    // Maximum panel width: the given one, else 960 on a wide window and 560 on a narrow one.
    qreal maxPanelWidth() const;
    // The outer size (margin included) the sheet takes in a window of `window` size given
    // `available` room.
    QSize preferredSize(const QSize& window, const QSize& available) const;
    VlScrollFade* body() const { return _fade; }
    QScrollArea* scrollArea() const { return _scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A body or footer that changes its size asks the route to place the sheet again.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int contentHeight(int panelWidth) const;
    int titleHeight(int bodyWidth) const;
    int contentWidth() const;
    void placeFooter();
    // The panel's border plus the margin around it, on each side.
    int frameInset() const;

    VlStyleRef<VlSheetStyle> _st{this};
    QWidget* _child;
    QWidget* _title = nullptr;
    QWidget* _titleBox;
    QWidget* _footer;
    QWidget* _footerBox;
    QWidget* _bodyContent;
    QScrollArea* _scroll = nullptr;  // null while the body is handed to it, which its filter sees
    VlScrollFade* _fade;
    qreal _heightFactor;
    std::optional<qreal> _maxWidth;
    QMarginsF _padding;
    bool _fitsContentWidth = false;
};

// Keeps keyboard focus inside the open sheets of a window and gives it back when a sheet closes.
// Focus may move freely between open sheets; when it leaves to anywhere outside all of them, the
// window's uppermost sheet takes it back.
class VlSheetFocusGuard : public QObject {
    Q_OBJECT
public:
    explicit VlSheetFocusGuard(QWidget* content, QObject* parent = nullptr);
    // Gives focus back to where it was before the sheet opened.
    ~VlSheetFocusGuard() override;
    // Lets go without moving focus (the window is going away).
    void release();
    QWidget* content() const { return _content; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool holds(const QWidget* widget) const;

    QPointer<QWidget> _content;
    QPointer<QWidget> _previousFocus;
};

// Whether a sheet or dialog that keeps the keyboard is open in `window`: what lies under it takes
// no keys then.
bool vlKeyboardHeldOver(const QWidget* window);

// Drops what is left of the mouse gesture that just closed an overlay of `window` (the release of
// its press, the second click of a double click) until the next fresh press, so that it never
// reaches what the overlay lay over.
void vlDropGestureTail(QWidget* window);

// One open sheet or dialog: an overlay over the whole window with a scrim; a tap on the scrim (its
// press and its release) or Escape dismisses it, and a bottom sheet can be dragged down to dismiss.
// What is left of the mouse gesture that closed a sheet (the release of its press, the second
// click of a double click) is dropped, so it never reaches what the sheet lay over.
class VlSheetRoute : public QWidget {
    Q_OBJECT
public:
    enum class Kind { dialog, bottomSheet };

    // Opens `builder`'s content over the window holding `context`: the frame alone. The program's
    // sheets open through vlOpenSheet or showVlSheet, under their registered name.
    static VlSheetRoute* open(QWidget* context, const std::function<QWidget*(VlSheetRoute*)>& builder);
    // The route a widget sits in, if any.
    static VlSheetRoute* of(const QWidget* widget);

    Kind kind() const { return _kind; }
    QWidget* content() const { return _content; }
    // The content's geometry inside the window.
    QRect contentRect() const;

    ~VlSheetRoute() override;

    // Whether a scrim tap, a drag down or Escape dismisses it (true by default). A sheet that must
    // be answered turns it off and closes itself from its buttons.
    void setDismissible(bool dismissible) { _dismissible = dismissible; }
    // Keeps `height` free under the content, for a notice that finds no room beside it.
    void setRoomBelow(int height);

    // Closes with a value / without one. Only the first call counts.
    void close(const QVariant& result);
    void dismiss();

    // `co_await route->result()` resumes as the sheet closes, with its value (absent when
    // dismissed), also when the sheet is deleted with its window. The route may be gone after.
    QCoro::Task<std::optional<QVariant>> result() const { return _result.wait(); }

signals:
    void finished(std::optional<QVariant> result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VlSheetRoute(QWidget* window, Kind kind);
    // Centres a dialog (a bottom sheet sits at the bottom); with `keepTop` an open dialog whose
    // content changed its size keeps its top edge, as far as the window allows.
    void place(bool keepTop = false);
    void finish(std::optional<QVariant> result);

    VlStyleRef<VlSheetStyle> _st{this};
    Kind _kind;
    QWidget* _content = nullptr;
    QPointer<VlSheetFocusGuard> _guard;
    bool _finished = false;
    Promise<std::optional<QVariant>> _result;
    bool _dismissible = true;
    std::optional<int> _dragStartY;
    int _dragOffset = 0;
    int _roomBelow = 0;
    bool _scrimPressed = false;
};

// Opens the registered sheet `sheet`: VlSheetRoute::open under the sheet's name. Every sheet of the
// program opens through here or showVlSheet.
VlSheetRoute* vlOpenSheet(VlSheetId sheet, QWidget* context, const std::function<QWidget*(VlSheetRoute*)>& builder);

// Shows the registered sheet `sheet` and completes when it closes, with the value it was closed
// with (absent when dismissed).
template <class T>
QCoro::Task<std::optional<T>> showVlSheet(VlSheetId sheet, QWidget* context, std::function<QWidget*(VlSheetRoute*)> builder) {
    VlSheetRoute* route = vlOpenSheet(sheet, context, builder);
    const std::optional<QVariant> result = co_await route->result();
    if (!result || !result->canConvert<T>()) co_return std::nullopt;
    co_return result->value<T>();
}

}  // namespace vl
