/*
 * Starts an update on Windows in one of two ways. For an installer file it checks the Authenticode
 * signature, decides whether to ask for elevation and starts the file through the shell. For an
 * unpacked folder it moves the installed files aside, copies the new ones in and, if asked, starts
 * the program again. The steps report by text: empty for success, otherwise a sentence that
 * startInstall passes to its caller, so a new step must keep to that.
 */
#ifdef _WIN32

#include "features/update/data/windows_installer.h"

#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <filesystem>
#include <system_error>

namespace vl::win {

namespace {

namespace fs = std::filesystem;

// GetModuleFileNameW cuts a long path short and then answers the full buffer size. Only a length
// below the size is therefore a whole path; otherwise the buffer grows from 260 to 520, 1040 and
// so on. Empty when the call fails.
std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring hex(const unsigned char* bytes, size_t size) {
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    for (size_t i = 0; i < size; ++i) {
        // High half first: the byte 0xAF becomes "af".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

// Empty on failure, which checkAuthenticode never takes for a match.
std::wstring sha256Hex(const BYTE* data, DWORD size) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
    unsigned char digest[32] = {};
    const bool ok = BCryptHash(algorithm, nullptr, 0, const_cast<PUCHAR>(data), size, digest, sizeof digest) == 0;
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok ? hex(digest, sizeof digest) : std::wstring();
}

// The thumbprint of the certificate that signed the file WinVerifyTrust has just checked.
std::wstring signerThumbprint(HANDLE stateData) {
    // The provider data belongs to the WinVerifyTrust state, so this must run before the state is
    // closed.
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    if (!provider) return {};
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer) return {};
    // Index 0 is the signer's own certificate; those after it lead up to the root.
    CRYPT_PROVIDER_CERT* certificate = WTHelperGetProvCertFromChain(signer, 0);
    if (!certificate || !certificate->pCert) return {};
    return sha256Hex(certificate->pCert->pbCertEncoded, certificate->pCert->cbCertEncoded);
}

// Checks the file's Authenticode signature (always) and, when thumbprints are given, its signer.
std::wstring checkAuthenticode(const std::wstring& file, const std::vector<std::wstring>& thumbprints) {
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = file.c_str();
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    // Asks for revocation checks on every certificate of the chain, not just the signer's.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    // Keeps the result of the check open so that signerThumbprint can read the certificate from
    // it. Each verify needs the closing call further down, after a failed check as well.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE in place of a window tells WinVerifyTrust that no user is there to be
    // asked.
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    std::wstring problem;
    if (status != ERROR_SUCCESS) {
        problem = L"The update installer is not validly signed.";
    } else if (!thumbprints.empty()) {
        const std::wstring actual = signerThumbprint(data.hWVTStateData);
        bool known = false;
        // The texts are compared exactly, so the expected thumbprints must be lowercase hex as
        // hex() writes it. An empty `actual` matches nothing, not even an empty entry in the list.
        for (const std::wstring& expected : thumbprints) known = known || (!actual.empty() && actual == expected);
        if (!known) problem = L"The update installer is signed by an unexpected certificate.";
    }
    // Frees the state; there is no return between the two calls, so it is reached on each path.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return problem;
}

// Finds out by creating a file, since access rights alone do not tell the outcome. CREATE_NEW
// leaves an existing file of that name untouched and answers false, and the probe vanishes when
// its handle is closed.
bool folderIsWritable(const std::wstring& folder) {
    const std::wstring probe = folder + L"\\.vl-write-test";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Quotes each argument by itself, so one with spaces stays one: /SILENT and /DIR=C:\My App become
// /SILENT "/DIR=C:\My App".
std::wstring commandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty()) line += L' ';
        line += quoteArgument(argument);
    }
    return line;
}

std::wstring runInstaller(const InstallJob& job) {
    // Nothing of the file runs before this check has passed.
    if (std::wstring problem = checkAuthenticode(job.stagedPath, job.thumbprints); !problem.empty()) return problem;
    // The write probe runs only for `automatic`; the two fixed choices never touch the folder.
    const bool elevate = job.elevation == InstallJob::Elevation::always ||
                         (job.elevation == InstallJob::Elevation::automatic && !folderIsWritable(job.installFolder));
    const std::wstring parameters = commandLine(job.arguments);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Makes the shell finish the launch before the call returns, which matters because the program
    // is expected to quit soon after.
    info.fMask = SEE_MASK_NOASYNC;
    // "runas" brings up the system's elevation prompt. If the user declines, the call fails and
    // the message below is returned.
    info.lpVerb = elevate ? L"runas" : L"open";
    info.lpFile = job.stagedPath.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return L"The update installer could not be started.";
    return {};
}

std::wstring relaunch(const std::wstring& program) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write to its command line, so it gets a buffer of its own. Quoting keeps
    // a program path with spaces together as the first argument.
    std::wstring line = quoteArgument(program);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return L"The updated program could not be started.";
    // Closing the handles does not end the new process; it only gives up our hold on it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

// A running program's files cannot be overwritten but can be renamed: each file that the release
// replaces moves aside to "<name>.old" first, then the new one is copied in.
std::wstring replaceFiles(const InstallJob& job) {
    // Asked before the first rename, so a folder without write access is left as it was.
    if (!folderIsWritable(job.installFolder)) return L"The installation folder cannot be written to.";
    std::error_code error;
    const fs::path source(job.stagedPath), target(job.installFolder);
    for (auto it = fs::recursive_directory_iterator(source, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Keeps the layout of the release: bin\a.dll below the staged folder lands in bin\a.dll
        // below the installation.
        const fs::path destination = target / fs::relative(it->path(), source, error);
        if (error) break;
        if (it->is_directory(error)) {
            // A folder that already exists is no error here.
            fs::create_directories(destination, error);
            continue;
        }
        // An existing ".old" file from an earlier update is replaced by the rename.
        if (fs::exists(destination, error)) fs::rename(destination, destination.wstring() + L".old", error);
        if (!error) fs::copy_file(it->path(), destination, fs::copy_options::overwrite_existing, error);
        if (error) break;
    }
    if (error) return L"The update could not replace the installed files.";
    // Reached only when the loop has ended without an error, so the program is not started after a
    // failed copy.
    return job.relaunch ? relaunch(programPath()) : std::wstring();
}

}  // namespace

std::wstring quoteArgument(const std::wstring& argument) {
    // An empty argument is quoted too, as it would otherwise disappear from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, the pending backslashes are doubled and one more escapes the quote: two
        // of them become five. Before other characters they go out as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Backslashes at the end stand before the closing quote, so they are doubled to keep it from
    // being escaped.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
}

// If the program's path cannot be read, the result is empty as well.
std::wstring runningInstallFolder() { return fs::path(programPath()).parent_path().wstring(); }

std::wstring startInstall(const InstallJob& job) {
    return job.runInstaller ? runInstaller(job) : replaceFiles(job);
}

}  // namespace vl::win

#endif  // _WIN32
