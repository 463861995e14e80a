#pragma once
// The server release check: compares the running program with the release manifest, remembers when
// it last fetched the manifest and which release the user skipped, and offers a newer release. One
// check runs at a time; whoever asks meanwhile joins it.

#include "core/network/single_flight.h"
#include "core/state/providers.h"
#include "features/update/model/update_state.h"

#include <qcoro/qcorotask.h>

namespace vl {

class UpdateController : public Notifier<UpdateState> {
public:
    static constexpr qint64 kCheckIntervalMs = 6 * 60 * 60 * 1000;
    static const QString kLastCheckKey;
    static const QString kSkippedKey;

    UpdateState build(Ref& ref) override;

    // Checks unless the manifest was fetched less than six hours ago (a time in the future counts
    // as long ago); completes when that check has ended.
    QCoro::Task<void> checkOnStart();
    // The check at the user's request; answers the state it ends in.
    QCoro::Task<UpdateState> checkManually();
    void skip(const AppRelease& release);
    void dismiss();

private:
    QCoro::Task<void> check(bool manual);
    QCoro::Task<bool> runCheck(bool manual);
    UpdateState decide(const AppRelease& release, bool manual) const;

    SingleFlight _flight;
    bool _runningManual = false;
};

extern const NotifierProvider<UpdateController> updateControllerProvider;

}  // namespace vl
