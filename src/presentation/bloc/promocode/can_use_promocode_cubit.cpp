#include "presentation/bloc/promocode/can_use_promocode_cubit.h"

#include <QPointer>
#include <exception>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"

CanUsePromocodeCubit::CanUsePromocodeCubit(AppLogger& logger, CanUsePromocodeStorage& storage,
                                           QObject* parent)
    : Cubit(QStringLiteral("CanUsePromocodeCubit"), CanUsePromocodeState{}, parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> CanUsePromocodeCubit::loadCanUsePromocode() {
    QPointer<CanUsePromocodeCubit> self(this);
    std::exception_ptr failure;
    std::optional<bool> stored;
    try {
        stored = co_await m_storage.getCanUsePromocode();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        const QString text = describeException(failure);
        m_logger.error(QStringLiteral("can_use_promocode_cubit loadCanUsePromocode error: ") +
                       text);
        addError(text);
        co_return;
    }
    emit(CanUsePromocodeState{.canUsePromocode = stored.value_or(true)});
}
