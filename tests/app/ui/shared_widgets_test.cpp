// The shared view pieces with real clicks and hovers: cards, headers, labels,
// links, round buttons, avatars, the brand mark and the empty-records picture.
#include "app/ui/widgets/profile_avatar_style.h"
#include "tests/support/view/view_test.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;

// Loads small QML scenes of the shared widgets and checks sizes, texts, clicks, tooltips and
// painted pixels. Scenes that count clicks use a root named "host", whose counter hostCount reads
// back; different callbacks add different amounts, so the total tells which of them ran. Parts
// inside a widget are found with childNamed, as the same inner name occurs in several widgets.
// Tooltips are looked for by text across the whole window, after hover has moved the real pointer
// and let time pass.
class SharedWidgetsTest : public ViewTest {
protected:
    int hostCount(const char* property) { return view().read(QStringLiteral("host"), property).toInt(); }
    // Moves the pointer to the item's centre, rounded to whole window points, and then steps 600
    // ms so that a delayed tooltip has time to open and fade in.
    void hover(QQuickItem& item) {
        QTest::mouseMove(&view().window(), item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint());
        view().processEvents();
        view().stepAnimations(600ms);
    }
    // A visible text item anywhere in the window (tooltips live on the overlay).
    bool showsText(const QString& text) {
        // Walks the tree with a list used as a stack. An item without a `text` property reads as
        // an empty string, so the wanted text must not be empty or nearly anything visible would
        // match. The opacity limit leaves out a tooltip that is still visible but mostly faded; it
        // looks at the item's own opacity, not its parents'.
        QList<QQuickItem*> pending{view().window().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            if (item->isVisible() && item->property("text").toString() == text && item->opacity() > 0.5) return true;
            pending.append(item->childItems());
        }
        return false;
    }
};

// Every component once, in its usual sizes: the gallery the screenshots show.
constexpr const char* kGallery = R"(
import QtQuick
import Orvane.Ui
Rectangle {
    color: Theme.pageBackground
    Row {
        x: 20; y: 20
        spacing: 20
        Column {
            width: 330
            spacing: 16
            DesignCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 12
                    SectionHeader { width: parent.width; title: "最新记录"; actionLabel: "查看记录"; action: function() {} }
                    SectionHeader { width: parent.width; title: "工具箱"; actionLabel: "全部工具" }
                    SectionHeader { width: parent.width; title: "账号使用统计" }
                    Row {
                        spacing: 12
                        SoftLabel { text: "推荐" }
                        SoftLabel { text: "高情商回复" }
                        PlainLink { label: "换一换"; tapAction: function() {} }
                    }
                }
            }
            DesignCard {
                width: parent.width
                insets: 0
                EmptyRecordsPlaceholder { width: parent.width }
            }
            DesignCard {
                width: parent.width
                EmptyRecordsPlaceholder { width: parent.width; compact: true }
            }
        }
        Column {
            width: 330
            spacing: 16
            DesignCard {
                width: parent.width
                Row {
                    spacing: 14
                    RoundToolButton { icon: "search"; tooltip: "我的记录" }
                    RoundToolButton { icon: "tune"; tooltip: "筛选"; compact: true }
                    RoundToolButton { icon: "arrow_back_ios_new"; tooltip: "返回"; plain: true }
                    RoundToolButton { icon: "person"; tooltip: "登录"; compact: true; plain: true }
                }
            }
            DesignCard {
                width: parent.width
                Row {
                    spacing: 14
                    ProfileAvatar { size: 34; name: "" }
                    ProfileAvatar { size: 52; name: "abc"; tapAction: function() {} }
                    ProfileAvatar { size: 62; name: "欧阳娜娜" }
                    ProfileAvatar { size: 62; name: "Alexander Hamilton" }
                    ProfileAvatar { size: 34; name: "ßeta" }
                }
            }
            DesignCard {
                width: parent.width
                Row {
                    spacing: 24
                    BrandWaveMark { size: 31 }
                    BrandWaveMark { size: 42 }
                    Rectangle {
                        width: 74; height: 74; radius: 18; color: "white"; border.color: Theme.border
                        BrandWaveMark { anchors.centerIn: parent; size: 42 }
                    }
                    BrandWaveMark { size: 90 }
                }
            }
        }
    }
}
)";

// Makes no checks of its own beyond loading the scene; its result is the screenshots. Two columns
// of 330 with margin and gap of 20 need 700 points, which fits the width of 720.
TEST_F(SharedWidgetsTest, Gallery) {
    view({.windowSize = {720, 640}}).loadSource(kGallery);
    view().saveScreenshots("gallery");
}

