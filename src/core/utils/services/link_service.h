#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

// Hands a link to the system's default handler; answers whether it was taken.
class LinkLauncher {
public:
    virtual ~LinkLauncher() = default;
    virtual bool launch(const QUrl& url) = 0;
};

class DesktopLinkLauncher : public LinkLauncher {
public:
    bool launch(const QUrl& url) override;
};

// Opens links through the locator's launcher. The app runs elevated and shows texts that come
// from the backend and the support chat, so only web, mail and messenger links are opened.
class LinkService {
public:
    static inline const QStringList kAllowedSchemes{QStringLiteral("https"), QStringLiteral("http"),
                                                    QStringLiteral("mailto"), QStringLiteral("tg")};

    // The launcher's answer; false (logged) for a refused scheme or a failed launch. A text that
    // is no URI at all throws AppException.
    static QCoro::Task<bool> openLink(QString url);
};
