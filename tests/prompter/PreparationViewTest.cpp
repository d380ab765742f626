/*
 * Drives the preparation screen as a user would, with clicks, keys, the wheel and window changes,
 * then compares the widgets, the script and the presented sessions. The fixture builds the screen
 * around a shared ScriptItem; edits in the view write to that script, and changes made on the
 * script show in the open view. Most launches end in a recording callback, while one test pushes
 * the page into a ContentView to see a session open and close. Event processing after an action
 * matters, because layout and visibility may settle later than the call that caused them.
 */
#include "prompter/PreparationView.h"
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"

#include "model/LibraryFixture.h"
#include "model/ScriptItem.h"
#include "platform/settings/Preferences.h"
#include "shell/ContentView.h"
#include "shell/ShellPages.h"
#include "support/DesktopPalettes.h"
#include "support/FakeDevicePermissions.h"
#include "support/WheelNotches.h"
#include "ui/NavigationStack.h"
#include "ui/ParagraphView.h"
#include "ui/PermissionRecoveryCard.h"
#include "ui/SegmentedPicker.h"
#include "ui/SteppedSlider.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"

#include <QAbstractButton>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lunavek;
using platform::DeviceAuthorization;

namespace {

const QString kEnglishBody = QStringLiteral("Good evening, everyone. Thank you for coming tonight.");
const QString kChineseBody = QStringLiteral("大家好，欢迎收看今天的节目。");

// Holds what the screen borrows during a test. The view gets the address of the fake permissions
// and a callback that captures this fixture, so a view has to be destroyed before the fixture is;
// the tests keep it in a local unique_ptr for that reason.
class PreparationViewTest : public test::LibraryTest {
public:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last. The language is fixed to Simplified
        // Chinese because many expectations compare literal interface texts.
        test::LibraryTest::SetUp();
        platform::Preferences::shared().setAppLanguage(QStringLiteral("zh-Hans"));
    }
    void TearDown() override
    {
        // Preferences::shared() is one object for the whole process, so a language left behind
        // would carry over into tests that run later.
        platform::Preferences::shared().remove(platform::Preferences::appLanguageKey);
        test::LibraryTest::TearDown();
    }

    // The screen on its own window, shown and active.
    std::unique_ptr<PreparationView> show(const std::shared_ptr<ScriptItem>& script, QSize size = { 1000, 760 })
    {
        // The launch callback appends to the list instead of opening anything, which lets a test
        // count launches and check which script was handed over.
        PreparationView::Services services;
        services.context = &context();
        services.permissions = &permissions;
        services.presentPrompterSession
            = [this](const std::shared_ptr<ScriptItem>& shown) { presented.push_back(shown); };
        auto view = std::make_unique<PreparationView>(script, std::move(services));
        view->resize(size);
        view->show();
        view->activateWindow();
        // Shortcuts and focus need an active window, so the helper waits here. It uses EXPECT
        // because googletest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }

    // Changed by tests while a view is open, to play a permission granted elsewhere.
    test::FakeDevicePermissions permissions;
    // Launched scripts in order. Holding shared pointers allows a check that the very same object
    // arrived, not an equal one.
    std::vector<std::shared_ptr<ScriptItem>> presented;
};

// Brings widgets with different parents into one coordinate system so their positions can be
// compared. The second argument must be an ancestor of the first, as mapTo requires.
QPoint topLeftIn(const QWidget* widget, const QWidget* ancestor)
{
    return widget->mapTo(ancestor, QPoint(0, 0));
}

// Clicks the centre of the widget, then runs pending events so that queued updates are done before
// the test reads any state.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
}

