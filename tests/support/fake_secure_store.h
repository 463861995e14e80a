#pragma once
// An in-memory SecureStore. Failures can be switched on per operation, every operation is logged
// ("write vl.auth_token", "remove vl.refresh_token", …), and with a delay each operation completes
// only after that much time on the current (fake) scheduler, so tests can interleave calls.

#include "core/storage/secure_store.h"

#include <QHash>
#include <QStringList>

namespace vl::test {

class FakeSecureStore : public SecureStore {
public:
    QHash<QString, QString> values;
    QStringList log;
    bool failReads = false;
    bool failWrites = false;  // write and remove
    int delayMs = -1;         // -1: complete at once

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QCoro::Task<void> pause();
};

}  // namespace vl::test
