#pragma once

#include <QMetaObject>

#include "../subscription/subscription_fixture.h"
#include "core/config/di/service_locator.h"
#include "core/utils/services/popup_requester.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/repositories/promotions_repository.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"

namespace promotest {

// Stands in for the app root's popup host: records every request and answers the popups named
// in `answers` at once (a popup without an answer stays open).
class PopupHost {
public:
    PopupHost() : m_previous(sl.setOverride<PopupRequester>(&m_requester)) {
        m_connection = QObject::connect(
            &m_requester, &PopupRequester::popupRequested, [this](const PopupRequest& request) {
                requests << request;
                if (answers.contains(request.component))
                    m_requester.popupClosed(request.id, answers.value(request.component));
            });
    }
    ~PopupHost() {
        QObject::disconnect(m_connection);
        sl.setOverride<PopupRequester>(m_previous);
    }
    PopupHost(const PopupHost&) = delete;
    PopupHost& operator=(const PopupHost&) = delete;

    // Leaves the requester without a host, as before the app root shows.
    void detach() {
        QObject::disconnect(&m_requester, &PopupRequester::popupRequested, nullptr, nullptr);
    }

    QList<PopupRequest> named(const QString& component) const {
        QList<PopupRequest> found;
        for (const PopupRequest& request : requests)
            if (request.component == component) found << request;
        return found;
    }

    QHash<QString, QVariant> answers;
    QList<PopupRequest> requests;

private:
    PopupRequester m_requester{nullptr};
    PopupRequester* m_previous;
    QMetaObject::Connection m_connection;
};

// The local backend with its own account data, this device unsigned, and the code and device
// holders built on the real repositories.
class PromoFixture : public subtest::SubscriptionFixture {
protected:
    PromocodeApi promocodeApi{client, dio};
    PromotionsRepository promotions{logger, promocodeApi, deviceInfo};
    PromocodeCubit promocodes{logger, promotions};
    SubaccountCubit subaccountCubit{logger, subaccounts};
};

}  // namespace promotest
