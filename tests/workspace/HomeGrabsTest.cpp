// Grabs the home dashboard in a main window to PNG files, empty and with a
// few scripts and a video, in both interface languages, light and dark, at
// the default and the minimum window size, for a person to look at
// (build/grabs/home/).
#include "app/VelmoraCommands.h"
#include "platform/i18n/Localization.h"
#include "recordings/CompactRecordingCard.h"
#include "recordings/VideoThumbnailView.h"
#include "shell/ContentView.h"
#include "ui/NavigationStack.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"
#include "workspace/HomeDashboardController.h"
#include "workspace/HomeView.h"

#include "support/MovieFixtures.h"
#include "support/ScreenGrabs.h"
#include "workspace/HomeFixture.h"

#include <QTest>
#include <QVariantAnimation>

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

using namespace lunavek;

namespace {

void saveGrab(QWidget& widget, const QString& name)
{
    test::saveScreenGrab(widget, QStringLiteral("home"), name);
}

// Runs once for each pair of language code and dark flag. The pair picks the interface language,
// the language of most sample texts, the appearance and the name of the PNG files.
class HomeGrabs : public test::HomeTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    void SetUp() override
    {
        // The language goes in before any window is built, so the labels are made in it from the
        // start and no switch of language is needed.
        platform::Preferences::shared().setAppLanguage(std::get<0>(GetParam()));
        test::HomeTest::SetUp();
        // The samples are dated from here on. Their script offsets add up to 1930 minutes, a
        // little over 32 hours, so even one after another they end before the present, with 110
        // minutes to spare.
        clock.set(QDateTime::currentDateTimeUtc().addSecs(-34 * 3600));
    }
    // The preferences are shared by the whole process, so a language left behind would reach the
    // tests that run later.
    void TearDown() override { platform::Preferences::shared().remove("appLanguage"); }
    bool dark() const { return std::get<1>(GetParam()); }
    bool chinese() const { return QString::fromLatin1(std::get<0>(GetParam())).startsWith("zh"); }
    QString suffix() const
    {
        // For example "zh-Hans-dark" or "en-light". It ends the names of the grabs, so the four
        // runs don't overwrite each other's files.
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(std::get<0>(GetParam())), dark() ? "dark" : "light");
    }

    std::shared_ptr<RecordingItem> addSamples()
    {
        std::shared_ptr<ScriptItem> launch;
        // Both branches hold the same kinds of script: one in the other language, one without a
        // title, one without a body, and a long one with a line break that the video belongs to.
        if (chinese()) {
            addScript("毕业典礼致辞", "亲爱的同学们：\n今天是你们的毕业典礼。", 0);
            addScript("Quarterly update", "Good morning, everyone. Thank you for joining the quarterly update.", 90);
            addScript("", "没有标题的草稿，只有一段正文。", 240);
            addScript("播客片头", "", 300);
            launch = addScript("产品发布会开场",
                "各位来宾，晚上好。欢迎来到今年的产品发布会，今天我们将一起见证三款新产品的亮相。"
                "它们来自我们团队两年来的努力，也来自你们每一条认真的反馈。\n第一款……",
                600);
        } else {
            addScript("Graduation speech", "Dear graduates,\ntoday is your day.", 0);
            addScript("季度汇报", "各位早上好，感谢参加本季度的汇报。", 90);
            addScript("", "A draft without a title, only a paragraph of text.", 240);
            addScript("Podcast intro", "", 300);
            launch = addScript("Product launch opening",
                "Good evening, everyone, and welcome to this year's product launch. Tonight we will "
                "unveil three new products that come from two years of work by our team, and from "
                "every thoughtful piece of feedback you sent us.\nThe first one…",
                600);
        }
        // Neither title nor body: a blank script, which the dashboard leaves out of its count and
        // cards.
        addScript("", "", 700);
        // The false keeps the fixture from supplying a movie, as a real one is written to the
        // take's path right below.
        auto take = addTake(*launch, launch->title(), false);
        // A real movie, one second long in two colours, gives the thumbnail a frame to decode.
        // This has to be EXPECT_TRUE: the ASSERT macros return without a value, which a function
        // returning the take can't do.
        EXPECT_TRUE(test::makeMovie(take->filePath(),
            test::MovieRecipe()
                .withColor(QColor(21, 95, 86))
                .withLowerColor(QColor(87, 193, 169))
                .withSize({ 640, 360 })
                .withSeconds(1)));
        return take;
    }

    // Set up while the fixture is constructed, so before SetUp and before any widget. GoogleTest
    // has the parameter ready by then, which is why dark() can be called here.
    test::GrabAppearance m_appearance { dark() };
};

