/*
 * Declares a thin layer between callers and AppApi for the website's mirrors.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QStringList>

class AppApi;

// The website's mirror addresses.
class AppRepository {
public:
    explicit AppRepository(AppApi& api) : m_api(api) {}

    QCoro::Task<QStringList> getWebsiteMirrors();

private:
    AppApi& m_api;
};
