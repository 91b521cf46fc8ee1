#include "core/utils/update/installer_verifier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "await_task.h"
#include "core/utils/constant/outside_services.h"
#include "routes_update.h"

namespace {

QString installer(const QString& kind) {
    return QDir(devbackend::updateInstallersDir()).filePath(kind + QStringLiteral(".exe"));
}

// The installers the build signed with its test CA, checked as a development run checks them:
// against that CA and the publisher of the development settings.
TEST(InstallerVerifierTest, OnlyTheUpdatePublishersIntactSignatureUnderATrustedCaPasses) {
    ASSERT_TRUE(QFile::exists(installer(QStringLiteral("signed"))))
        << "the build did not make the update installers";
    const QString publisher = OutsideServices::updatePublisher();
    ASSERT_EQ(publisher, QStringLiteral("CN=VoveZAZ Update Test Signer, O=VoveZAZ Dev, C=NL"));
    OsslsigncodeVerifier verifier(publisher,
                                  QDir(devbackend::updateInstallersDir()).filePath("ca.pem"));
    struct Case {
        QString kind;
        bool trusted;
        QString signer;  // empty: none was read (or it does not matter)
    };
    const QList<Case> cases{
        {"signed", true, publisher},
        {"tampered", false, {}},
        {"unsigned", false, {}},
        {"wrong_signer", false, "CN=Someone Else, O=Someone Else, C=NL"},
        {"untrusted", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const InstallerVerifier::Verdict verdict =
            testsupport::awaitTask(verifier.verify(installer(c.kind)));
        EXPECT_EQ(verdict.trusted, c.trusted) << verdict.failure.toStdString();
        EXPECT_EQ(verdict.failure.isEmpty(), c.trusted);
        if (!c.signer.isEmpty()) {
            EXPECT_EQ(verdict.signer, c.signer);
        }
    }

    // No file, or no checker at all, is no trust either.
    EXPECT_FALSE(
        testsupport::awaitTask(verifier.verify(QStringLiteral("/nonexistent.exe"))).trusted);
    OsslsigncodeVerifier missingTool(publisher, "ca.pem",
                                     QStringLiteral("/nonexistent/osslsigncode"));
    EXPECT_FALSE(testsupport::awaitTask(missingTool.verify(installer("signed"))).trusted);
}

TEST(InstallerVerifierTest, SignerSubjectIsReadOnlyWhenItHasOneReading) {
    struct Case {
        QByteArray subjectLine;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {"/C=NL/O=VoveZAZ Dev/CN=VoveZAZ Update Test Signer",
         "CN=VoveZAZ Update Test Signer, O=VoveZAZ Dev, C=NL"},
        {"/CN=Only", "CN=Only"},
        // Attributes outside the text form are left out.
        {"/serialNumber=42/L=Riga/ST=Riga/CN=X/OU=Apps", "CN=X, OU=Apps, L=Riga, ST=Riga"},
        // A value holding "/CN=" reads as two common names: no single reading.
        {"/O=Evil/CN=Evil/CN=VoveZAZ Update Test Signer", std::nullopt},
        {"/CN=x/garbage", std::nullopt},
        {"CN=no leading slash", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subjectLine.toStdString());
        const QByteArray output =
            "Signature Index: 0\n\nSigner's certificate:\n\t---\n\tSigner #0:\n"
            "\t\tSubject: " +
            c.subjectLine + "\n\t\tIssuer : /CN=Root\n";
        EXPECT_EQ(OsslsigncodeVerifier::signerSubject(output), c.expected);
    }
    // The subject of a certificate that is not the signer's is never taken for it.
    EXPECT_EQ(OsslsigncodeVerifier::signerSubject("Subject: /CN=Root\nFailed\n"), std::nullopt);
}

}  // namespace