HomeView* homeOf(ContentView& window)
{
    // The cast gives null when the root of the navigation stack is no HomeView, so callers assert
    // on it before they go on.
    return qobject_cast<HomeView*>(window.navigationStack()->root());
}

// A failed ASSERT in here ends only this function; the calling test carries on with its next line.
void grabAtBothSizes(ContentView& window, const QString& name)
{
    for (const QSize size : { QSize(ContentView::defaultWidth, ContentView::defaultHeight),
             QSize(ContentView::minimumWidth, ContentView::minimumHeight) }) {
        window.resize(size);
        // The new size reaches the layout through events, so they are handled before anything is
        // measured or grabbed.
        QCoreApplication::processEvents();
        const QString grab = QStringLiteral("%1-%2x%3").arg(name).arg(size.width()).arg(size.height());
        HomeView* home = homeOf(window);
        ASSERT_NE(home, nullptr);
        test::expectNoClippedLabels(*home, grab);
        // Nothing sticks out sideways: the column never needs a horizontal scroll.
        EXPECT_LE(home->scrollArea()->widget()->minimumSizeHint().width(), home->scrollArea()->viewport()->width())
            << grab.toStdString();
        // The screen's own background, light or dark, all around the column.
        const QImage shown = home->grab().toImage();
        // A pixel two in from the corner lies outside the column, so it shows the bare background.
        EXPECT_EQ(shown.pixelColor(2, 2), VelmoraPalette::background().resolved()) << grab.toStdString();
        saveGrab(window, grab);
    }
}

} // namespace

TEST_P(HomeGrabs, EmptyAndWithScriptsAndAVideo)
{
    {
        // This window lives in a block of its own and is gone before the samples are added, so the
        // empty state is grabbed from a library without scripts.
        ContentView window(QStringLiteral("grab-empty"), *container);
        new VelmoraCommands(&window, {}, {});
        window.setSelectedTab(RootTab::home);
        window.show();
        ASSERT_NE(homeOf(window), nullptr);
        EXPECT_TRUE(homeOf(window)->isShowingWelcomeCard());
        grabAtBothSizes(window, "home-empty-" + suffix());
    }

    auto take = addSamples();
    ContentView window(QStringLiteral("grab"), *container);
    new VelmoraCommands(&window, {}, {});
    window.setSelectedTab(RootTab::home);
    window.show();
    HomeView* home = homeOf(window);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->shortcutKeyTexts(), (QStringList { "Ctrl+N", "Ctrl+S", "Space" }));
    // An assertion, not an expectation, because the newest video's card is dereferenced further
    // down.
    ASSERT_TRUE(home->isShowingNewestVideo());
    grabAtBothSizes(window, "home-" + suffix());

    // The whole column at once, down to the newest video with its first frame.
    window.resize(ContentView::defaultWidth, 1240);
    QCoreApplication::processEvents();
    // The first frame arrives some time after the card is shown. The wait keeps handling events
    // for up to 15 seconds, and the grab follows only once the thumbnail is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home->newestVideoCard()->thumbnail()->thumbnail().isNull(); }, 15000));
    saveGrab(window, "home-whole-" + suffix());

    // The video moved away from its sheet, with the undo offered.
    window.resize(ContentView::defaultWidth, ContentView::defaultHeight);
    // The deletion is marked and saved by hand here, so the controller has to be told separately
    // to offer the undo.
    take->setDeletedAt(clock.now());
    ASSERT_TRUE(context().save().has_value());
    home->controller().showRecordingUndo(take);
    QCoreApplication::processEvents();
    // A running transition is put at its end, so the grab shows the banner in its final place and
    // not halfway.
    if (auto* transition = home->undoBanner()->transition(); transition->state() == QAbstractAnimation::Running)
        transition->setCurrentTime(transition->duration());
    EXPECT_TRUE(home->undoBanner()->isShown());
    saveGrab(window, "home-undo-" + suffix());
}

// Two languages times two appearances make four runs.
INSTANTIATE_TEST_SUITE_P(LanguagesAndAppearances, HomeGrabs,
    ::testing::Combine(::testing::Values("zh-Hans", "en"), ::testing::Bool()), [](const auto& info) {
        std::string name = std::get<0>(info.param);
        // GoogleTest allows only letters, digits and underscores in these names, so "zh-Hans" with
        // dark becomes "zhHans_dark".
        std::erase(name, '-');
        return name + (std::get<1>(info.param) ? "_dark" : "_light");
    });
