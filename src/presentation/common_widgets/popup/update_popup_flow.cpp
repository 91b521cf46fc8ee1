/*
 * Derives the update popup's view, percentage and closing moment from the update holder's state.
 * Each new state is compared with the last one kept, and the copy taken in the constructor is the
 * baseline for the first comparison.
 */
#include "presentation/common_widgets/popup/update_popup_flow.h"

#include "core/config/di/service_locator.h"
#include "presentation/bloc/update/update_app_cubit.h"

UpdatePopupFlow::UpdatePopupFlow(QObject* parent)
    : UpdatePopupFlow(sl.find<UpdateAppCubit>(), parent) {}

UpdatePopupFlow::UpdatePopupFlow(UpdateAppCubit* holder, QObject* parent)
    : QObject(parent), m_holder(holder) {
    if (!holder) return;
    m_last = holder->state();
    connect(holder, &CubitBase::stateChanged, this, &UpdatePopupFlow::onStateChanged);
}

UpdatePopupFlow::View UpdatePopupFlow::viewFor(const UpdateAppState& state) {
    if (state.isError) return View::Error;
    if (state.isLoadingUpdateFile) return View::Loading;
    return View::Prompt;
}

bool UpdatePopupFlow::endsDownload(const UpdateAppState& previous, const UpdateAppState& next) {
    return previous.isLoadingUpdateFile && !next.isLoadingUpdateFile && !next.isError;
}

void UpdatePopupFlow::onStateChanged() {
    if (!m_holder) return;
    // The old state is saved before it is overwritten, and `changed` follows the overwrite so that
    // bindings read the new one.
    const UpdateAppState previous = m_last;
    m_last = m_holder->state();
    Q_EMIT changed();
    if (endsDownload(previous, m_last)) Q_EMIT closeDue();
}

#include "moc_update_popup_flow.cpp"