// The two callbacks add 1 and 100, so a wrong total names its source. "inert" has a label without
// an action, "unlabelled" an action without a label.
constexpr const char* kHeaders = R"(
import QtQuick
import Orvane.Ui
Column {
    id: host
    objectName: "host"
    property int actions: 0
    width: 360
    spacing: 20
    SectionHeader { objectName: "active"; width: 360; title: "最新记录"; actionLabel: "查看记录"; action: function() { host.actions += 1 } }
    SectionHeader { objectName: "inert"; width: 360; title: "工具箱"; actionLabel: "全部工具" }
    SectionHeader { objectName: "unlabelled"; width: 360; title: "账号使用统计"; action: function() { host.actions += 100 } }
}
)";

TEST_F(SharedWidgetsTest, SectionHeaderActsOnlyWithBothLabelAndAction) {
    view().loadSource(kHeaders);
    // Looks only at direct children of the header. If none matches, it records a failure and
    // returns the row itself, so the reference stays valid and the test can go on.
    auto actionOf = [&](const char* header) -> QQuickItem& {
        QQuickItem& row = view().item(QString::fromLatin1(header));
        for (QQuickItem* child : row.childItems()) {
            if (child->objectName() == QLatin1String("sectionHeaderAction")) return *child;
        }
        ADD_FAILURE() << "no action in " << header;
        return row;
    };
    QQuickItem& inert = actionOf("inert");
    // A label without an action is still shown as text, but clicking it does nothing.
    EXPECT_TRUE(inert.isVisible());
    view().click(inert);
    EXPECT_EQ(hostCount("actions"), 0);
    EXPECT_FALSE(actionOf("unlabelled").isVisible());
    // The hidden action cannot be clicked as an item, so the click goes to the right end of the
    // 360-point row. Had the callback run, the counter would read 100.
    view().click(view().item(QStringLiteral("unlabelled")), QPointF(350, 10));
    EXPECT_EQ(hostCount("actions"), 0);
    view().click(actionOf("active"));
    // Exactly 1 also confirms that neither of the earlier clicks is counted late.
    EXPECT_EQ(hostCount("actions"), 1);
}

// The taps add 1 and 10, so the sum shows which buttons answered. "plain" has no tapAction at all.
constexpr const char* kToolButtons = R"(
import QtQuick
import Orvane.Ui
Item {
    id: host
    objectName: "host"
    property int taps: 0
    Row {
        x: 20; y: 20
        spacing: 20
        RoundToolButton { objectName: "regular"; icon: "search"; tooltip: "我的记录"; tapAction: function() { host.taps += 1 } }
        RoundToolButton { objectName: "compact"; icon: "tune"; tooltip: "筛选"; compact: true; tapAction: function() { host.taps += 10 } }
        RoundToolButton { objectName: "plain"; icon: "arrow_back_ios_new"; tooltip: "返回"; plain: true }
    }
}
)";

// Searches level by level, starting with the root itself, so the match nearest to the root wins.
// Returns null when nothing matches; callers must check or be sure the name exists.
QQuickItem* childNamed(QQuickItem& root, const char* name) {
    QList<QQuickItem*> pending{&root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == QLatin1String(name)) return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

TEST_F(SharedWidgetsTest, RoundToolButtonSizesTapsAndTooltip) {
    view({.windowSize = {390, 200}}).loadSource(kToolButtons);
    struct Expected {
        const char* button;
        qreal diameter;
        int iconSize;
    };
    // "plain" changes only the background, so it expects the same 39 and 20 as "regular"; only
    // "compact" shrinks.
    for (const Expected& e : {Expected{"regular", 39, 20}, Expected{"compact", 34, 19}, Expected{"plain", 39, 20}}) {
        QQuickItem& button = view().item(QString::fromLatin1(e.button));
        EXPECT_DOUBLE_EQ(button.width(), e.diameter) << e.button;
        EXPECT_DOUBLE_EQ(button.height(), e.diameter) << e.button;
        QQuickItem* icon = childNamed(button, "roundToolButtonIcon");
        // Ends the test before the null pointer would be used on the next line.
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("font").value<QFont>().pixelSize(), e.iconSize) << e.button;
    }
    QQuickItem* plainBackground = childNamed(view().item(QStringLiteral("plain")), "roundToolButtonBackground");
    ASSERT_NE(plainBackground, nullptr);
    // The background item of a plain button still exists but is fully transparent, and its border
    // has no width.
    EXPECT_EQ(plainBackground->property("color").value<QColor>().alpha(), 0);
    // `border` is a grouped property, an object of its own, so its width is read in a second step.
    EXPECT_EQ(plainBackground->property("border").value<QObject*>()->property("width").toReal(), 0);

    view().click(view().item(QStringLiteral("regular")));
    view().click(view().item(QStringLiteral("compact")));
    view().click(view().item(QStringLiteral("plain")));
    // 1 from "regular" and 10 from "compact"; the click on "plain" adds nothing and does no harm.
    EXPECT_EQ(hostCount("taps"), 11);

    // Checked before hovering, so that the positive check below cannot be met by a text that was
    // there all along.
    EXPECT_FALSE(showsText(QStringLiteral("筛选")));
    hover(view().item(QStringLiteral("compact")));
    EXPECT_TRUE(showsText(QStringLiteral("筛选")));
    view().saveScreenshots("tooltip");
}

