#pragma once

#include <QObject>
#include <QString>

class AppRouter;
struct RouterEntry;

// The error reporter's navigation observer: it hands every route change of the router to the
// locator's error reporter, so that a report carries the routes that led to it. Without a
// reporter nothing is recorded. It lives as long as the router it watches.
class ReporterNavigationObserver : public QObject {
    Q_OBJECT
public:
    explicit ReporterNavigationObserver(AppRouter& router);

    // How a route is named in the record: a page by its location, a popup by its view.
    static QString routeName(const RouterEntry& entry);

private:
    void onNavigated(const QString& action, const RouterEntry& entry);
};
