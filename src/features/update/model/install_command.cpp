/*
 * Builds the shell line for a script release. The accepted characters include no quote, space,
 * dollar sign or backslash, so the address cannot end the single quotes around it.
 */
#include "features/update/model/install_command.h"

#include <QRegularExpression>
#include <QUrl>

namespace vl {

std::optional<QString> macInstallCommand(const QString& url) {
    static const QRegularExpression plain(QStringLiteral("^https://[A-Za-z0-9\\-._~:/?=%+,@#]+$"));
    const QUrl parsed(url, QUrl::StrictMode);
    if (!plain.match(url).hasMatch() || !parsed.isValid() || parsed.host().isEmpty()) return std::nullopt;
    return QStringLiteral("/bin/bash -c \"$(curl -fsSL '%1')\"").arg(url);
}

}  // namespace vl