// Sends Ctrl+Return to the given widget. The target matters: the tests send it to the page, to a
// running session and to the window to see who answers.
void pressLaunchKeys(QWidget* target)
{
    QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(PreparationViewTest, SideBySideFrom800AndStackedBelow)
{
    // 800 is the narrowest width that still gives two columns; the resize to 799 below checks the
    // other side of that limit.
    auto view = show(ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock), { 800, 700 });
    EXPECT_TRUE(view->isSideBySide());
    EXPECT_EQ(view->settingsColumn()->width(), PreparationView::settingsColumnWidth);
    const QPoint preview = topLeftIn(view->previewCard(), view.get());
    const QPoint settings = topLeftIn(view->settingsColumn(), view.get());
    EXPECT_EQ(preview.y(), settings.y());
    EXPECT_EQ(preview.x(), 24);
    // The outer padding and the gap between the columns are both 24, so the preview card takes
    // what remains after the fixed settings column.
    EXPECT_EQ(settings.x() - (preview.x() + view->previewCard()->width()), 24);

    view->resize(799, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isSideBySide());
    const QPoint stackedPreview = topLeftIn(view->previewCard(), view.get());
    const QPoint stackedSettings = topLeftIn(view->settingsColumn(), view.get());
    EXPECT_EQ(stackedPreview.x(), stackedSettings.x());
    // Stacked, the cards share a left edge and a width, and the vertical gap is 20 rather than the
    // 24 used between columns.
    EXPECT_EQ(stackedSettings.y() - (stackedPreview.y() + view->previewCard()->height()), 20);
    EXPECT_EQ(view->settingsColumn()->width(), view->previewCard()->width());

    // A wide window holds the content to 1120, centred.
    view->resize(1600, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->isSideBySide());
    const int left = topLeftIn(view->previewCard(), view.get()).x();
    const int right = topLeftIn(view->settingsColumn(), view.get()).x() + view->settingsColumn()->width();
    // The limit of 1120 includes 24 of padding on both sides, so the cards themselves span 1120 -
    // 48 = 1072.
    EXPECT_EQ(right - left, PreparationView::readableWidth - 48);
    // The right margin is measured from the viewport, since a scroll bar would take width from it.
    // With a viewport of 1600 both margins are (1600 - 1072) / 2 = 264; the tolerance of 1 covers
    // an odd remainder.
    EXPECT_NEAR(left, view->scrollArea()->viewport()->width() - right, 1);
}

// Around and between the cards the screen shows the page background, as
// home and the editor do, not the window's grey.
TEST_F(PreparationViewTest, ThePageBackgroundShowsAroundTheCardsInLightAndDark)
{
    // The palette belongs to the whole application, so it is saved here and put back at the end of
    // each round.
    const QPalette desktop = QApplication::palette();
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            QApplication::setPalette(test::darkDesktopPalette());
        auto view = show(ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock));
        const QImage grab = view->grab().toImage();
        // Looked up after the palette is set, so that the expected colour belongs to the same
        // appearance as the grabbed image.
        const QColor expected = VelmoraPalette::background().resolved();
        // The padding above the preview card and the gap between the columns.
        const QWidget* preview = view->previewCard();
        // Half of the 24 wide gap is 12, which puts the point midway between the columns; 40 down
        // keeps it beside the cards instead of above them.
        const QPoint gap = topLeftIn(preview, view.get()) + QPoint(preview->width() + 12, 40);
        for (const QPoint at : { QPoint(12, 12), gap })
            EXPECT_EQ(grab.pixelColor(at).name().toStdString(), expected.name().toStdString())
                << "at " << at.x() << "," << at.y();
        // The view goes before the palette is restored, so it never sees the change back and the
        // next round starts with a new one.
        view.reset();
        QApplication::setPalette(desktop);
    }
}

TEST_F(PreparationViewTest, VoiceFollowingSwapsTheSpeedSliderForTheLanguageBlock)
{
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
    auto view = show(script);
    // isVisible() is true just when the ancestors are shown as well, so these checks depend on
    // show() having put the window up.
    EXPECT_TRUE(view->speedBlock()->isVisible());
    EXPECT_FALSE(view->languageBlock()->isVisible());

    click(view->voiceFollowingSwitch());
    EXPECT_TRUE(script->voiceFollowing());
    EXPECT_FALSE(view->speedBlock()->isVisible());
    EXPECT_TRUE(view->languageBlock()->isVisible());

    click(view->voiceFollowingSwitch());
    EXPECT_FALSE(script->voiceFollowing());
    EXPECT_TRUE(view->speedBlock()->isVisible());
    EXPECT_FALSE(view->languageBlock()->isVisible());
}

