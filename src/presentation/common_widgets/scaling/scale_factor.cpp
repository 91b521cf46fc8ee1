/*
 * Multiplies view lengths by one fixed factor and builds the maps that describe insets and corner
 * radii. The inset builders send each side through the scaling function and put 0 where it finds
 * no usable number. Resolving a padding map and building radii leave the numbers unscaled.
 */
#include "presentation/common_widgets/scaling/scale_factor.h"

#include <cmath>

namespace {

double sideOf(const QVariantMap& map, const QString& key) {
    // An absent or unusable side becomes 0 here, while ScaleFactor::scale itself reports it as
    // absent.
    return ScaleFactor::scale(map.value(key)).value_or(0.0);
}

QVariantMap insets(double left, double top, double right, double bottom) {
    return {{QStringLiteral("left"), left},
            {QStringLiteral("top"), top},
            {QStringLiteral("right"), right},
            {QStringLiteral("bottom"), bottom}};
}

}  // namespace

std::optional<double> ScaleFactor::scale(const QVariant& length) {
    if (!length.isValid() || length.isNull()) return std::nullopt;
    bool ok = false;
    const double number = length.toDouble(&ok);
    // Infinite and NaN values are refused along with non-numbers, so they cannot spread into
    // layout sums.
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number * kValue;
}

QVariant ScaleFactor::scaled(const QVariant& length) const {
    const auto result = scale(length);
    // The invalid QVariant reaches QML as undefined, so a missing length stays distinct from 0.
    return result ? QVariant(*result) : QVariant();
}

QVariantMap PaddingApp::only(const QVariantMap& sides) const {
    return insets(sideOf(sides, QStringLiteral("left")), sideOf(sides, QStringLiteral("top")),
                  sideOf(sides, QStringLiteral("right")), sideOf(sides, QStringLiteral("bottom")));
}

QVariantMap PaddingApp::symmetric(const QVariantMap& axes) const {
    const double horizontal = sideOf(axes, QStringLiteral("horizontal"));
    const double vertical = sideOf(axes, QStringLiteral("vertical"));
    // Each axis fills two opposite sides: horizontal 20 and vertical 8 give left 20, top 8, right
    // 20, bottom 8.
    return insets(horizontal, vertical, horizontal, vertical);
}

QVariantMap PaddingApp::resolve(const QVariant& given) const {
    // Already scaled when built by only/symmetric: read the sides as they are.
    const QVariantMap map = given.toMap();
    // A missing key yields an invalid value whose conversion fails, so {left: 24} resolves to left
    // 24 and 0 for the rest. Scaling again here would apply the factor twice.
    const auto side = [&map](const char* key) {
        bool ok = false;
        const double number = map.value(QString::fromLatin1(key)).toDouble(&ok);
        return ok && std::isfinite(number) ? number : 0.0;
    };
    return insets(side("left"), side("top"), side("right"), side("bottom"));
}

QVariantMap BorderRadiusApp::circular(double radius) const {
    return {{QStringLiteral("topLeft"), radius},
            {QStringLiteral("topRight"), radius},
            {QStringLiteral("bottomLeft"), radius},
            {QStringLiteral("bottomRight"), radius}};
}

QVariantMap BorderRadiusApp::vertical(double bottom, const QVariantMap& named) const {
    // Without a "top" entry the upper corners stay square, with radius 0.
    const double top = named.value(QStringLiteral("top"), 0.0).toDouble();
    return {{QStringLiteral("topLeft"), top},
            {QStringLiteral("topRight"), top},
            {QStringLiteral("bottomLeft"), bottom},
            {QStringLiteral("bottomRight"), bottom}};
}

#include "moc_scale_factor.cpp"
