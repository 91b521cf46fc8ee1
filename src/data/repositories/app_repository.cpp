/*
 * Hands the request for the website's mirrors to AppApi.
 */
#include "data/repositories/app_repository.h"

#include "data/datasource/remote/app_api.h"

QCoro::Task<QStringList> AppRepository::getWebsiteMirrors() {
    co_return co_await m_api.getWebsiteMirrors();
}
