#pragma once
// The Windows side of installing an update, free of Qt so that it can be checked with a cross
// compiler: Authenticode with the thumbprint check, the installer run with or without elevation,
// the file replacement of an unpacked release, and the relaunch. Built on Windows only.

#include <string>
#include <vector>

namespace vl::win {

struct InstallJob {
    bool runInstaller = false;           // else: replace the files of installFolder with stagedPath's
    std::wstring stagedPath;             // the installer file or the unpacked release folder
    std::wstring installFolder;
    std::vector<std::wstring> arguments;  // the installer's, each quoted here
    enum class Elevation { automatic, always, never } elevation = Elevation::automatic;
    bool relaunch = true;
    std::vector<std::wstring> thumbprints;  // lowercase hex SHA-256 of the signing certificate
};

// The folder that holds the running program.
std::wstring runningInstallFolder();

// Starts the job; an empty answer means it started and the program should quit, else the answer
// says why it could not.
std::wstring startInstall(const InstallJob& job);

// One argument quoted so that the usual command-line parser gives it back unchanged.
std::wstring quoteArgument(const std::wstring& argument);

}  // namespace vl::win
