/*
 * Runs two clock timers side by side: a repeating one refreshes the progress, and a one-shot one,
 * renewed by show for each page, calls next. start has to come first, because it fills the list
 * the other methods walk through. Going past the last page stops both timers and sets a flag that
 * makes next and previous do nothing until another start.
 */
#include "presentation/screens/story/story_player.h"

#include "core/config/di/service_locator.h"
#include "core/utils/time/clock.h"
#include "presentation/bloc/story/story_cubit.h"

QList<StoryModel> StoryPlayer::rotated(const QList<StoryModel>& stories, const QString& id) {
    qsizetype first = 0;
    for (qsizetype i = 0; i < stories.size(); ++i) {
        if (stories[i].id == id) {
            first = i;
            break;
        }
    }
    // For stories a, b, c, d and id c, first is 2 and the result is c, d, a, b.
    return stories.mid(first) + stories.mid(0, first);
}

StoryPlayer::StoryPlayer(QObject* parent) : QObject(parent) {
    try {
        m_holder = &sl.get<StoryCubit>();
    } catch (...) {
    }
}

StoryPlayer::StoryPlayer(StoryCubit& stories, QObject* parent)
    : QObject(parent), m_holder(&stories) {}

StoryPlayer::~StoryPlayer() = default;

void StoryPlayer::start(const QString& id) {
    stop();
    m_stories = rotated(m_holder ? m_holder->state().stories : StoryCubit::builtInStories(), id);
    m_finished = false;
    Q_EMIT storiesChanged();
    // An empty list starts no timers and never reports finished.
    if (m_stories.isEmpty()) return;
    m_timer = Clock::instance().startTimer(std::chrono::milliseconds(kFrameMs), true,
                                           [this] { onTick(); });
    show(0);
}

void StoryPlayer::show(int index) {
    m_index = index;
    m_pageStartMs = Clock::instance().nowMs();
    if (m_pageTimer) {
        m_pageTimer->cancel();
        m_retired.push_back(std::move(m_pageTimer));
    }
    m_pageTimer =
        Clock::instance().startTimer(std::chrono::milliseconds(kPageMs), false, [this] { next(); });
    m_progress = 0;
    if (m_holder) m_holder->markStoryAsViewed(m_stories[index].id);
    Q_EMIT currentIndexChanged();
    Q_EMIT progressChanged();
}

void StoryPlayer::next() {
    if (m_finished || m_stories.isEmpty()) return;
    if (m_index + 1 < m_stories.size()) {
        show(m_index + 1);
        return;
    }
    // The last tick may have stopped short of the end, so the bar is filled before the timers
    // stop.
    m_progress = 1;
    Q_EMIT progressChanged();
    stop();
    m_finished = true;
    Q_EMIT finished();
}

void StoryPlayer::previous() {
    if (m_finished || m_stories.isEmpty()) return;
    // The first page starts over.
    show(std::max(0, m_index - 1));
}

void StoryPlayer::stop() {
    if (m_timer) m_timer->cancel();
    if (m_pageTimer) m_pageTimer->cancel();
}

void StoryPlayer::onTick() {
    m_retired.clear();
    const qint64 elapsed = Clock::instance().nowMs() - m_pageStartMs;
    // Measured from the clock and not by counting ticks, so late ticks do not slow the bar: 2500
    // ms gives 0.25. The cap covers a tick that comes after the page's full time.
    m_progress = std::min(1.0, double(elapsed) / kPageMs);
    Q_EMIT progressChanged();
}

#include "moc_story_player.cpp"
