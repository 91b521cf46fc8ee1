#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// The splash page's start sequence: the best-API-domain check, then counting this start, then
// sign-in in its onboarding mode on the very first start of the installation and home on every
// later one. Both steps handle their own failures, so the page always leaves. The page owns one
// instance; when the page has left the router's stack while a step ran, nothing navigates.
class SplashScreenFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SplashScreenFlow(QObject* parent = nullptr);

    // Where the splash leaves for after the start with this launch count.
    static QString nextLocation(qint64 launchCount);

    // Starts the sequence once `page` has drawn its first frame (in a window that stays hidden,
    // which draws none, on the next turn of the event loop); later calls do nothing.
    Q_INVOKABLE void startAfterFirstFrame(QQuickItem* page);
    // The sequence itself, for callers that await it. Never throws.
    QCoro::Task<> run();

Q_SIGNALS:
    // The sequence navigated to `location`.
    void left(const QString& location);

private:
    void watchWindow(QQuickItem* page);
    void watchFrame(QQuickWindow* window);
    void start();

    bool m_started = false;
    QMetaObject::Connection m_frameConnection;
    QMetaObject::Connection m_hiddenConnection;
};
