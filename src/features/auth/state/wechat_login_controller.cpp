/*
 * Carries one QR sign-in from ticket to account. build() either picks up a stored ticket or leaves
 * the beginning to ensureStarted(); start() creates a ticket, and poll() is then scheduled again
 * and again until the ticket is confirmed, expires or is replaced. A confirmation leads to
 * finishSignIn(), which hands the tokens to the auth controller and then merges the guest's games.
 * After a wait, a coroutine checks its cancel token before it touches members, since the
 * controller may be gone or a later start() may have taken over.
 */
#include "features/auth/state/wechat_login_controller.h"

#include "core/async/fire_and_forget.h"
#include "core/auth/auth_controller.h"
#include "core/network/api_exception.h"
#include "core/network/api_providers.h"
#include "core/network/failure_kind.h"
#include "core/platform/links.h"
#include "core/storage/storage_providers.h"
#include "features/auth/data/wechat_login_repository.h"
#include "features/auth/state/guest_session_merge.h"

#include <QDebug>

namespace vl {

const NotifierProvider<WechatLoginController> wechatLoginControllerProvider =
    NotifierProvider<WechatLoginController>(QStringLiteral("wechatLoginControllerProvider")).autoDispose();

namespace {

const QString kPendingTicketKey = QStringLiteral("vl.pending_login_ticket");
const QString kPendingRedirectKey = QStringLiteral("vl.pending_login_redirect");
const QString kBrowserHint = QStringLiteral("打不开浏览器，请手动复制链接");

qint64 nowMs() { return Scheduler::current().nowMs(); }

void debugLog(const QString& line) { qDebug().noquote() << line; }

// The hint of a ticket that could not be created: the server's words, else a general line.
QString failureHint(std::exception_ptr error) {
    // Rethrowing recovers the exception's type. An ApiException with a blank message leaves the
    // try normally and gets the general line below, like an exception of another type.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        const QString message = e.message();
        if (!message.trimmed().isEmpty()) {
            // A message of 200 characters is shown as its first 120 and the ellipsis.
            return message.size() > WechatLoginController::kHintLength
                       ? message.left(WechatLoginController::kHintLength) + QStringLiteral("…")
                       : message;
        }
    } catch (...) {
    }
    debugLog(QStringLiteral("微信登录失败（未归类）: ") + failureLabel(error));
    return QStringLiteral("登录服务暂时不可用，请稍后重试");
}

}  // namespace

WechatLoginState WechatLoginController::build(Ref& ref) {
    _repository = ref.read(wechatLoginRepositoryProvider);
    _container = &ref.container();
    // Polling stops with this object: its slots cancel their tasks when it is destroyed on disposal.
    if (const std::optional<QString> pending = takePendingTicket(*ref.read(prefsProvider))) {
        // Set before the resume is queued, so a page that calls ensureStarted() in between does
        // not create a second ticket.
        _resuming = true;
        _ticket.startAfter(0, [this, ticket = *pending] {
            fireAndForget(resume(ticket), QStringLiteral("恢复寄存的登录 ticket"));
        });
    }
    return WechatLoginState{};
}

// Taking the ticket also removes it and its redirect mark, so that a later build does not resume
// it again. A read that throws costs only the resume: the sign-in then begins with a new ticket.
std::optional<QString> WechatLoginController::takePendingTicket(PrefsStore& prefs) {
    try {
        const std::optional<QString> ticket = prefs.getString(kPendingTicketKey);
        if (!ticket || ticket->isEmpty()) return std::nullopt;
        fireAndForget(prefs.remove(kPendingTicketKey), QStringLiteral("删除寄存 ticket"));
        fireAndForget(prefs.remove(kPendingRedirectKey), QStringLiteral("删除寄存跳转标记"));
        return ticket;
    } catch (...) {
        debugLog(QStringLiteral("读取寄存 ticket 失败: ") + failureLabel(std::current_exception()));
        return std::nullopt;
    }
}

QCoro::Task<void> WechatLoginController::ensureStarted() {
    // resume() calls start() itself when the stored ticket does not lead to a sign-in.
    if (_resuming) co_return;
    co_await start();
}

QCoro::Task<void> WechatLoginController::start() {
    _resuming = false;
    // The old ticket's poll goes first, so its answer cannot overwrite the state reset below.
    stopPolling();
    setState(WechatLoginState{});
    // Supersedes the slot's earlier task: of two start() calls in quick succession, only the later
    // one publishes its ticket.
    const CancelToken task = _ticket.start();
    std::shared_ptr<WechatLoginRepository> repository = _repository;

    std::optional<WechatQr> qr;
    std::exception_ptr error;
    try {
        qr = co_await repository->createQr(false, task);
    } catch (...) {
        // Kept for later rather than handled here, so that the cancel check below covers success
        // and failure alike.
        error = std::current_exception();
    }
    // Disposed meanwhile, or a later start() has taken over: this answer changes nothing.
    if (task->isCancelled()) co_return;
    if (error) {
        WechatLoginState failed;
        failed.phase = LoginPhase::failed;
        failed.hint = failureHint(error);
        setState(failed);
        co_return;
    }
    _pollStartedMs = nowMs();
    // A lifetime of 300 s puts the deadline 300000 ms from now. poll() checks it, so the ticket
    // ends here even if the server never reports it expired.
    _expiresAtMs = nowMs() + std::chrono::milliseconds(qr->lifetime).count();
    WechatLoginState ready;
    ready.phase = LoginPhase::ready;
    ready.authorizeUrl = qr->authorizeUrl;
    ready.ticket = qr->ticket;
    ready.appId = qr->appId;
    ready.redirectUri = qr->redirectUri;
    setState(ready);
    schedulePoll();
}

