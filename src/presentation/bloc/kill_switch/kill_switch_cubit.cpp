#include "presentation/bloc/kill_switch/kill_switch_cubit.h"

#include "data/datasource/local/prefs/kill_switch_storage.h"

KillSwitchCubit::KillSwitchCubit(AppLogger& logger, KillSwitchStorage& storage, QObject* parent)
    : Cubit(QStringLiteral("KillSwitchCubit"), false, parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> KillSwitchCubit::initValue() {
    const bool value = co_await m_storage.getKillSwitchValue();
    emit(value);
}

QCoro::Task<> KillSwitchCubit::setKillSwitchValue() {
    const bool value = !state();
    emit(value);
    co_await m_storage.saveKillSwitchValue(value);
}
