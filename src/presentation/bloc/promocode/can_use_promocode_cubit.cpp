/*
 * Loads the stored promo-code flag into the cubit's state. loadCanUsePromocode runs readStored
 * under guarded, so a read that throws never reaches the emit.
 */
#include "presentation/bloc/promocode/can_use_promocode_cubit.h"

#include <QPointer>

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"

CanUsePromocodeCubit::CanUsePromocodeCubit(AppLogger& logger, CanUsePromocodeStorage& storage,
                                           QObject* parent)
    : Cubit(QStringLiteral("CanUsePromocodeCubit"), CanUsePromocodeState{}, parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> CanUsePromocodeCubit::loadCanUsePromocode() {
    co_await guarded(m_logger, readStored(),
                     QStringLiteral("can_use_promocode_cubit loadCanUsePromocode error: "));
}

QCoro::Task<> CanUsePromocodeCubit::readStored() {
    QPointer<CanUsePromocodeCubit> self(this);
    const std::optional<bool> stored = co_await m_storage.getCanUsePromocode();
    // The cubit may be destroyed during the read, and emit needs it alive.
    if (!self) co_return;
    // Only a stored false hides the entry; a missing value becomes true.
    emit(CanUsePromocodeState{.canUsePromocode = stored.value_or(true)});
}

#include "moc_can_use_promocode_cubit.cpp"
