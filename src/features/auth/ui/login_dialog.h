#pragma once
// The sign-in dialog that pages open above themselves, so the user stays where they are; and the
// resume of a sign-in that was interrupted.

#include "core/async/promise.h"
#include "core/state/provider_container.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vl {

class VlSheetFocusGuard;

// A modal card over the window: the QR sign-in body without the login card. A click outside the
// card, Esc or the close button closes it, and so does signing in. Tab, keys and the rest of the
// gesture that closed it stay with it.
class LoginDialog : public QWidget {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* window);
    ~LoginDialog() override;

    QWidget* card() const { return _card; }
    // Completes as the dialog closes, also when it is deleted with its window. The dialog may be
    // gone after.
    QCoro::Task<Settled> closed() const { return _closed.wait(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void finish();

    QWidget* _card;
    QWidget* _content;
    QPointer<VlSheetFocusGuard> _guard;
    Subscription _auth;
    bool _finished = false;
    Promise<> _closed;
};

// Shows the sign-in dialog over the window of `context`; completes when it closes.
QCoro::Task<void> showLoginDialog(QWidget* context);

// Opens the sign-in dialog when a pending sign-in ticket waits with the redirect flag "1", the user
// is not signed in and `context` is still shown; completes when the dialog closes (at once
// otherwise).
QCoro::Task<void> maybeResumeLogin(QWidget* context);

}  // namespace vl