TEST_F(PreparationViewTest, LanguageHintWarningAndPicking)
{
    auto script = ScriptItem::make(QStringLiteral("Talk"), kEnglishBody, clock);
    script->setVoiceFollowing(true);
    script->setRecognitionLanguage(QStringLiteral("ZH-tw"));
    auto view = show(script);
    // The stored tag differs from the picker's in case and region, yet it selects the zh-CN
    // segment. The body is English, so the warning takes the place of the hint.
    EXPECT_EQ(view->languagePicker()->value().toString(), "zh-CN");
    EXPECT_TRUE(view->languageWarning()->isVisible());
    EXPECT_FALSE(view->languageHintLabel()->isVisible());
    // The warning is a composite widget, so its child labels are searched for the sentence; one
    // match is enough.
    bool namesEnglish = false;
    for (const QLabel* label : view->languageWarning()->findChildren<QLabel*>())
        namesEnglish
            = namesEnglish || label->text() == "文稿内容看起来是English，与所选识别语言不一致，跟读可能无法定位。";
    EXPECT_TRUE(namesEnglish);
    // Showing a normalised choice must not rewrite the stored tag. The script changes when a
    // segment is picked, as the next click does.
    EXPECT_EQ(script->recognitionLanguage(), "ZH-tw");

    click(view->languagePicker()->segment(0));
    EXPECT_EQ(script->recognitionLanguage(), "auto");
    EXPECT_FALSE(view->languageWarning()->isVisible());
    EXPECT_EQ(view->languageHintLabel()->text(), "语音跟读将根据文稿内容识别为：English");

    // An emptied script is Chinese, and never a mismatch.
    click(view->languagePicker()->segment(2));
    // Segment 2 is English, a fixed choice, so the hint names that language whatever the body
    // holds. Back on segment 0, the automatic choice, the hint names the language found in the
    // text. The body is changed on the script directly, and the open view has to follow.
    script->setBody(QString());
    EXPECT_FALSE(view->languageWarning()->isVisible());
    EXPECT_EQ(view->languageHintLabel()->text(), "语音跟读按English识别");
    click(view->languagePicker()->segment(0));
    EXPECT_EQ(view->languageHintLabel()->text(), "语音跟读将根据文稿内容识别为：中文普通话");
}

TEST_F(PreparationViewTest, TheStoredSpeedShowsUnchangedUntilTheSliderMoves)
{
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
    // 44 lies off the slider's grid of 15 plus steps of 5, which has 40 and 45 around it. A slider
    // that snapped on opening would change the script without any input from the user.
    ASSERT_EQ(script->scrollSpeed(), 44);
    auto view = show(script);
    EXPECT_EQ(view->speedValueLabel()->text(), "44 pt/s");
    EXPECT_EQ(script->scrollSpeed(), 44);

    QSlider* slider = view->speedSlider()->slider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    const double moved = script->scrollSpeed();
    EXPECT_NE(moved, 44);
    // The first key press brings the speed onto the grid. Either 45 or 50 would pass: (45 - 15)
    // mod 5 is 0, while 44 would leave 4.
    EXPECT_EQ(std::fmod(moved - 15, 5), 0);
    EXPECT_EQ(view->speedValueLabel()->text(), QStringLiteral("%1 pt/s").arg(qint64(moved)));

    QSlider* size = view->fontSizeSlider()->slider();
    size->setFocus();
    QTest::keyClick(size, Qt::Key_Right);
    // One step has to reach the script, both labels and the preview font. The font is checked in
    // pixels, the unit the preview sets it in, so the number does not depend on screen resolution.
    EXPECT_EQ(script->fontSize(), 34);
    EXPECT_EQ(view->fontSizeValueLabel()->text(), "34 pt");
    EXPECT_EQ(view->previewSizeLabel()->text(), "34 pt");
    EXPECT_EQ(view->previewText()->font().pixelSize(), 34);
}

// The preview card shows eight lines; when the eighth ends a paragraph, the
// ellipsis follows it and the next paragraph stays off the line.
TEST_F(PreparationViewTest, ThePreviewsCutLastLineBelongsToOneParagraph)
{
    // Latin and Chinese text break lines by different rules, so the cut is tried with both. The
    // sentences are short enough to take one line each, and twelve of them leave four beyond the
    // eighth line.
    for (const QString& sentence :
        { QStringLiteral("Point %1, then we follow."), QStringLiteral("第%1点，我们的办法。") }) {
        QStringList paragraphs;
        for (int i = 1; i <= 12; ++i)
            paragraphs << sentence.arg(i);
        auto script = ScriptItem::make(QStringLiteral("Points"), paragraphs.join('\n'), clock);
        auto view = show(script);
        ParagraphView* preview = view->previewText();
        ASSERT_EQ(preview->lineCount(), 8);
        // The expected text ends with the eighth paragraph directly followed by the ellipsis
        // character, for example "Point 8, then we follow.…", with no line break and nothing of
        // paragraph 9.
        EXPECT_EQ(preview->shownText(), paragraphs.mid(0, 8).join('\n') + QChar(0x2026));
    }
}

