/*
 * Paints the image item straight into an off-screen picture, without a window or scene, and reads
 * single pixels' alpha to tell covered places from empty ones.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "presentation/common_widgets/images/rounded_image_item.h"

namespace {

// The item painted into a transparent picture of its own size.
QImage painted(RoundedImageItem& item) {
    QImage out(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized memory, so without this the corners the item leaves alone
    // would have random alpha.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    item.paint(&painter);
    return out;
}

// The picture covers the whole item; only the corners that have a radius stay empty.
TEST(RoundedImageItemTest, CoversTheItemAndCutsOnlyTheRoundedCorners) {
    struct Case {
        qreal topRadius;
        qreal bottomRadius;
    };
    for (const Case c : {Case{16, 0}, Case{0, 16}, Case{16, 16}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "top " << c.topRadius << ", bottom " << c.bottomRadius);
        // The source is 2:1 and the item 16:9. Fitted whole, it would be 320 by 160 and leave
        // bands of 10 pixels above and below, where the points at y 3 and 176 would be empty.
        QImage source(64, 32, QImage::Format_ARGB32);
        source.fill(QColor(200, 60, 64));
        RoundedImageItem item;
        item.setSize(QSizeF(320, 180));
        item.setImage(source);
        item.setTopRadius(c.topRadius);
        item.setBottomRadius(c.bottomRadius);
        const QImage out = painted(item);

        for (const QPoint inside : {QPoint(160, 90), QPoint(160, 176), QPoint(160, 3)})
            EXPECT_EQ(qAlpha(out.pixel(inside)), 255) << inside.x() << "," << inside.y();
        // Both sides are booleans, so a corner must be empty with a radius and painted without
        // one.
        EXPECT_EQ(qAlpha(out.pixel(0, 0)) == 0, c.topRadius > 0);
        EXPECT_EQ(qAlpha(out.pixel(319, 0)) == 0, c.topRadius > 0);
        EXPECT_EQ(qAlpha(out.pixel(0, 179)) == 0, c.bottomRadius > 0);
        EXPECT_EQ(qAlpha(out.pixel(319, 179)) == 0, c.bottomRadius > 0);
    }
}

}  // namespace
