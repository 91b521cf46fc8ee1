#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// Whether promo-code entry is offered. Nothing in the app writes it; an unset value leaves the
// decision to the state holder.
class CanUsePromocodeStorage : public BaseStorage {
public:
    static inline const QString kCanUsePromocode = QStringLiteral("can_use_promocode");

    QCoro::Task<std::optional<bool>> getCanUsePromocode();
};