TEST_F(PreparationViewTest, ModePickerWritesTheScriptAndRelabelsTheLaunchBar)
{
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
    auto view = show(script);
    EXPECT_EQ(view->modeLabel()->text(), "只提词");
    EXPECT_EQ(view->launchButton()->text(), "开始提词");
    // Segment 1 is the mode that records video. The click writes the flag to the script, and the
    // launch bar takes its two texts from the new mode.
    click(view->modePicker()->segment(1));
    EXPECT_TRUE(script->recordVideo());
    EXPECT_EQ(view->modeLabel()->text(), "边录边读");
    EXPECT_EQ(view->launchButton()->text(), "进入录制");
}

TEST_F(PreparationViewTest, PermissionCardGoesAfterReactivationOnceAllowed)
{
    // Denied before the view exists, yet the card stays hidden at first, because the prompt-only
    // mode does not ask for the camera. Switching to recording brings it up.
    permissions.camera = DeviceAuthorization::denied;
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
    auto view = show(script);
    EXPECT_FALSE(view->permissionCard()->isVisible());
    click(view->modePicker()->segment(1));
    EXPECT_TRUE(view->permissionCard()->isVisible());
    // The launch stays available: the session reports the failure itself.
    EXPECT_TRUE(view->launchButton()->isEnabled());

    // Allowed in the system settings while another window was in front.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    permissions.camera = DeviceAuthorization::authorized;
    // The new permission alone does not refresh the card: it is still there until the window
    // becomes active. isVisibleTo() leaves out the state of the window itself, which is in the
    // background here.
    EXPECT_TRUE(view->permissionCard()->isVisibleTo(view.get()));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    EXPECT_FALSE(view->permissionCard()->isVisibleTo(view.get()));
}

TEST_F(PreparationViewTest, LaunchFailedSaveAndBlankScript)
{
    auto script = ScriptItem::make(QString(), kChineseBody, clock);
    auto view = show(script);
    // Fails a single save, so the launch by keys later in this test goes through. Launching saves
    // first and presents afterwards, which is why nothing is presented after this click.
    container->failNextSave({ platform::ErrorKind::database, QStringLiteral("database or disk is full") });
    click(view->launchButton());
    EXPECT_TRUE(presented.empty());
    QMessageBox* alert = view->operationError()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(),
        wordedLibraryError({ platform::ErrorKind::database, "database or disk is full" }).message);
    // Closing the alert has to clear the error in the view and in the model.
    alert->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->operationError()->isShown());
    EXPECT_FALSE(view->model()->operationError());
    // The alert took the activation, and the launch keys need the view's window to be active
    // again.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

    pressLaunchKeys(view.get());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0], script);
    EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::persisted);
    // Ctrl+Enter on the keypad launches as Ctrl+Return does.
    QTest::keyClick(view.get(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCoreApplication::processEvents();
    // The callback merely records, so no session is in the way and a second launch of the already
    // saved script counts as well.
    EXPECT_EQ(presented.size(), 2u);

    // White space only: neither the button nor the keys start anything.
    script->setBody(QStringLiteral("  \n "));
    EXPECT_FALSE(view->launchButton()->isEnabled());
    EXPECT_EQ(view->previewText()->text(), "添加文稿后开始提词");
    // The keys are tried apart from the button, since a disabled button does not by itself prove
    // that the shortcut is off.
    pressLaunchKeys(view.get());
    EXPECT_EQ(presented.size(), 2u);
}

TEST_F(PreparationViewTest, TheLaunchKeysOpenNoSecondSessionFromInsideOne)
{
    ContentView window(QUuid::createUuid().toString(QUuid::WithoutBraces), *container);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto script = ScriptItem::make(QString(), kChineseBody, clock);
    // This page is wired to the window, so launching opens a session overlay there instead of
    // adding to the fixture's list.
    QWidget* page = makePreparationPage(script, window);
    window.navigationStack()->push(page);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.navigationStack()->currentPage(), page);
    // Pushing the page leaves the window's title alone; the page carries its own.
    EXPECT_EQ(window.windowTitle(), "Lunavek");
    EXPECT_EQ(page->windowTitle(), "开始之前");

    pressLaunchKeys(page);
    ASSERT_TRUE(window.isSessionActive());
    EXPECT_EQ(window.activeSessionScript(), script);
    EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::persisted);
    // A QPointer turns null when its widget is destroyed. With a raw pointer, a new overlay
    // allocated at the old address would look like the old one in the last check.
    QPointer<QWidget> session = window.sessionOverlay();
    ASSERT_TRUE(session);

    // With a session open, the keys go to the overlay and then to the window. The overlay must
    // stay the same object after both.
    pressLaunchKeys(session);
    pressLaunchKeys(&window);
    EXPECT_EQ(window.sessionOverlay(), session.data());

    // When the session ends the screen is there again and starts another.
    window.dismissPrompterSession();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.navigationStack()->currentPage(), page);
    pressLaunchKeys(page);
    EXPECT_TRUE(window.isSessionActive());
    EXPECT_NE(window.sessionOverlay(), session.data());
}

