// The desktop icon (packaging/zarnlab.svg, from which the build draws the PNG icons) shows the
// same picture as the window's own icon.
#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "ui/pictures.h"

namespace {

TEST(DesktopIconTest, TheScalableIconDrawsTheWindowsPicture) {
    QSvgRenderer svg(QStringLiteral(ZARN_TEST_DATA_DIR "/../../packaging/zarnlab.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage drawn(32, 32, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QImage window = IconPicture().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(window.size(), drawn.size());

    // The two renderers may round the anti-aliased edges differently; the colours of every
    // pixel agree within a few steps on average, and no pixel differs in kind.
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb a = window.pixel(x, y), b = drawn.pixel(x, y);
            const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            total += d;
            if (d > worst) worst = d;
        }
    EXPECT_LT(total / (32.0 * 32.0), 8.0) << "mean difference per pixel";
    EXPECT_LT(worst, 400);
}

} // namespace
