/*
 * Watches the promo-code cubit and turns its state changes into outcomes by comparing each new
 * state with the one kept from the change before. A real outcome empties the entry, queues a reset
 * of the statuses, reloads the subscription on success and finally asks for the result popup. The
 * queued reset changes the state again, and that later change must compare as no outcome.
 */
#include "presentation/screens/promocode/promocode_screen_flow.h"

#include <QPointer>
#include <QTimer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

PromocodeScreenFlow::PromocodeScreenFlow(QObject* parent)
    : PromocodeScreenFlow(sl.get<PromocodeCubit>(), sl.get<SubscriptionInfoCubit>(), parent) {}

PromocodeScreenFlow::PromocodeScreenFlow(PromocodeCubit& promocode,
                                         SubscriptionInfoCubit& subscription, QObject* parent)
    : QObject(parent),
      m_promocode(promocode),
      m_subscription(subscription),
      m_last(promocode.state()) {
    connect(&m_promocode, &CubitBase::stateChanged, this, &PromocodeScreenFlow::onChanged);
}

PromocodeScreenFlow::Outcome PromocodeScreenFlow::outcomeOf(const PromocodeState& previous,
                                                            const PromocodeState& now) {
    // An error counts when its flag rises, so two error states in a row give one failure; the
    // reset between attempts lets the next one count.
    if (now.isError && !previous.isError) return Outcome::failure;
    // An error flag that drops while code and referral stay the same falls through to none.
    if (!now.isError &&
        (now.promocode != previous.promocode || now.referralId != previous.referralId))
        return Outcome::success;
    return Outcome::none;
}

void PromocodeScreenFlow::onChanged() {
    const PromocodeState previous = m_last;
    // Stored before any reaction, so a change raised from within the steps below compares with
    // this state and not with an older one.
    m_last = m_promocode.state();
    const Outcome outcome = outcomeOf(previous, m_last);
    if (outcome == Outcome::none) return;
    Q_EMIT attemptEnded();
    // After the other listeners of this change have seen it; the holder outlives the screen.
    QPointer<PromocodeCubit> promocode(&m_promocode);
    // The cubit, not the screen, is the timer's context, so the reset still runs if the popup has
    // replaced the screen by then.
    QTimer::singleShot(0, &m_promocode, [promocode] {
        if (promocode) promocode->resetStatuses();
    });
    if (outcome == Outcome::success)
        runDetached(m_subscription.initializeActualSubscriptionInfo(),
                    QStringLiteral("screen_promocode reload subscription"));
    // Last: the result takes this screen's place in the pane.
    m_promocode.showLatestAttemptPopup();
}

#include "moc_promocode_screen_flow.cpp"
