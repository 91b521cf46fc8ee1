/*
 * Starts osslsigncode as a separate process and turns its exit code and printed output into a
 * verdict. Trust needs both a successful exit and a signer subject that can be read and equals the
 * expected publisher; every other outcome fills in the failure text. No hold is set, so the file
 * is not locked after the check.
 */
#include "core/utils/update/installer_verifier.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/utils/errors.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/update/signer_subject.h"

OsslsigncodeVerifier::OsslsigncodeVerifier(QString expectedPublisher, QString caFile,
                                           QString program)
    : m_expectedPublisher(std::move(expectedPublisher)),
      m_caFile(std::move(caFile)),
      m_program(std::move(program)) {}

// Turns "/C=US/O=Example/CN=Example App" into "CN=Example App, O=Example, C=US": the line is cut
// at each slash and signer_subject::canonical puts the parts in order.
std::optional<QString> OsslsigncodeVerifier::signerSubject(const QByteArray& output) {
    // "Signer's certificate:" is followed by the signer's "Subject: /C=../O=../CN=.." line.
    const QString text = QString::fromUtf8(output);
    const qsizetype section = text.indexOf(QStringLiteral("Signer's certificate:"));
    if (section < 0) return std::nullopt;
    static const QRegularExpression subjectLine(QStringLiteral("^\\s*Subject:\\s?(.*)$"),
                                                QRegularExpression::MultilineOption);
    // Searching from the heading's offset skips any subject line printed before it.
    const QRegularExpressionMatch match = subjectLine.match(text, section);
    if (!match.hasMatch()) return std::nullopt;
    const QString oneLine = match.captured(1).trimmed();
    if (!oneLine.startsWith(u'/')) return std::nullopt;
    signer_subject::Attributes attributes;
    // The one-line form does not escape "/" or "=" inside values: a part that is no
    // "NAME=value" makes the subject ambiguous, and so does a repeated attribute.
    for (const QString& part : oneLine.mid(1).split(u'/')) {
        // Splits at the first "=", so "CN=a=b" gives the value "a=b". With "/O=A/B/CN=X" the part
        // "B" has no "=" and the whole subject is refused.
        const qsizetype equals = part.indexOf(u'=');
        if (equals <= 0) return std::nullopt;
        attributes.emplace_back(part.left(equals).toStdString(),
                                part.mid(equals + 1).toStdString());
    }
    const std::optional<std::string> canonical = signer_subject::canonical(attributes);
    if (!canonical) return std::nullopt;
    return QString::fromStdString(*canonical);
}

// Reads m_expectedPublisher after the process has ended, so the verifier must outlive the task.
QCoro::Task<InstallerVerifier::Verdict> OsslsigncodeVerifier::verify(QString path) {
    Verdict verdict;
    ProcessCommandRunner runner;
    CommandResult result;
    const QString program = m_program;
    const QStringList arguments{QStringLiteral("verify"), QStringLiteral("-CAfile"), m_caFile,
                                QStringLiteral("-in"), path};
    try {
        result = co_await runner.run(program, arguments);
    } catch (const std::exception& e) {
        // A program that cannot be run ends here as an untrusted verdict instead of an exception.
        verdict.failure =
            QStringLiteral("the signature cannot be checked: ") + describeException(e);
        co_return verdict;
    }
    // Read before the exit code is looked at, so that a rejected file can still name its signer.
    const std::optional<QString> signer = signerSubject(result.standardOutput);
    if (signer) verdict.signer = *signer;
    if (!result.succeeded()) {
        verdict.failure = QStringLiteral("the signature is not trusted (osslsigncode exit code %1)")
                              .arg(result.exitCode);
    } else if (!signer) {
        verdict.failure = QStringLiteral("the signer's subject cannot be read");
    } else if (*signer != m_expectedPublisher) {
        verdict.failure = QStringLiteral("signed by %1, not by the update publisher").arg(*signer);
    } else {
        verdict.trusted = true;
    }
    co_return verdict;
}
