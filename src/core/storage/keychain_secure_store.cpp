#include "core/storage/keychain_secure_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace vl {

namespace {

// Starts `job` and waits for it. The job deletes itself once finished.
QCoro::Task<void> run(QKeychain::Job* job) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    auto finished = qCoro(job, &QKeychain::Job::finished);  // named: see WriteChain::drive
    job->start();
    co_await finished;
}

SecureStoreError failure(const QKeychain::Job& job) {
    // Only the error code: the job's text may quote the key's value on some back ends.
    return SecureStoreError("credential store error " + std::to_string(static_cast<int>(job.error())));
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto* job = new QKeychain::ReadPasswordJob(_service);
    job->setKey(key);
    co_await run(job);
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) throw failure(*job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setKey(key);
    job->setTextData(value);
    co_await run(job);
    if (job->error() != QKeychain::NoError) throw failure(*job);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    auto* job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    co_await run(job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) throw failure(*job);
}

}  // namespace vl
