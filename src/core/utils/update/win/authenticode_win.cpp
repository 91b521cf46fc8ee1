/*
 * Opens the installer with a share mode that keeps writers out, lets WinVerifyTrust check it
 * through that same handle, then reads the signer's subject from the state the check leaves
 * behind. The subject is compared as text with the expected publisher only after the signature
 * itself has passed. The trust state has to be closed after every check, so verify has a single
 * way out once the state may exist.
 */
#include "core/utils/update/win/authenticode_win.h"

// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
// clang-format on

#include <cstdio>
#include <optional>

#include "core/utils/update/signer_subject.h"

namespace authenticode {

namespace {

// The first call measures, the second converts. The length is passed explicitly, so no terminating
// zero is counted; a length of zero is an error for the API, hence the early return.
std::string toUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// Pads to eight digits: 5 becomes "0x00000005", ten characters and a zero, which fits the buffer.
std::string hex(unsigned long code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lX", code);
    return buffer;
}

// Decodes the certificate's encoded name and collects the attributes that have a short name; none
// when decoding fails or canonical finds a repeated attribute.
std::optional<std::string> subjectOf(PCCERT_CONTEXT certificate) {
    CERT_NAME_INFO* name = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_NAME, certificate->pCertInfo->Subject.pbData,
                             certificate->pCertInfo->Subject.cbData, CRYPT_DECODE_ALLOC_FLAG,
                             nullptr, &name, &size))
        return std::nullopt;
    signer_subject::Attributes attributes;
    for (DWORD i = 0; i < name->cRDN; ++i) {
        const CERT_RDN& rdn = name->rgRDN[i];
        // One RDN can hold several attributes, so both levels are walked.
        for (DWORD j = 0; j < rdn.cRDNAttr; ++j) {
            CERT_RDN_ATTR& attribute = rdn.rgRDNAttr[j];
            const char* shortName = signer_subject::shortNameOfOid(attribute.pszObjId);
            if (!shortName) continue;
            // The length returned includes the terminating zero, which is cut off below; left in,
            // it would make the comparison with the expected subject fail.
            const DWORD length =
                CertRDNValueToStrW(attribute.dwValueType, &attribute.Value, nullptr, 0);
            std::wstring value(length, L'\0');
            CertRDNValueToStrW(attribute.dwValueType, &attribute.Value, value.data(), length);
            if (!value.empty()) value.resize(value.size() - 1);  // the terminating zero
            attributes.emplace_back(shortName, toUtf8(value));
        }
    }
    // CRYPT_DECODE_ALLOC_FLAG made the API allocate the name, so it is freed here, after the
    // values have been copied out.
    LocalFree(name);
    return signer_subject::canonical(attributes);
}

}  // namespace

HeldFile::HeldFile(const std::wstring& path)
    : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // Read straight after the open, before another system call can replace the error code.
    if (m_handle == INVALID_HANDLE_VALUE) m_openError = GetLastError();
}

HeldFile::~HeldFile() {
    if (isOpen()) CloseHandle(m_handle);
}

bool HeldFile::isOpen() const {
    return m_handle != INVALID_HANDLE_VALUE;
}

Verdict verify(const HeldFile& file, const std::wstring& path, const std::string& expectedSubject) {
    Verdict verdict;
    if (!file.isOpen()) {
        verdict.failure = "cannot open the file: " + hex(file.openError());
        return verdict;
    }
    // The check reads through the shared handle, so it starts from the beginning of the file
    // whatever was read before.
    SetFilePointer(file.handle(), 0, nullptr, FILE_BEGIN);

    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();
    // With the handle given, the check works on the held file rather than opening the path again.
    fileInfo.hFile = file.handle();

    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    // Keeps the provider's state after the call; the signer lookup below depends on it.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE as the window tells the system that there is no interactive user.
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (status != ERROR_SUCCESS) {
        verdict.failure =
            "the signature is not trusted: " + hex(static_cast<unsigned long>(status));
    } else {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        // Signer 0, not a countersigner; certificate 0 of its chain is the signer's own. Each
        // lookup may give null, which ends as an unreadable subject.
        CRYPT_PROVIDER_SGNR* signer =
            provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* certificate =
            signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        const std::optional<std::string> subject =
            certificate && certificate->pCert ? subjectOf(certificate->pCert) : std::nullopt;
        if (!subject) {
            verdict.failure = "the signer's subject cannot be read";
        } else {
            verdict.signer = *subject;
            if (*subject == expectedSubject)
                verdict.trusted = true;
            else
                verdict.failure = "signed by " + *subject + ", not by the update publisher";
        }
    }
    // Frees the state, also after a failed check. It must come after the subject is read, because
    // the signer and certificate pointers lead into that state.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return verdict;
}

}  // namespace authenticode
