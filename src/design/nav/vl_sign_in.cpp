/*
 * Keeps one program-wide set of sign-in callbacks, each replaceable by a later install.
 */
#include "design/nav/vl_sign_in.h"

namespace vl {
namespace {

VlSignInPrompts& prompts() {
    static VlSignInPrompts installed;
    return installed;
}

QCoro::Task<void> nothing() { co_return; }

}  // namespace

void vlSetSignInPrompts(VlSignInPrompts installed) { prompts() = std::move(installed); }

QCoro::Task<void> vlShowSignIn(QWidget* context) {
    // With no callback installed, the caller still gets a task to await, one that finishes without
    // doing anything.
    return prompts().show ? prompts().show(context) : nothing();
}

QCoro::Task<void> vlResumeSignIn(QWidget* context) {
    return prompts().resume ? prompts().resume(context) : nothing();
}

}  // namespace vl
