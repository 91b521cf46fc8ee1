/*
 * Builds one fixed HTML page in memory and returns it as a data address, so showing it needs no
 * server.
 */
#include "presentation/screens/webview/web_view_sample.h"

#include <QUrl>

namespace web_view_sample {

QString pageAddress() {
    const QByteArray page =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Vove ZAZ payment</title></head>"
        "<body style=\"font-family:sans-serif;background:#f4f4f2;color:#1e2025;margin:32px\">"
        "<h2>Premium, 1 year</h2><p>3990 RUB</p>"
        "<button style=\"padding:12px 32px;border:0;border-radius:24px;background:#ff0633;"
        "color:#fdfdfd\">Pay</button></body></html>";
    // Base64 keeps the page's quotes and "#" colours out of the address, where a bare "#" would
    // start the fragment.
    return QStringLiteral("data:text/html;charset=utf-8;base64,") +
           QString::fromLatin1(page.toBase64());
}

}  // namespace web_view_sample
