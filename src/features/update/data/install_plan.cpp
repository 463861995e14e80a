/*
 * Turns a release descriptor into the request for installing it. An artifact that is not an Inno
 * installer gets the two paths only, and the other fields keep their defaults. For an installer
 * the log name is checked before the command line is composed, because it is joined to the staging
 * folder and must stay a plain name there.
 */
#include "features/update/data/install_plan.h"

#include "features/update/model/update_error.h"

#include <QDir>
#include <QRegularExpression>

namespace vl {

// setup.log and console.log pass; a..b, logs/a.txt and con.txt do not, since Windows reserves a
// device name with an extension too.
bool isSafeLogFileName(const QString& name) {
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Windows drops a trailing dot or space, so the file on disk would bear another name.
    if (name.isEmpty() || name.contains(QStringLiteral("..")) || name.endsWith(u'.') || name.endsWith(u' '))
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || QStringLiteral("<>\"|?*").contains(c))
            return false;
    return !reserved.match(name).hasMatch();
}

namespace {

// Each entry is one whole argument, and paths containing spaces are not quoted here.
QStringList innoArguments(const InnoOptions& inno, const QString& logPath, const QString& installFolder) {
    QStringList args{inno.silentFlag(), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
                     QStringLiteral("/CLOSEAPPLICATIONS")};
    args << (inno.relaunchAfterInstall ? QStringLiteral("/RESTARTAPPLICATIONS") : QStringLiteral("/NORESTARTAPPLICATIONS"));
    args << QStringLiteral("/LOG=") + QDir::toNativeSeparators(logPath);
    if (inno.inheritInstallDirectory) args << QStringLiteral("/DIR=") + QDir::toNativeSeparators(installFolder);
    return args;
}

}  // namespace

InstallRequest composeInstall(const ReleaseDescriptor& descriptor, const QString& stagingFolder,
                              const QString& stagedPath, const QString& installFolder) {
    InstallRequest request;
    request.stagedPath = stagedPath;
    request.installFolder = installFolder;
    if (descriptor.artifact.kind != ArtifactKind::innoInstaller) return request;

    // A descriptor without the inno block installs with the default options, and one without a log
    // name uses the default name, which passes through the same check.
    const InnoOptions inno = descriptor.install.inno.value_or(InnoOptions{});
    const QString logName = inno.logFileName.value_or(QString::fromLatin1(kDefaultInstallLogName));
    if (!isSafeLogFileName(logName))
        throw UpdateError(QStringLiteral("release.json install.inno.logFileName must be a simple file name."));
    request.kind = InstallRequest::Kind::runInstaller;
    request.arguments = innoArguments(inno, QDir(stagingFolder).filePath(logName), installFolder);
    request.elevation = inno.requiresElevation;
    request.relaunch = inno.relaunchAfterInstall;
    // Thumbprints leave here in lower case, AB12 as ab12, so a comparison must use lower-case hex
    // as well.
    for (const QString& thumbprint : inno.authenticode.sha256Thumbprints) request.authenticodeThumbprints << thumbprint.toLower();
    return request;
}

}  // namespace vl