// "picture" has a blank name and no tapAction, "button" relies on the default tooltip, and "named"
// brings its own.
constexpr const char* kAvatars = R"(
import QtQuick
import Orvane.Ui
Row {
    id: host
    objectName: "host"
    property int taps: 0
    spacing: 30
    ProfileAvatar { objectName: "picture"; size: 62; name: "  " }
    ProfileAvatar { objectName: "button"; size: 52; name: "abc"; tapAction: function() { host.taps += 1 } }
    ProfileAvatar { objectName: "named"; size: 34; name: "欧阳娜娜"; tooltip: "编辑资料"; tapAction: function() {} }
}
)";

TEST_F(SharedWidgetsTest, ProfileAvatarTooltipOnlyWhenTappable) {
    view().loadSource(kAvatars);
    QQuickItem& picture = view().item(QStringLiteral("picture"));
    EXPECT_EQ(childNamed(picture, "profileAvatarInitial")->property("text").toString(), QStringLiteral("本"));
    // A blank name hashes to 0 and so takes the first gradient; entry 0 of the list is its
    // starting colour.
    EXPECT_EQ(picture.property("gradientColours").toList().at(0).value<QColor>(),
              QColor::fromRgba(app::ui::kAvatarGradients[0][0]));
    QQuickItem* initial = childNamed(view().item(QStringLiteral("button")), "profileAvatarInitial");
    EXPECT_EQ(initial->property("text").toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(initial->property("font").value<QFont>().pixelSize(), 22);  // 0.42 × 52, rounded

    hover(picture);
    // This is the default tooltip text, which an avatar without a tap action must not show.
    EXPECT_FALSE(showsText(QStringLiteral("个人中心")));
    view().click(picture);
    EXPECT_EQ(hostCount("taps"), 0);

    hover(view().item(QStringLiteral("button")));
    EXPECT_TRUE(showsText(QStringLiteral("个人中心")));
    view().click(view().item(QStringLiteral("button")));
    EXPECT_EQ(hostCount("taps"), 1);

    hover(view().item(QStringLiteral("named")));
    EXPECT_TRUE(showsText(QStringLiteral("编辑资料")));
    // The avatar's own tooltip replaces the default one, and the tooltip from the previous hover
    // must be gone by now.
    EXPECT_FALSE(showsText(QStringLiteral("个人中心")));
}

// The plain white ground makes any unpainted pixel exactly white, which the checks outside the
// disc and the stroke depend on. The pixel positions in the test are built from the x and y given
// here.
constexpr const char* kPainted = R"(
import QtQuick
import Orvane.Ui
Rectangle {
    color: "white"
    ProfileAvatar { x: 20; y: 20; size: 62; name: "Alexander Hamilton" }
    BrandWaveMark { x: 120; y: 40; size: 31 }
}
)";

