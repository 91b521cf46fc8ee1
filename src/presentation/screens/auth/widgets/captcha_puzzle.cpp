/*
 * Keeps the slider's position in pixels of the background picture and converts drags from view
 * pixels into it. Piece and thumb drags meet in moveBy, which limits the position, and the left
 * edges of both are derived from that one value. The puzzle itself comes from the sign-in state,
 * and a new captcha id returns the piece to the left.
 */
#include "presentation/screens/auth/widgets/captcha_puzzle.h"

#include <algorithm>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "presentation/bloc/auth/auth_cubit.h"

double captcha_math::scale(double contentWidth, double pictureWidth) {
    return pictureWidth > 0 ? contentWidth / pictureWidth : 0;
}

double captcha_math::freeRange(double pictureWidth, double pieceSize) {
    return std::max(0.0, pictureWidth - pieceSize);
}

// A picture 300 wide drawn at scale 1.5 gives 300 * 1.5 - 32 - 56 = 362. Without a picture the
// result is negative, which callers treat as no track.
double captcha_math::trackLength(double pictureWidth, double scale) {
    return pictureWidth * scale - 2 * kSideMargin - kThumbWidth;
}

double captcha_math::moved(double position, double dx, double range) {
    // The inner max is needed because std::clamp is undefined when the upper bound lies below the
    // lower one.
    return std::clamp(position + dx, 0.0, std::max(0.0, range));
}

double captcha_math::thumbPosition(double position, double range, double track) {
    if (range <= 0 || track <= 0) return 0;
    // With a range of 250 and a track of 362, position 125 puts the thumb at 181.
    return position / range * track;
}

CaptchaPuzzle::CaptchaPuzzle(QObject* parent) : QObject(parent) {
    AuthCubit* auth = nullptr;
    try {
        auth = &sl.get<AuthCubit>();
    } catch (...) {
        // Shown without the sign-in holder (a stand-alone view): the puzzle stays still.
    }
    attach(auth);
}

CaptchaPuzzle::CaptchaPuzzle(AuthCubit& auth, QObject* parent) : QObject(parent) {
    attach(&auth);
}

void CaptchaPuzzle::attach(AuthCubit* auth) {
    m_auth = auth;
    if (!auth) return;
    // Remembering the id keeps the next state change from treating the same puzzle as another one.
    if (const auto& captcha = auth->state().captchaData) m_captchaId = captcha->id;
    connect(auth, &AuthCubit::stateChanged, this, &CaptchaPuzzle::onStateChanged);
}

void CaptchaPuzzle::onStateChanged() {
    if (!m_auth) return;
    const auto& captcha = m_auth->state().captchaData;
    const QString id = captcha ? captcha->id : QString();
    // The state also changes for other reasons, and those must not reset the piece in the middle
    // of a drag.
    if (id == m_captchaId) return;
    // Another puzzle: its piece starts at the left, whatever was done with the previous one.
    m_captchaId = id;
    Q_EMIT geometryChanged();
    if (m_position != 0) {
        m_position = 0;
        Q_EMIT positionChanged();
    }
}

void CaptchaPuzzle::setContentWidth(double width) {
    if (width == m_contentWidth) return;
    m_contentWidth = width;
    Q_EMIT geometryChanged();
    // The piece and thumb edges depend on the width too, but notify through this signal.
    Q_EMIT positionChanged();
}

double CaptchaPuzzle::pictureWidth() const {
    if (!m_auth || !m_auth->state().captchaData) return 0;
    return m_auth->state().captchaData->width;
}

double CaptchaPuzzle::freeRange() const {
    if (!m_auth || !m_auth->state().captchaData) return 0;
    const auto& captcha = *m_auth->state().captchaData;
    return captcha_math::freeRange(captcha.width, captcha.pieceSize);
}

double CaptchaPuzzle::scale() const {
    return captcha_math::scale(m_contentWidth, pictureWidth());
}

double CaptchaPuzzle::trackLength() const {
    return captcha_math::trackLength(pictureWidth(), scale());
}

double CaptchaPuzzle::thumbLeft() const {
    return captcha_math::thumbPosition(m_position, freeRange(), trackLength());
}

void CaptchaPuzzle::moveBy(double dx) {
    if (!m_auth || !m_auth->state().captchaData || m_auth->state().isCaptchaVerifying) return;
    const double next = captcha_math::moved(m_position, dx, freeRange());
    // A drag pushing against either end changes nothing and sends no signal.
    if (next == m_position) return;
    m_position = next;
    Q_EMIT positionChanged();
}

void CaptchaPuzzle::dragPiece(double delta) {
    const double s = scale();
    if (s <= 0) return;
    // At scale 1.5, a drag of 30 logical pixels moves the piece by 20 picture pixels.
    moveBy(delta / s);
}

void CaptchaPuzzle::dragThumb(double delta) {
    const double track = trackLength();
    if (track <= 0) return;
    // Crossing the whole track equals crossing the whole free range: 36.2 of 362 moves the piece
    // by 25 of 250.
    moveBy(delta / track * freeRange());
}

void CaptchaPuzzle::release() {
    if (!m_auth || m_auth->state().isCaptchaVerifying) return;
    // The position goes out in picture pixels, so it does not depend on how wide the puzzle is
    // drawn.
    runDetached(m_auth->sendCaptchaPuzzlePartPosition(m_position),
                QStringLiteral("captcha_popup _onSendCaptchaPosition error: "));
}

#include "moc_captcha_puzzle.cpp"
