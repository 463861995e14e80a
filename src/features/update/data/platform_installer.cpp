/*
 * Carries an install request from the Qt side of the program to the Windows code, which works with
 * wide standard strings, and brings its answer back. That answer is a text: an empty one means the
 * install has started, any other is thrown as an UpdateError. On other systems the factory yields
 * null, so its caller must test the pointer before use.
 */
#include "features/update/data/update_installer.h"

#include "features/update/model/update_error.h"

#ifdef Q_OS_WIN
#include "features/update/data/windows_installer.h"
#endif

namespace vl {

#ifdef Q_OS_WIN
namespace {

win::InstallJob::Elevation toWin(Elevation elevation) {
    switch (elevation) {
        case Elevation::always: return win::InstallJob::Elevation::always;
        case Elevation::never: return win::InstallJob::Elevation::never;
        // Leaves the switch for the return below, which also catches a value outside the
        // enumeration.
        case Elevation::automatic: break;
    }
    return win::InstallJob::Elevation::automatic;
}

class WindowsUpdateInstaller : public UpdateInstaller {
public:
    QString installFolder() const override { return QString::fromStdWString(win::runningInstallFolder()); }

    void install(const InstallRequest& request) override {
        win::InstallJob job;
        job.runInstaller = request.kind == InstallRequest::Kind::runInstaller;
        job.stagedPath = request.stagedPath.toStdWString();
        job.installFolder = request.installFolder.toStdWString();
        for (const QString& argument : request.arguments) job.arguments.push_back(argument.toStdWString());
        job.elevation = toWin(request.elevation);
        job.relaunch = request.relaunch;
        for (const QString& thumbprint : request.authenticodeThumbprints) job.thumbprints.push_back(thumbprint.toStdWString());
        const std::wstring problem = win::startInstall(job);
        // The text becomes the message of the exception unchanged.
        if (!problem.empty()) throw UpdateError(QString::fromStdWString(problem));
    }
};

}  // namespace
#endif

std::unique_ptr<UpdateInstaller> createPlatformInstaller() {
#ifdef Q_OS_WIN
    return std::make_unique<WindowsUpdateInstaller>();
#else
    return nullptr;
#endif
}

}  // namespace vl
