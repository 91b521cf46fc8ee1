/*
 * Supplies the platforms page with its web address and copies text to the system clipboard, doing
 * nothing when no clipboard access is returned.
 */
#include "presentation/screens/faq/platforms_page.h"

#include <memory>

#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/common_widgets/container/about_us_links.h"

QString PlatformsPage::webUrl() {
    return AboutUsLinks::webUrl();
}

void PlatformsPage::copyText(const QString& text) {
    if (const std::unique_ptr<ClipboardAccess> clipboard = ClipboardAccess::system())
        clipboard->setText(text);
}

#include "moc_platforms_page.cpp"
