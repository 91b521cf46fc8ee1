#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The colours and scrollbar looks of one theme. Every role a view reads is here; roles the app
// does not set keep the toolkit's defaults.
struct ThemeData {
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(QColor primaryColor MEMBER primaryColor)
    Q_PROPERTY(QColor hintColor MEMBER hintColor)
    Q_PROPERTY(QColor placeholderColor MEMBER placeholderColor)
    Q_PROPERTY(QColor focusColor MEMBER focusColor)
    Q_PROPERTY(QColor scaffoldBackgroundColor MEMBER scaffoldBackgroundColor)
    Q_PROPERTY(QColor appBarBackgroundColor MEMBER appBarBackgroundColor)
    Q_PROPERTY(QColor cardColor MEMBER cardColor)
    Q_PROPERTY(QColor disabledColor MEMBER disabledColor)
    Q_PROPERTY(QColor unselectedWidgetColor MEMBER unselectedWidgetColor)
    Q_PROPERTY(QColor primaryColorLight MEMBER primaryColorLight)
    Q_PROPERTY(QColor hoverColor MEMBER hoverColor)
    Q_PROPERTY(QColor scrollbarThumbColor MEMBER scrollbarThumbColor)
    Q_PROPERTY(QColor scrollbarTrackColor MEMBER scrollbarTrackColor)
    Q_PROPERTY(bool scrollbarThumbVisible MEMBER scrollbarThumbVisible)
    Q_PROPERTY(bool scrollbarTrackVisible MEMBER scrollbarTrackVisible)
    Q_PROPERTY(int scrollbarThickness MEMBER scrollbarThickness)
    Q_PROPERTY(int scrollbarRadius MEMBER scrollbarRadius)
    Q_PROPERTY(bool scrollbarInteractive MEMBER scrollbarInteractive)
    Q_PROPERTY(bool pageTransitions MEMBER pageTransitions)

public:
    QColor primaryColor;  // page and popup background
    QColor hintColor;     // foreground: text and icons
    // The empty input's prompt: muted against the foreground, so an empty field never looks
    // filled in.
    QColor placeholderColor;
    QColor focusColor;
    QColor scaffoldBackgroundColor;
    QColor appBarBackgroundColor;
    QColor cardColor;
    QColor disabledColor;
    QColor unselectedWidgetColor;
    QColor primaryColorLight;
    QColor hoverColor = Qt::transparent;
    QColor scrollbarThumbColor;
    QColor scrollbarTrackColor;
    bool scrollbarThumbVisible = true;
    bool scrollbarTrackVisible = false;
    int scrollbarThickness = 8;
    int scrollbarRadius = 8;
    bool scrollbarInteractive = true;
    // Pages change at once, without a transition animation.
    bool pageTransitions = false;

    bool operator==(const ThemeData&) const = default;
};

Q_DECLARE_METATYPE(ThemeData)

// One of the app's two themes.
struct ThemeInfo {
    Q_GADGET
    QML_VALUE_TYPE(themeInfo)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(ThemeData theme MEMBER theme)

public:
    int index = 0;
    QString name = QStringLiteral("dark");
    ThemeData theme;

    // Two themes are the same theme when their indices match.
    bool operator==(const ThemeInfo& other) const { return index == other.index; }
};

Q_DECLARE_METATYPE(ThemeInfo)

size_t qHash(const ThemeInfo& info, size_t seed = 0);

namespace ThemeApp {
// Dark (0) and light (1), in this order; a new list on every call.
QList<ThemeInfo> items();
// The listed theme with the index of `chosen` (its palette from this table); dark for an index
// that names no theme.
ThemeInfo resolve(const ThemeInfo& chosen);
// The dark theme's data.
const ThemeData& brightGray();
// The light theme's data.
const ThemeData& redMaximum();
}  // namespace ThemeApp

// A shadow as the views draw it: a blurred, offset, spread copy of the shape's outline.
struct BoxShadow {
    Q_GADGET
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal offsetX MEMBER offsetX)
    Q_PROPERTY(qreal offsetY MEMBER offsetY)
    Q_PROPERTY(qreal blurRadius MEMBER blurRadius)
    Q_PROPERTY(qreal spreadRadius MEMBER spreadRadius)

public:
    QColor color;
    qreal offsetX = 0;
    qreal offsetY = 0;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;

    bool operator==(const BoxShadow&) const = default;
};

Q_DECLARE_METATYPE(BoxShadow)

namespace ThemeVariables {
// The one shadow under buttons and containers that ask for it.
QList<BoxShadow> boxShadow();
// Colours with a fixed meaning, the same in both themes.
inline const QColor accentRed = QColor::fromRgba(0xFFFF0633);
inline const QColor secondaryGrey = QColor::fromRgba(0xFFC3C2BD);
inline const QColor nearWhite = QColor::fromRgba(0xFFFDFDFD);
}  // namespace ThemeVariables
