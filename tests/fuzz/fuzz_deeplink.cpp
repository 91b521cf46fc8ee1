// Deep links arrive as the first command-line argument and as scanned QR codes.
#include <QStringList>

#include "core/utils/deeplink/deeplink_app.h"
#include "fuzz_common.h"

// Feeds each input to the deep-link parser as one URL, as the first of two arguments, and split at
// spaces into an argument list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    fuzz::expectOnlyDocumentedFailures("deep link", [&] {
        if (const auto link = DeeplinkApp::fromUrl(text)) {
            // A link that was accepted must also have a text form; a null string ends the run.
            if (link->toString().isNull()) fuzz::finding("a parsed link without a text form");
        }
        if (const auto link = DeeplinkApp::fromAppArgs(QStringList{text, QStringLiteral("x")}))
            (void)link->toString();
        (void)DeeplinkApp::fromAppArgs(text.split(QLatin1Char(' ')));
    });
    return 0;
}
