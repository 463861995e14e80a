#pragma once
// Asking the trainee to sign in from any page. The sign-in dialog belongs to the auth feature;
// the application installs it here once, so pages reach it without including another feature.

#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vl {

struct VlSignInPrompts {
    // Shows the sign-in dialog over the window of the widget; completes when it closes.
    std::function<QCoro::Task<void>(QWidget*)> show;
    // Reopens an interrupted sign-in, if one waits; completes when its dialog closes (at once
    // otherwise).
    std::function<QCoro::Task<void>(QWidget*)> resume;
};

void vlSetSignInPrompts(VlSignInPrompts prompts);

QCoro::Task<void> vlShowSignIn(QWidget* context);
QCoro::Task<void> vlResumeSignIn(QWidget* context);

}  // namespace vl