TEST_F(PreparationViewTest, TheWheelScrollsThePagePastTheSlidersAndOnlyAFocusedSliderTakesIt)
{
    // The long body, the size of 64 and the low window make the page taller than its viewport, so
    // there is something to scroll.
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody.repeated(12), clock);
    script->setFontSize(64);
    auto view = show(script, { 1000, 600 });
    ASSERT_EQ(script->scrollSpeed(), 44);

    const test::WheelWalk walk
        = test::readPageWithWheel(view->scrollArea(), view->speedSlider(), view->fontSizeSlider());
    // Without a scroll range the walk would prove nothing, so this comes before the checks on the
    // slider values.
    EXPECT_GT(walk.maximum, 0) << "the page scrolls";
    EXPECT_TRUE(walk.scrolledAllTheWay())
        << ::testing::PrintToString(walk.down) << " " << ::testing::PrintToString(walk.up);
    EXPECT_EQ(script->scrollSpeed(), 44);
    EXPECT_EQ(script->fontSize(), 64);

    // Tabbed to, the speed slider takes the wheel and the page stays.
    QSlider* speed = view->speedSlider()->slider();
    // Scrolling the slider into view moves the bar, so the offset is read after this call. It is
    // read before the focus is set, which means a jump caused by focusing would show up too.
    view->scrollArea()->ensureWidgetVisible(speed);
    const int offset = view->scrollArea()->verticalScrollBar()->value();
    speed->setFocus(Qt::TabFocusReason);
    test::turnWheel(speed, speed->rect().center(), -1);
    EXPECT_LT(script->scrollSpeed(), 44);
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), offset);
}

// Values far out of range in a script (a huge or infinite font size or
// speed, or none at all) show within the sliders' ranges, or as the default
// when they are not finite, never as an integer that overflowed.
TEST_F(PreparationViewTest, OutOfRangeValuesOfTheScriptShowWithinTheSliders)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double fontSize;
        double speed;
        const char* shownSize;
        const char* shownSpeed;
    };
    // Finite values clamp to the nearer end, 20 to 64 for the size and 15 to 120 for the speed.
    // Infinite values and NaN give the defaults 32 and 44 instead, so minus infinity shows 44 and
    // not 15.
    const Case cases[] = {
        { 1e308, 1e308, "64 pt", "120 pt/s" },
        { -1e308, -1e300, "20 pt", "15 pt/s" },
        { inf, -inf, "32 pt", "44 pt/s" },
        { std::nan(""), std::nan(""), "32 pt", "44 pt/s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownSize);
        auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
        script->setFontSize(c.fontSize);
        script->setScrollSpeed(c.speed);
        auto view = show(script);
        // The same value is followed through the model, the labels, the preview font and the
        // slider, as a conversion to an integer could go wrong at any of these places.
        EXPECT_EQ(view->model()->fontSizeText(), c.shownSize);
        EXPECT_EQ(view->model()->speedText(), c.shownSpeed);
        EXPECT_EQ(view->fontSizeValueLabel()->text(), c.shownSize);
        EXPECT_EQ(view->previewSizeLabel()->text(), c.shownSize);
        EXPECT_EQ(view->speedValueLabel()->text(), c.shownSpeed);
        EXPECT_EQ(QString::number(view->previewText()->font().pixelSize()) + " pt", c.shownSize);
        EXPECT_EQ(view->fontSizeSlider()->value(), view->model()->fontSize());
    }
}
