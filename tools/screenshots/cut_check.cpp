#include "cut_check.h"

#include <QColor>
#include <QQuickItem>
#include <QRectF>
#include <QVariant>
#include <algorithm>

namespace screenshots {
namespace {

// Half a pixel of rounding and one of anti-aliasing are not a cut.
constexpr double kTolerance = 1.5;

struct Bound {
    double bottom = 0;
    const QQuickItem* edge = nullptr;  // null: the window's edge
    bool scrolls = false;
};

bool clipsOnPurpose(const QQuickItem* item) {
    const QVariant flag = item->property("clipsOnPurpose");
    return flag.isValid() && flag.toBool();
}

// A Flickable the user can move up and down to reach what it cuts, or a wheel (a PathView
// the user turns) whose items pass in and out of its window.
bool scrollsVertically(const QQuickItem* item) {
    if (item->inherits("QQuickPathView")) return item->property("interactive").toBool();
    if (!item->inherits("QQuickFlickable")) return false;
    return item->property("interactive").toBool() &&
           item->property("contentHeight").toDouble() > item->height() + 0.5;
}

QString name(const QQuickItem* item) {
    QString text = QString::fromLatin1(item->metaObject()->className());
    const int suffix = text.indexOf(QLatin1String("_QML"));
    if (suffix > 0) text.truncate(suffix);
    if (!item->objectName().isEmpty()) text += QStringLiteral(" \"%1\"").arg(item->objectName());
    return text;
}

QString describe(const QQuickItem* item) {
    QString text = name(item);
    QString shown = item->property("text").toString().simplified();
    if (!shown.isEmpty()) {
        if (shown.size() > 40) shown = shown.left(39) + QChar(0x2026);
        text += QStringLiteral(" (\"%1\")").arg(shown);
    }
    // The nearest named ancestor tells where in the view it is.
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
        if (!up->objectName().isEmpty()) {
            text += QStringLiteral(" in %1").arg(name(up));
            break;
        }
    return text;
}

QRectF sceneBox(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A shown rectangle of a colour nothing shows through.
bool paintsOpaque(const QQuickItem* item) {
    if (!item->isVisible() || item->opacity() < 1 || !item->inherits("QQuickRectangle"))
        return false;
    return item->property("color").value<QColor>().alpha() == 255;
}

// Whether `item` or an opaque rectangle inside it hides all of `area`.
bool hides(const QQuickItem* item, const QRectF& area) {
    if (!item->isVisible() || item->opacity() < 1) return false;
    if (paintsOpaque(item) &&
        sceneBox(item).adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(area))
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [&area](const QQuickItem* child) { return hides(child, area); });
}

bool coversWindow(const QQuickItem* item) {
    const QVariant flag = item->property("coversWindow");
    return flag.isValid() && flag.toBool();
}

void walk(const QQuickItem* item, Bound bound, QStringList* found) {
    if (!item->isVisible() || item->opacity() <= 0 || clipsOnPurpose(item)) return;
    const QRectF box = sceneBox(item);
    if (coversWindow(item) && !hides(item, box))
        found->append(QStringLiteral("%1 is meant to cover the window but lets what is behind it "
                                     "show through")
                          .arg(describe(item)));
    const bool draws = item->flags().testFlag(QQuickItem::ItemHasContents) && item->width() > 0 &&
                       item->height() > 0;
    if (draws && !bound.scrolls && box.top() < bound.bottom - kTolerance &&
        box.bottom() > bound.bottom + kTolerance) {
        found->append(QStringLiteral("%1 is cut off %2 px above its bottom by %3")
                          .arg(describe(item))
                          .arg(qRound(box.bottom() - bound.bottom))
                          .arg(bound.edge ? QStringLiteral("the edge of ") + name(bound.edge)
                                          : QStringLiteral("the window's edge")));
        return;
    }
    if (item->clip() && box.bottom() < bound.bottom + kTolerance)
        bound = Bound{box.bottom(), item, scrollsVertically(item)};
    // The web engine's view holds items of a library built without type information (the
    // sanitizers report any call on them); the page inside is not ours to check.
    if (item->inherits("QQuickWebEngineView")) return;
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) walk(child, bound, found);
}

}  // namespace

QStringList cutOffItems(QQuickItem* root) {
    QStringList found;
    if (!root) return found;
    const QRectF window = sceneBox(root);
    walk(root, Bound{window.bottom(), nullptr, false}, &found);
    return found;
}

}  // namespace screenshots
