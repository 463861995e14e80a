#pragma once
// The platform side of an update: it replaces the installation with a staged release and starts
// the program again. The program composes everything it is told; nothing of it comes unchecked
// from the release host.

#include "features/update/model/release_descriptor.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vl {

struct InstallRequest {
    enum class Kind { replaceFolder, runInstaller };
    Kind kind = Kind::replaceFolder;
    QString stagedPath;   // the unpacked program folder, or the installer file
    QString installFolder;
    QStringList arguments;  // the installer's, composed by the program
    Elevation elevation = Elevation::automatic;
    bool relaunch = true;
    // The installer's Authenticode signature is always checked; when this is not empty its signing
    // certificate must also have one of these SHA-256 thumbprints (lowercase hex).
    QStringList authenticodeThumbprints;
};

class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    // The folder the running program is installed in.
    virtual QString installFolder() const = 0;
    // Starts the install; on success the program should quit so it can be replaced. Throws
    // UpdateError when it cannot start.
    virtual void install(const InstallRequest& request) = 0;
};

// The installer of this system, or none where the program cannot update itself.
std::unique_ptr<UpdateInstaller> createPlatformInstaller();

}  // namespace vl
