/*
 * Checks that colours and images looked up by name exist, follow the light or dark appearance and
 * render at the requested size. The appearance is shared state: applyAppearance changes what later
 * lookups without an explicit appearance return, and widgets with a dynamic background pick it up
 * on their own. Rendering is judged by reading pixels back from pixmaps and grabbed widgets, and
 * the last test lays the images out on one sheet per appearance.
 */
#include "ui/named_assets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <memory>
#include <string>

#include "support/picture.h"
#include "ui/appearance.h"
#include "ui/named_color.h"
#include "ui/named_image.h"

namespace ui {
namespace {

// The appearance outlives a single test, so it is put back to dark after each one; the check for
// the starting appearance would otherwise depend on the order of the tests.
class NamedAssetsTest : public ::testing::Test {
protected:
    void TearDown() override { applyAppearance(Appearance::dark); }
};

TEST_F(NamedAssetsTest, ColoursResolveAgainstTheAppearance) {
    EXPECT_EQ(currentAppearance(), Appearance::dark);  // the app starts dark
    std::optional<Color> light = namedColor("c.bg", Appearance::light);
    std::optional<Color> dark = namedColor("c.bg", Appearance::dark);
    ASSERT_TRUE(light && dark);
    EXPECT_NE(*light, *dark);
    EXPECT_EQ(namedColor("c.bg"), dark);

    applyAppearance(Appearance::light);
    EXPECT_EQ(namedColor("c.bg"), light);
    // Without an argument the colour is resolved against the appearance current at the call, here
    // light; an explicit argument overrides that.
    EXPECT_EQ(DynamicColor::named("c.bg").resolved(), namedQColor("c.bg", Appearance::light));
    EXPECT_EQ(DynamicColor::named("c.bg").resolved(Appearance::dark),
              namedQColor("c.bg", Appearance::dark));
}

TEST_F(NamedAssetsTest, EveryAssetTheAppNamesExists) {
    for (std::string_view name : assets::allColors) {
        EXPECT_TRUE(namedColor(name, Appearance::light)) << name;
        EXPECT_TRUE(namedColor(name, Appearance::dark)) << name;
    }
    for (std::string_view name : assets::allImages) {
        EXPECT_FALSE(namedPixmap(name, QSize(24, 24)).isNull()) << name;
    }
    // The loop shows that each listed colour exists. Equal counts then mean that no defined colour
    // is absent from the list, provided the list has no duplicates.
    EXPECT_EQ(assets::allColors.size(), namedColorNames().size());
}

TEST_F(NamedAssetsTest, UnknownNamesGiveNothingWithoutFailing) {
    for (std::string_view name : {"c.nothing", "", "c.", "c.line.common.10", "C.MAIN"}) {
        EXPECT_FALSE(namedColor(name)) << name;
        EXPECT_EQ(namedQColor(name).alpha(), 0) << name;
        EXPECT_EQ(DynamicColor::named(name).resolved().alpha(), 0) << name;
    }
    // Only the bare name counts: a path, a trailing slash or a file suffix must not find an image.
    for (std::string_view name : {"i.nothing", "", "i.", "../images/i.x", "i.x/", "i.x.svg"}) {
        EXPECT_FALSE(hasNamedImage(name)) << name;
        EXPECT_TRUE(namedImage(name).isNull()) << name;
        EXPECT_TRUE(namedPixmap(name, QSize(24, 24)).isNull()) << name;
    }
}

// The share of pixels of `image` that are not fully transparent.
double coverage(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // An empty image yields 0.0 / 0, which is NaN and fails the comparisons made with the result,
    // so a missing drawing cannot pass.
    return double(drawn) / (image.width() * image.height());
}

TEST_F(NamedAssetsTest, ImagesDrawAtAnySize) {
    for (std::string_view name : {"i.nav.back", "i.hud.success", "analysis_1", "i.s.sys.theme"}) {
        ASSERT_TRUE(hasNamedImage(name)) << name;
        EXPECT_FALSE(namedImage(name).isNull()) << name;
        QPixmap small = namedPixmap(name, QSize(24, 24));
        QPixmap sharp = namedPixmap(name, QSize(24, 24), 3.0);
        EXPECT_EQ(small.size(), QSize(24, 24));
        // The third argument scales the pixels, not the logical size: 24 x 3 = 72 on each side.
        EXPECT_EQ(sharp.size(), QSize(72, 72));
        double c = coverage(small.toImage());
        // Of 576 pixels at least 12 and at most 518 must be drawn, which rules out both a blank
        // image and a filled square.
        EXPECT_GT(c, 0.02) << name;
        EXPECT_LT(c, 0.9) << name;
    }
}

TEST_F(NamedAssetsTest, TemplateImagesTakeTheTint) {
    QImage image = templatePixmap("i.nav.back", QSize(24, 24), Qt::red).toImage();
    // Without a drawn pixel the loop below would skip everything and pass.
    ASSERT_GT(coverage(image), 0.0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            // Pure red has no green or blue, and pixel() returns colours that are not
            // premultiplied, so this holds for half-transparent edge pixels as well.
            EXPECT_EQ(qGreen(p), 0);
            EXPECT_EQ(qBlue(p), 0);
        }
    EXPECT_TRUE(templatePixmap(QIcon(), QSize(24, 24), Qt::red).isNull());
}

TEST_F(NamedAssetsTest, NamedBackgroundsFollowTheAppearance) {
    QWidget parent;
    parent.resize(40, 20);
    // Magenta marks the places where a child paints nothing and the parent shows through. The
    // children sit side by side, so x = 5 samples the known one and x = 25 the unknown one.
    setBackground(&parent, DynamicColor(QColor(Qt::magenta)));
    auto* known = new QWidget(&parent);
    known->setGeometry(0, 0, 20, 20);
    setBackground(known, DynamicColor::named("c.bg"));
    auto* unknown = new QWidget(&parent);
    unknown->setGeometry(20, 0, 20, 20);
    setBackground(unknown, DynamicColor::named("c.missing"));

    // The third step returns to an appearance used before, so a colour kept from the previous
    // switch would show.
    for (Appearance a : {Appearance::light, Appearance::dark, Appearance::light}) {
        applyAppearance(a);  // nobody tells the widgets
        QImage shot = parent.grab().toImage();
        EXPECT_EQ(shot.pixelColor(5, 5), namedQColor("c.bg", a));
        EXPECT_EQ(shot.pixelColor(25, 5), QColor(Qt::magenta));  // no background of its own
    }
    // The loop ended on light, so applying dark afterwards is a real switch that could bring the
    // background back.
    setBackground(known, std::nullopt);  // taken away, it stays away after a switch
    applyAppearance(Appearance::dark);
    EXPECT_FALSE(background(known));
    EXPECT_EQ(parent.grab().toImage().pixelColor(5, 5), QColor(Qt::magenta));
}

TEST_F(NamedAssetsTest, PictureOfEveryImage) {
    QStringList names = QDir(":/images").entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 131);
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        applyAppearance(a);
        QWidget sheet;
        setBackground(&sheet, DynamicColor::named("c.bg"));
        auto* grid = new QGridLayout(&sheet);
        int i = 0;
        for (const QString& file : names) {
            // Drops a four-character suffix such as ".svg", as lookups take the name without it.
            std::string name = file.chopped(4).toStdString();
            auto* icon = new QLabel;
            icon->setPixmap(namedPixmap(name, QSize(32, 32), 3.0));
            icon->setToolTip(QString::fromStdString(name));
            // Twelve to a row: with 131 images the last index, 130, lands in row 10, column 10.
            grid->addWidget(icon, i / 12, i % 12);
            ++i;
        }
        sheet.adjustSize();
        fc::testing::savePicture(
            a == Appearance::light ? "named_images_light" : "named_images_dark", &sheet);
    }
}

}  // namespace
}  // namespace ui
