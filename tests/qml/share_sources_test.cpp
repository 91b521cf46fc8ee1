// The share popup's links.

#include <gtest/gtest.h>

#include "presentation/common_widgets/popup/share_sources.h"

namespace {

TEST(ShareSourcesTest, EveryLinkCarriesTheEncodedTextAndOnlyMailTheSubject) {
    const QString text = QString::fromUtf8("Привет & hi!\nTry: a-b_c.d~e*'()+/?");
    // Each Cyrillic letter becomes its two UTF-8 bytes, so "П" gives %D0%9F. The space turns into
    // %20 and not "+", the newline into %0A, and & : + / ? are escaped because they could end or
    // split a query value. The marks ! - _ . ~ * ' ( ) stay as they are.
    const QString encoded =
        "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20%26%20hi!%0ATry%3A%20a-b_c.d~e*'()%2B%2F%3F";
    EXPECT_EQ(ShareSources::encodeComponent(text), encoded);

    const QList<ShareSources::Source> en =
        ShareSources::build(text, QString::fromUtf8("Тема & subject"), false);
    // Fatal on a mismatch, because the loop below indexes all six entries.
    ASSERT_EQ(en.size(), 6);
    const QStringList links = {
        "mailto:?subject=%D0%A2%D0%B5%D0%BC%D0%B0%20%26%20subject&body=" + encoded,
        "https://t.me/share/url?url=" + encoded,
        "https://wa.me/?text=" + encoded,
        "https://www.facebook.com/sharer/sharer.php?u=" + encoded,
        "https://twitter.com/intent/tweet?text=" + encoded,
        "https://vk.com/share.php?comment=" + encoded,
    };
    const QStringList titles = {"to Mail",     "to Telegram",    "to WhatsApp",
                                "to Facebook", "to X (Twitter)", "to VK"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(en[i].link, links[i]);
        EXPECT_EQ(en[i].title, titles[i]);
        // ASCII letters pass through the encoding unchanged, so the word "subject" from the given
        // subject would show up in a link that wrongly carried it.
        EXPECT_EQ(en[i].link.contains("subject"), i == 0);
        EXPECT_FALSE(en[i].link.contains(' '));
        EXPECT_FALSE(en[i].link.contains('\n'));
    }

    const QList<ShareSources::Source> ru = ShareSources::build("x", "", true);
    EXPECT_EQ(ru[0].title, QString::fromUtf8("через Почту"));
    EXPECT_EQ(ru[0].link, "mailto:?subject=&body=x");
    EXPECT_EQ(ru[5].title, QString::fromUtf8("в VK"));
}

}  // namespace
