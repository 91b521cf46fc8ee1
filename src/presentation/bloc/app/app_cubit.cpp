/*
 * Chooses the website address and stores it in ApiConstant, outside the cubit. Only the first
 * mirror is tried; an empty list, an unusable mirror or a failed request falls back to the main
 * link.
 */
#include "presentation/bloc/app/app_cubit.h"

#include <QPointer>
#include <QUrl>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/app_repository.h"

namespace {

// The address is opened in the browser and the web view: only a web address will do.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

}  // namespace

AppCubit::AppCubit(AppLogger& logger, AppRepository& repository, QObject* parent)
    : Cubit(QStringLiteral("AppCubit"), AppState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

QCoro::Task<> AppCubit::getWebsiteMirror() {
    QPointer<AppCubit> self(this);
    QString error;
    try {
        const QStringList mirrors = co_await m_repository.getWebsiteMirrors();
        if (mirrors.isEmpty()) {
            ApiConstant::setWebUrl(ApiConstant::fullWebLink());
            co_return;
        }
        const QString mirror = mirrors.first().trimmed();
        if (isWebAddress(mirror)) {
            ApiConstant::setWebUrl(mirror);
            co_return;
        }
        error = QStringLiteral("not a web address: \"%1\"").arg(mirrors.first());
    } catch (...) {
        error = describeCurrentException();
    }
    ApiConstant::setWebUrl(ApiConstant::fullWebLink());
    // The logger is reached through a member, so the report is skipped once the cubit is gone;
    // setting the address above needs no member.
    if (self) reportFailure(m_logger, QStringLiteral("app_cubit getWebsiteMirror error: "), error);
}

#include "moc_app_cubit.cpp"
