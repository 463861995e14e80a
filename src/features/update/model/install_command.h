#pragma once
// The shell command that installs a "script" release: the script's address goes into a shell line,
// so only a plain https address is accepted, and it is quoted.

#include <QString>
#include <optional>

namespace vl {

// `/bin/bash -c "$(curl -fsSL 'URL')"`, or none when `url` is not an https address made only of
// letters, digits and - . _ ~ : / ? = % + , @ #.
std::optional<QString> macInstallCommand(const QString& url);

}  // namespace vl
