/*
 * Turns each navigated signal of the router into a timestamped record for the error reporter, if
 * there is one.
 */
#include "presentation/router/reporter_navigation_observer.h"

#include "core/config/di/service_locator.h"
#include "core/config/reporter/error_reporter.h"
#include "core/utils/time/clock.h"
#include "presentation/router/app_router.h"

// The router is both sender and parent, so the observer is deleted along with it.
ReporterNavigationObserver::ReporterNavigationObserver(AppRouter& router) : QObject(&router) {
    connect(&router, &AppRouter::navigated, this, &ReporterNavigationObserver::onNavigated);
}

QString ReporterNavigationObserver::routeName(const RouterEntry& entry) {
    // The prefix keeps popups apart from page locations, for example "popup TosPopup" against
    // "/home".
    return entry.isPopup ? QStringLiteral("popup ") + entry.routeName : entry.location;
}

void ReporterNavigationObserver::onNavigated(const QString& action, const RouterEntry& entry) {
    // The reporter comes with the app's start; a router without one records nothing.
    ErrorReporter* reporter = sl.find<ErrorReporter>();
    // Looked up on every change, so a reporter registered later still gets the changes after it.
    if (!reporter) return;
    reporter->addNavigation({Clock::instance().now(), action, routeName(entry)});
}

#include "moc_reporter_navigation_observer.cpp"
