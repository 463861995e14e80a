#pragma once
// The sign-in body shared by the login page and the sign-in dialog: on the page a card that
// explains why signing in helps beside a side column with the QR sign-in progress; in the dialog
// the side column and the legal note only.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"

#include <QWidget>
#include <optional>

class QBoxLayout;

namespace vl {

class LoginSideColumn;

class LoginBody : public QWidget {
    Q_OBJECT
public:
    LoginBody(bool inDialog, std::optional<QString> from, QWidget* parent = nullptr);

    bool inDialog() const { return _inDialog; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void arrange(bool narrow);
    QWidget* buildCard();

    bool _inDialog;
    std::optional<QString> _from;
    Subscription _login;
    LoginSideColumn* _side = nullptr;
    QWidget* _card = nullptr;
    QBoxLayout* _layout = nullptr;
    std::optional<bool> _narrow;
    bool _started = false;
    TaskSlot _start;
};

// The legal note under the card and in the dialog.
QWidget* vlLoginLegalNote();
// Above it, when the credential store could not be read: a sign-in lasts for this run only. None
// otherwise.
QWidget* vlLoginRunOnlyNote();

}  // namespace vl
