#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include <QtQml/qqmlregistration.h>

#include "data/models/app_values.h"

class ClockTimer;
class StoryCubit;

// Plays the built-in stories one page after another on the clock, starting with the chosen
// one and going round through the others. Every page shown is marked viewed; the last page's
// end reports `finished`. Destroying the player stops it.
class StoryPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<StoryModel> stories READ stories NOTIFY storiesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    static constexpr int kPageMs = 10000;
    static constexpr int kFrameMs = 33;

    // The stories from `id` to the end, then those before it; all as given when no id matches.
    static QList<StoryModel> rotated(const QList<StoryModel>& stories, const QString& id);

    // Without a holder the locator's is used.
    explicit StoryPlayer(QObject* parent = nullptr);
    StoryPlayer(StoryCubit& stories, QObject* parent);
    ~StoryPlayer() override;

    QList<StoryModel> stories() const { return m_stories; }
    int currentIndex() const { return m_index; }
    // How much of the current page has played, 0 to 1.
    double progress() const { return m_progress; }

    // Starts with the story `id`.
    Q_INVOKABLE void start(const QString& id);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Stops the pages (the viewer is leaving).
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void storiesChanged();
    void currentIndexChanged();
    void progressChanged();
    void finished();

private:
    void show(int index);
    void onTick();

    QPointer<StoryCubit> m_holder;
    QList<StoryModel> m_stories;
    int m_index = 0;
    double m_progress = 0;
    qint64 m_pageStartMs = 0;
    bool m_finished = false;
    std::unique_ptr<ClockTimer> m_timer;      // progress, every frame
    std::unique_ptr<ClockTimer> m_pageTimer;  // the current page's end
    // Page timers replaced from inside their own callback, released on the next frame.
    std::vector<std::unique_ptr<ClockTimer>> m_retired;
};