void WechatLoginController::schedulePoll() {
    // A wait that begins 29999 ms after the ticket lasts 1500 ms, one that begins at 30000 ms
    // lasts 3000 ms. Each call arranges a single poll, so an outcome that is to go on polling has
    // to call this again.
    const bool fast = _pollStartedMs && nowMs() - *_pollStartedMs < kFastPollPeriodMs;
    _poll.startAfter(fast ? kFastPollMs : kSlowPollMs,
                     [this] { fireAndForget(poll(), QStringLiteral("轮询登录状态")); });
}

// Also aborts a poll in flight: its answer concerns a ticket that is no longer shown.
void WechatLoginController::stopPolling() { _poll.cancel(); }

// Leaves the shown state as it is. Retries are not counted; the deadline checked at the top of
// poll() is what ends them.
void WechatLoginController::pollFailed(const QString& what) {
    schedulePoll();
    debugLog(QStringLiteral("轮询登录状态失败（将继续重试）：") + what);
}

QCoro::Task<void> WechatLoginController::poll() {
    // Copied, because the state may be replaced while the request runs.
    const std::optional<QString> ticket = state().ticket;
    if (!ticket) co_return;
    if (_expiresAtMs && nowMs() >= *_expiresAtMs) {
        stopPolling();
        setState(state().withPhase(LoginPhase::expired));
        co_return;
    }
    const CancelToken task = _poll.token();
    std::shared_ptr<WechatLoginRepository> repository = _repository;
    std::optional<WechatQrResult> result;
    std::exception_ptr error;
    try {
        result = co_await repository->pollStatus(*ticket, task);
    } catch (...) {
        error = std::current_exception();
    }
    if (task->isCancelled()) co_return;
    if (error) {
        pollFailed(failureLabel(error));
        co_return;
    }
    switch (result->status) {
        case WechatQrStatus::expired:
            stopPolling();
            setState(state().withPhase(LoginPhase::expired));
            co_return;
        case WechatQrStatus::confirmed:
            // Without a token there is nothing to sign in with, so this counts as a failed poll
            // and the ticket is asked about again.
            if (!result->token || result->token->isEmpty()) {
                pollFailed(QStringLiteral("已确认但没有 token"));
                co_return;
            }
            co_await finishSignIn(*result->token, result->vlToken, result->refreshToken);
            co_return;
        case WechatQrStatus::pending:
            schedulePoll();
            co_return;
    }
}

// `token` refers into poll()'s frame, which lives on because poll() awaits this coroutine. A
// caller that did not wait would have to pass a copy.
QCoro::Task<void> WechatLoginController::finishSignIn(const QString& token, std::optional<QString> vlToken,
                                                      std::optional<QString> refreshToken) {
    // The poll slot's token would not do: stopPolling() below cancels it, and the check after the
    // sign-in would then take the controller for gone.
    const CancelToken task = disposeToken();
    ProviderContainer* container = _container;
    // Taken before the sign-in: a successful one closes the sign-in page and this controller with it.
    GuestMergeNotice notice = container->read(guestMergeNoticeProvider);
    stopPolling();
    setState(state().withPhase(LoginPhase::success));
    std::exception_ptr error;
    try {
        co_await container->notifier(authControllerProvider).signIn(token, vlToken, refreshToken);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // Members may be used only while the controller still exists; if it does, the same ticket
        // is polled again.
        if (!task->isCancelled()) pollFailed(failureLabel(error));
        co_return;
    }
    // The merge concerns the account, not this page: it runs to its end on what was taken above,
    // without this controller, which the sign-in may have disposed.
    co_await mergeGuestSessions(container, std::move(notice));
}

// The ticket is taken by value because starting the slot anew replaces the task whose lambda holds
// the original.
QCoro::Task<void> WechatLoginController::resume(QString ticket) {
    const CancelToken task = _ticket.start();
    _pollStartedMs = nowMs();
    // The ticket was stored without its age, so its 300 s are counted from now.
    _expiresAtMs = nowMs() + kResumedTicketLifetimeMs;
    WechatLoginState resuming;
    resuming.ticket = ticket;
    setState(resuming);
    try {
        co_await poll();
    } catch (...) {
    }
    if (task->isCancelled()) co_return;
    _resuming = false;
    // finishSignIn() sets the success phase before it signs in, so a confirmed ticket is not
    // replaced here. After a pending, failed or expired answer start() takes over and drops the
    // poll that may just have been scheduled. It also supersedes this coroutine's own slot task,
    // so it has to come last.
    if (state().phase != LoginPhase::success) co_await start();
}

QCoro::Task<bool> WechatLoginController::openAuthorizePage() {
    const CancelToken task = disposeToken();
    // An expired link would only open a dead page in the browser: a new ticket, and its link, first.
    if (state().phase == LoginPhase::expired) {
        co_await start();
        if (task->isCancelled()) co_return false;
    }
    const std::optional<QString> url = state().authorizeUrl;
    // Also the way out when the start() above failed, as a failed state carries no link.
    if (!url || url->isEmpty()) co_return false;
    bool opened = false;
    bool failed = false;
    try {
        opened = co_await openExternal(*url);
    } catch (...) {
        debugLog(QStringLiteral("打开授权页失败: ") + failureLabel(std::current_exception()));
        failed = true;
    }
    // With the controller gone the caller still learns the result, but the state is left alone.
    if (task->isCancelled()) co_return failed ? false : opened;
    // Only the hint changes, so phase and link stay usable for another try. A success clears the
    // hint only if it is this very one.
    if (!opened) setState(state().withHint(kBrowserHint));
    // The browser opened at last: the words that it would not are no longer true.
    else if (state().hint == kBrowserHint) setState(state().withHint(std::nullopt));
    co_return failed ? false : opened;
}

}  // namespace vl
