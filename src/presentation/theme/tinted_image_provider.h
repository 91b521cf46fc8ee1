#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

// Icons in the theme's colours: `image://tinted/assets/icons/globe.svg?color=#rrggbb` (or
// `#aarrggbb`) draws the bundled SVG or PNG at the requested size (its own size when none is
// asked) and paints every visible pixel in the colour, keeping the icon's alpha. Shader
// overlays draw nothing under the software renderer, so tinting happens here, on the CPU.
// Only files under ":/assets/" are served; any other path answers an empty image.
class TintedImageProvider : public QQuickImageProvider {
public:
    TintedImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Makes `image://tinted/...` available to the views of `engine` (which owns the provider).
void installTintedImageProvider(QQmlEngine& engine);
