#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/update/update_app_state.h"

class UpdateAppCubit;

// What the update popup shows of the update holder, and when it closes on its own.
//
// The view follows every state: an error first, else a running download, else the offer. The
// popup closes itself only when a download stops (loading turns from true to false) without an
// error, which is what "Go to website" produces; the state found when the popup appears never
// closes it.
class UpdatePopupFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY changed)

public:
    enum class View { Prompt, Loading, Error };
    Q_ENUM(View)

    // The locator's update holder; none leaves the popup on its offer.
    explicit UpdatePopupFlow(QObject* parent = nullptr);
    UpdatePopupFlow(UpdateAppCubit* holder, QObject* parent);

    static View viewFor(const UpdateAppState& state);
    // A download stopped without an error between the two states.
    static bool endsDownload(const UpdateAppState& previous, const UpdateAppState& next);

    View view() const { return viewFor(m_last); }
    int percent() const { return m_last.downloadPercentage.value_or(0); }

Q_SIGNALS:
    void changed();
    // The popup closes itself now (once; later edges may follow while it goes).
    void closeDue();

private:
    void onStateChanged();

    QPointer<UpdateAppCubit> m_holder;
    UpdateAppState m_last;
};
