#pragma once
// Turns a verified, staged release into the request for the platform installer.

#include "features/update/data/update_installer.h"

namespace vl {

// The log file the installer writes when the descriptor names none.
inline constexpr auto kDefaultInstallLogName = "vorlane-update.log";

// A plain file name: not empty, no "..", ":", "/" or backslash, no control characters, no trailing
// dot or space, and not a name the system reserves (CON, NUL, COM1, … with any extension).
bool isSafeLogFileName(const QString& name);

// The request for `descriptor` staged in `stagingFolder` (`stagedPath` being the installer or the
// unpacked folder). For an installer the arguments are the program's own: the descriptor only
// chooses between "/SILENT" and "/VERYSILENT", and its other arguments are not passed on. Throws
// UpdateError for a log file name that is not plain.
InstallRequest composeInstall(const ReleaseDescriptor& descriptor, const QString& stagingFolder,
                              const QString& stagedPath, const QString& installFolder);

}  // namespace vl
