// The updater's code signature: Authenticode through WinVerifyTrust, then
// the signer certificate's subject against the release publisher. Any
// thread; it shows no user interface.
#include "platform/platform.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "platform/win32/wide_text.h"

namespace orvane {

namespace {

// The simple display name of the first signer's certificate.
std::wstring signerName(HANDLE state)
{
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert) return {};
    wchar_t name[512] = {};
    CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
    return name;
}

} // namespace

bool hasPublisherSignature(const std::string& path, const std::string& publisher, void* heldFile)
{
    if (path.empty() || publisher.empty()) return false;
    const std::wstring widePath = wideOf(path);
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = widePath.c_str();
    file.hFile = heldFile; // read through the handle that keeps the file unchanged

    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL; // the editor thread never waits on the network here

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    const bool trusted = verdict == ERROR_SUCCESS && signerName(data.hWVTStateData) == wideOf(publisher);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return trusted;
}

void* holdFileUnchanged(const std::string& path)
{
    const std::wstring widePath = wideOf(path);
    if (widePath.empty()) return nullptr;
    // Sharing read only: no writer, no rename and no delete while it is held;
    // the loader's own read and execute of the image are still allowed.
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // A link in place of the program is not followed: what is held must be
    // the file itself.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        return nullptr;
    }
    return file;
}

void releaseHeldFile(void* heldFile)
{
    if (heldFile) CloseHandle(static_cast<HANDLE>(heldFile));
}

} // namespace orvane
