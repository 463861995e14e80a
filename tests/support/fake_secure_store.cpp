/*
 * Each operation waits in pause(), logs itself, checks its failure flag and only then touches
 * `values`, so a failing call shows in the log but changes nothing. The flags are read after the
 * wait, so a test can still switch them while a call is pending.
 */
#include "support/fake_secure_store.h"

#include "core/async/scheduler.h"

namespace vl::test {

QCoro::Task<void> FakeSecureStore::pause() {
    // A delay of 0 still goes through the scheduler; only a negative one skips it.
    if (delayMs >= 0) co_await Scheduler::current().delay(delayMs);
}

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key) {
    co_await pause();
    log.append(QStringLiteral("read ") + key);
    if (failReads) throw SecureStoreError("no credential store");
    const auto found = values.constFind(key);
    co_return found == values.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<void> FakeSecureStore::write(QString key, QString value) {
    co_await pause();
    log.append(QStringLiteral("write ") + key);
    if (failWrites) throw SecureStoreError("no credential store");
    values.insert(key, value);
}

QCoro::Task<void> FakeSecureStore::remove(QString key) {
    co_await pause();
    log.append(QStringLiteral("remove ") + key);
    if (failWrites) throw SecureStoreError("no credential store");
    values.remove(key);
}

}  // namespace vl::test