// Distance of two colours, channel by channel.
int colourDistance(QColor a, QColor b) {
    // The sum runs from 0 for equal colours to 765 for black against white; alpha is left out.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(SharedWidgetsTest, TheAvatarGradientRunsDiagonallyAndTheLongStrokeIsNotCutOff) {
    view({.windowSize = {240, 140}}).loadSource(kPainted);
    const QImage image = view().grab();
    // Index 2 is the gradient for "Alexander Hamilton", the name used in the scene.
    const QColor topLeft = QColor::fromRgba(app::ui::kAvatarGradients[2][0]);
    const QColor bottomRight = QColor::fromRgba(app::ui::kAvatarGradients[2][1]);
    // Inside the disc near its top-left and bottom-right ends, and a corner
    // of its square that lies outside the circle.
    const QColor nearStart = image.pixelColor(20 + 14, 20 + 14);
    // The disc's centre is at (31, 31) with radius 31. Offsets 14 and 48 both lie 17 from it on
    // each axis, a distance of about 24, so they are inside; offset 2 lies 29 away on each axis,
    // about 41, so it is outside.
    const QColor nearEnd = image.pixelColor(20 + 48, 20 + 48);
    // Compares distances instead of exact colours, because a point inside the disc already holds a
    // mix of both ends.
    EXPECT_LT(colourDistance(nearStart, topLeft), colourDistance(nearStart, bottomRight));
    EXPECT_LT(colourDistance(nearEnd, bottomRight), colourDistance(nearEnd, topLeft));
    EXPECT_EQ(image.pixelColor(20 + 2, 20 + 2), QColor(Qt::white));

    // The 34-point middle stroke of a 31-point mark reaches 1.5 points past
    // the square's top and bottom (more with its round caps).
    const int middleX = 120 + static_cast<int>(0.46 * 31);
    // The mark spans y 40 to 71 with its middle at 55.5, so the 34-point stroke runs from 38.5 to
    // 72.5, and with caps of 1.6 from 36.9 to 74.1. Rows 39 and 71 are therefore painted though
    // they lie outside the square, while row 34 stays white. The column is 134, as 0.46 × 31 =
    // 14.26 is cut to 14.
    EXPECT_NE(image.pixelColor(middleX, 40 - 1), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(middleX, 40 + 31), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(middleX, 40 - 6), QColor(Qt::white));
}

// Both share the width of 300, so a difference in height comes from `compact` alone.
constexpr const char* kPlaceholders = R"(
import QtQuick
import Orvane.Ui
Column {
    spacing: 10
    EmptyRecordsPlaceholder { objectName: "full"; width: 300 }
    EmptyRecordsPlaceholder { objectName: "compact"; width: 300; compact: true }
}
)";

TEST_F(SharedWidgetsTest, TheCompactPlaceholderIsSmallerWithoutTheSecondLine) {
    view({.windowSize = {390, 500}}).loadSource(kPlaceholders);
    QQuickItem& full = view().item(QStringLiteral("full"));
    QQuickItem& compact = view().item(QStringLiteral("compact"));
    EXPECT_TRUE(childNamed(full, "emptyRecordsHint")->isVisible());
    EXPECT_EQ(childNamed(full, "emptyRecordsHint")->property("text").toString(), QStringLiteral("开始输入后会显示在这里"));
    // The second line still exists in the compact form and is only hidden, so the lookup finds an
    // item.
    EXPECT_FALSE(childNamed(compact, "emptyRecordsHint")->isVisible());
    EXPECT_EQ(childNamed(compact, "emptyRecordsTitle")->property("text").toString(), QStringLiteral("暂无输入记录"));
    // Both sizes keep the proportion 4:3, so the picture is scaled and not squeezed.
    EXPECT_EQ(childNamed(full, "emptyRecordsPicture")->size(), QSizeF(88, 66));
    EXPECT_EQ(childNamed(compact, "emptyRecordsPicture")->size(), QSizeF(72, 54));
    // The smaller picture saves only 66 - 54 = 12 points, so a gap of over 40 also needs the
    // hidden line to give up its space.
    EXPECT_LT(compact.implicitHeight(), full.implicitHeight() - 40);
    view().saveScreenshots("placeholders");
}

// The card gets a width but no height, which leaves it to fit itself to its child.
constexpr const char* kCard = R"(
import QtQuick
import Orvane.Ui
Item {
    DesignCard {
        objectName: "card"
        x: 10; y: 10
        width: 200
        insets: 20
        Rectangle { objectName: "child"; width: parent.width; height: 30; color: "red" }
    }
}
)";

TEST_F(SharedWidgetsTest, DesignCardKeepsItsChildInsetsFromTheEdges) {
    view().loadSource(kCard);
    QQuickItem& card = view().item(QStringLiteral("card"));
    QQuickItem& child = view().item(QStringLiteral("child"));
    // The child's 30 plus an inset above and below: 70.
    EXPECT_DOUBLE_EQ(card.height(), 30 + 2 * 20);
    EXPECT_EQ(child.mapToItem(&card, QPointF(0, 0)), QPointF(20, 20));
    // Inside the card `parent.width` is the space between the insets, 160, and not the card's own
    // 200; a child that fills its parent therefore stays within the padding.
    EXPECT_DOUBLE_EQ(child.width(), 200 - 2 * 20);
    EXPECT_DOUBLE_EQ(childNamed(card, "designCardSurface")->property("radius").toReal(), 13);
}

}  // namespace
}  // namespace orvane::testing
