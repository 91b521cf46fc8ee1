#pragma once

#include <string>

// Authenticode check of a downloaded installer with the system's trust verification
// (WinVerifyTrust, whole chain with revocation) and the signer's subject. Plain Win32, no Qt,
// so it builds with mingw-w64 and runs under Wine.
namespace authenticode {

// The file opened for reading, others allowed to read it but not to write, rename or delete
// it, for as long as this object lives: what was checked stays what is started.
class HeldFile {
public:
    explicit HeldFile(const std::wstring& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool isOpen() const;
    void* handle() const { return m_handle; }
    // The system's error code when the file could not be opened.
    unsigned long openError() const { return m_openError; }

private:
    void* m_handle;
    unsigned long m_openError = 0;
};

struct Verdict {
    bool trusted = false;
    std::string signer;   // the signer's subject (signer_subject's text form) when one was read
    std::string failure;  // why the file is not trusted
};

// Trusted when the signature of the file behind `file` (opened from `path`) is valid, chains to
// a trusted root, nothing in the chain is revoked, and the signer's subject equals
// `expectedSubject`. Blocks while the system checks (revocation may go to the network).
Verdict verify(const HeldFile& file, const std::wstring& path, const std::string& expectedSubject);

}  // namespace authenticode
