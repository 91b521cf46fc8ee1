#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include <qcoro/qcorotask.h>

// Opens links in the system's default handler. The app runs elevated and shows texts that come
// from the backend and the support chat, so only web, mail and messenger links are opened.
class LinkService {
public:
    static inline const QStringList kAllowedSchemes{QStringLiteral("https"), QStringLiteral("http"),
                                                    QStringLiteral("mailto"), QStringLiteral("tg")};

    // The launcher's answer; false (logged) for a refused scheme or a failed launch. A text that
    // is no URI at all throws AppException.
    static QCoro::Task<bool> openLink(QString url);

    // Tests replace the system launcher; an empty function restores it.
    static void setLauncher(std::function<bool(const QUrl&)> launcher);
};
