#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/rating/rating_state.h"

class AppLaunchRepository;
class AppLogger;
class AppVersionRepository;
class ChatRepository;
class PopupRepository;
class VpnRepository;

// Asks for a rating when the user has used the app long enough (after the first days, after
// regular use, once after an update), and sends the grade with a comment to support; five stars
// open the public review page instead. Owns the rating popup's comment field.
class RatingCubit : public CUBIT_BASE(RatingState), public LocatorSingleton<RatingCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(RatingState state READ state NOTIFY stateChanged)
    Q_PROPERTY(
        QString feedbackText READ feedbackText WRITE setFeedbackText NOTIFY feedbackTextChanged)

public:
    RatingCubit(AppLogger& logger, AppVersionRepository& appVersion, PopupRepository& popups,
                AppLaunchRepository& appLaunch, VpnRepository& vpn, ChatRepository& chat,
                QObject* parent = nullptr);

    // What the prompt rule reads.
    struct Facts {
        qint64 connectCount = 0;
        std::optional<QDateTime> lastPromptDate;
        std::optional<QDateTime> firstUseDate;
        std::optional<QDateTime> updateDate;
        bool isNewUserPromptShown = false;
        bool isAfterUpdatePromptShown = false;
    };
    enum class Prompt { none, newUser, regular, afterUpdate };
    // The rule itself, on the device's local time.
    static Prompt choosePrompt(const Facts& facts, const QDateTime& now);

    QCoro::Task<> checkAndShowPopup();
    Q_INVOKABLE void selectGrade(int grade);
    // True when the grade reached its place: the review page opened for five stars, support
    // accepted the feedback otherwise.
    QCoro::Task<bool> sendFeedBack();
    Q_INVOKABLE void resetState();

    // Resolves to what sendFeedBack answers.
    Q_INVOKABLE QCoro::QmlTask startSendFeedBack() { return startOperation(sendFeedBack()); }

    QString feedbackText() const { return m_feedbackText; }
    void setFeedbackText(const QString& text);

Q_SIGNALS:
    void feedbackTextChanged();

protected:
    void onClose() override;

private:
    QCoro::Task<Facts> readFacts();
    QCoro::Task<> showPopup();
    QCoro::Task<> promptWhenDue();
    QCoro::Task<> deliverFeedback(int grade, QString text, bool* delivered);

    AppLogger& m_logger;
    AppVersionRepository& m_appVersion;
    PopupRepository& m_popups;
    AppLaunchRepository& m_appLaunch;
    VpnRepository& m_vpn;
    ChatRepository& m_chat;
    QString m_feedbackText;
};
