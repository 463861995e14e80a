#pragma once
// SecureStore over the system credential store (QtKeychain). It never falls back to a plain file:
// without a credential store every operation fails.

#include "core/storage/secure_store.h"

namespace vl {

class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Vorlane"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString _service;
};

}  // namespace vl
