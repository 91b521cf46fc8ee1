#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QtQml/qqmlregistration.h>

class AuthCubit;

// The arithmetic of the slider puzzle. `position` is the piece's left edge in pixels of the
// background picture; views work in logical pixels of a puzzle drawn `contentWidth` wide.
namespace captcha_math {
inline constexpr double kSideMargin = 16;
inline constexpr double kThumbWidth = 56;

// Logical pixels per background pixel (0 for a picture without width).
double scale(double contentWidth, double pictureWidth);
// How far the piece may travel: picture width less the piece size, never below 0.
double freeRange(double pictureWidth, double pieceSize);
// The thumb's track: the drawn puzzle width less both side margins and the thumb.
double trackLength(double pictureWidth, double scale);
// The position after a move of `dx`, kept within 0 to `range`.
double moved(double position, double dx, double range);
// The thumb's left edge on a track of `track`: 0 unless both the range and the track exist.
double thumbPosition(double position, double range, double track);
}  // namespace captcha_math

// The puzzle popup's state: the piece position, moved by drags of the piece or the thumb,
// reset to the left whenever another puzzle arrives, frozen while a position is being checked;
// a release sends the position for checking.
class CaptchaPuzzle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double contentWidth READ contentWidth WRITE setContentWidth NOTIFY geometryChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double scale READ scale NOTIFY geometryChanged)
    Q_PROPERTY(double trackLength READ trackLength NOTIFY geometryChanged)
    Q_PROPERTY(double pieceLeft READ pieceLeft NOTIFY positionChanged)
    Q_PROPERTY(double thumbLeft READ thumbLeft NOTIFY positionChanged)

public:
    // Without `auth` the locator's sign-in holder is used.
    explicit CaptchaPuzzle(QObject* parent = nullptr);
    CaptchaPuzzle(AuthCubit& auth, QObject* parent);

    double contentWidth() const { return m_contentWidth; }
    void setContentWidth(double width);
    double position() const { return m_position; }
    double scale() const;
    double trackLength() const;
    double pieceLeft() const { return m_position * scale(); }
    double thumbLeft() const;

    // A horizontal drag of the piece by `delta` logical pixels.
    Q_INVOKABLE void dragPiece(double delta);
    // A horizontal drag of the thumb by `delta` logical pixels along its track.
    Q_INVOKABLE void dragThumb(double delta);
    // The end of a drag: sends the position unless one is being checked.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void geometryChanged();
    void positionChanged();

private:
    void attach(AuthCubit* auth);
    void onStateChanged();
    void moveBy(double dx);
    double pictureWidth() const;
    double freeRange() const;

    QPointer<AuthCubit> m_auth;
    QString m_captchaId;
    double m_contentWidth = 0;
    double m_position = 0;
};
