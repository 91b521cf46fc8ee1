/*
 * Runs the system's signature check on a worker thread and hands its result back to a coroutine as
 * a Qt verdict. The open file is shared between the two, and a trusted verdict takes a share of it
 * with it, so the file stays locked until the caller drops the hold.
 */
#include "core/utils/update/installer_verifier.h"

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <memory>
#include <thread>

#include "core/utils/update/win/authenticode_win.h"

namespace {

class HeldInstaller : public InstallerVerifier::Hold {
public:
    explicit HeldInstaller(std::shared_ptr<authenticode::HeldFile> file)
        : m_file(std::move(file)) {}

private:
    std::shared_ptr<authenticode::HeldFile> m_file;
};

// WinVerifyTrust blocks (revocation checks may go to the network): it runs on a thread of its
// own while the event loop goes on.
class AuthenticodeVerifier : public InstallerVerifier {
public:
    explicit AuthenticodeVerifier(QString expectedPublisher)
        : m_expectedPublisher(std::move(expectedPublisher)) {}

    QCoro::Task<Verdict> verify(QString path) override {
        const std::wstring nativePath = path.toStdWString();
        // Shared because the detached thread and this coroutine both need the handle, and either
        // may let go of it last.
        auto file = std::make_shared<authenticode::HeldFile>(nativePath);
        QPromise<authenticode::Verdict> promise;
        QFuture<authenticode::Verdict> future = promise.future();
        // Captures copies and no `this`, so the check never touches the verifier object from the
        // other thread.
        std::thread([promise = std::move(promise), file, nativePath,
                     expected = m_expectedPublisher.toStdString()]() mutable {
            promise.start();
            promise.addResult(authenticode::verify(*file, nativePath, expected));
            promise.finish();
        }).detach();
        const authenticode::Verdict result = co_await future;

        Verdict verdict;
        verdict.trusted = result.trusted;
        verdict.signer = QString::fromStdString(result.signer);
        verdict.failure = QString::fromStdString(result.failure);
        // Without trust no hold is made, and the file closes once the thread and this coroutine
        // release it.
        if (verdict.trusted) verdict.hold = std::make_unique<HeldInstaller>(file);
        co_return verdict;
    }

private:
    QString m_expectedPublisher;
};

}  // namespace

std::unique_ptr<InstallerVerifier> InstallerVerifier::createForPlatform(QString expectedPublisher) {
    return std::make_unique<AuthenticodeVerifier>(std::move(expectedPublisher));
}
