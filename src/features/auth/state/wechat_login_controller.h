#pragma once
// Runs one QR sign-in: creates a ticket, polls it (every 1.5 s for the first 30 s, then every 3 s)
// until the server reports it confirmed or expired, then signs in and merges the guest's practice
// sessions into the account. A ticket left in the preferences by an interrupted sign-in is asked
// about once before a fresh one replaces it.

#include "core/async/task_slot.h"
#include "core/state/providers.h"
#include "features/auth/state/wechat_login_state.h"

#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vl {

class WechatLoginRepository;
class PrefsStore;

class WechatLoginController : public Notifier<WechatLoginState> {
public:
    static constexpr int kFastPollMs = 1500;
    static constexpr int kSlowPollMs = 3000;
    static constexpr qint64 kFastPollPeriodMs = 30000;
    static constexpr qint64 kResumedTicketLifetimeMs = 300000;
    static constexpr int kHintLength = 120;

    WechatLoginState build(Ref& ref) override;

    // Starts a new ticket unless a stored one is being resumed. The sign-in pages call it on open.
    QCoro::Task<void> ensureStarted();
    // Creates a new ticket and polls it.
    QCoro::Task<void> start();
    // Opens the authorisation page in the browser; false when there is none or it cannot be opened.
    QCoro::Task<bool> openAuthorizePage();

private:
    QCoro::Task<void> poll();
    QCoro::Task<void> resume(QString ticket);
    QCoro::Task<void> finishSignIn(const QString& token, std::optional<QString> vlToken,
                                   std::optional<QString> refreshToken);
    void schedulePoll();
    void stopPolling();
    void pollFailed(const QString& what);
    std::optional<QString> takePendingTicket(PrefsStore& prefs);

    std::shared_ptr<WechatLoginRepository> _repository;
    ProviderContainer* _container = nullptr;
    TaskSlot _ticket;  // creating a ticket, or resuming a stored one; a new start supersedes it
    TaskSlot _poll;    // the wait for the next poll and the poll request itself
    std::optional<qint64> _pollStartedMs;
    std::optional<qint64> _expiresAtMs;
    bool _resuming = false;
};

// Disposed when the last sign-in page or dialog that watches it closes.
extern const NotifierProvider<WechatLoginController> wechatLoginControllerProvider;

}  // namespace vl
