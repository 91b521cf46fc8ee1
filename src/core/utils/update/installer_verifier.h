#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// Checks the code signature of a downloaded update installer before anything runs it.
class InstallerVerifier {
public:
    // Keeps the checked file as it was checked (open, others kept from writing, renaming or
    // deleting it) while it lives, where the platform allows that.
    class Hold {
    public:
        virtual ~Hold() = default;
    };

    struct Verdict {
        bool trusted = false;
        QString signer;   // the signer's subject, when one was read
        QString failure;  // why the file is not trusted
        std::unique_ptr<Hold> hold;
    };

    virtual ~InstallerVerifier() = default;

    // Trusted only when the signature is valid, chains to a trusted root and the signer's
    // subject equals the expected publisher (text form of signer_subject.h). Never throws: a
    // check that cannot run is a file that is not trusted.
    virtual QCoro::Task<Verdict> verify(QString path) = 0;

    // Windows: the system's trust verification. Elsewhere: osslsigncode against the CA
    // certificates in VOVE_UPDATE_CA_FILE, else the system's bundle.
    static std::unique_ptr<InstallerVerifier> createForPlatform(QString expectedPublisher);
};

// `osslsigncode verify` (Debian's osslsigncode) against a file of trusted CA certificates.
class OsslsigncodeVerifier : public InstallerVerifier {
public:
    OsslsigncodeVerifier(QString expectedPublisher, QString caFile,
                         QString program = QStringLiteral("osslsigncode"));

    QCoro::Task<Verdict> verify(QString path) override;

    // The primary signer's subject in the text form of signer_subject.h, read from the output
    // of `osslsigncode verify`; none when it is missing or has no single reading.
    static std::optional<QString> signerSubject(const QByteArray& output);

private:
    QString m_expectedPublisher;
    QString m_caFile;
    QString m_program;
};
