// Grabs the preparation screen to PNG files, for a person to look at
// (build/grabs/preparation/): inside the main window at its default and its
// minimum size (side by side and stacked), in both modes, in both interface
// languages, in the desktop's palette and in a dark one.
#include "model/LibraryFixture.h"
#include "model/ScriptItem.h"
#include "platform/desktop/LunavekPermission.h"
#include "platform/settings/Preferences.h"
#include "prompter/PreparationView.h"
#include "shell/ContentView.h"
#include "shell/ShellPages.h"
#include "support/DesktopPalettes.h"
#include "support/FakeDevicePermissions.h"
#include "support/ParamNames.h"
#include "support/ScreenGrabs.h"
#include "ui/NavigationStack.h"
#include "ui/VelmoraSymbols.h"

#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// Keeps the grabs of this suite together in one folder.
void saveGrab(QWidget& widget, const QString& name)
{
    test::saveScreenGrab(widget, QStringLiteral("preparation"), name);
}

// Runs the suite once per interface language, given as the test parameter, on a library store and
// with fake device permissions.
class PreparationGrabs : public test::LibraryTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        installIconThemeFallback();
        // Chosen before the library is set up and before any widget exists, so that everything
        // made later is built in this language.
        platform::Preferences::shared().setAppLanguage(GetParam());
        test::LibraryTest::SetUp();
        setDevicePermissions(&permissions);
    }
    void TearDown() override
    {
        // The fake is a member of this fixture, so the pointer given out in SetUp has to be
        // withdrawn before the fixture goes.
        setDevicePermissions(nullptr);
        platform::Preferences::shared().remove(platform::Preferences::appLanguageKey);
        test::LibraryTest::TearDown();
    }
    bool english() const { return QString::fromLatin1(GetParam()) == QLatin1String("en"); }

    // Grabs the screen of script in a window of size, then its whole
    // scrolled content.
    void grab(const std::shared_ptr<ScriptItem>& script, QSize size, const QString& name)
    {
        // Each grab gets a window of its own under a new id, and the window is gone when the
        // method returns.
        ContentView window(QUuid::createUuid().toString(QUuid::WithoutBraces), *container);
        window.resize(size);
        window.show();
        // A failure here leaves only this method: the test counts as failed, but grabAll goes on
        // with the next grab.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The cast isn't checked at run time, so it holds only as long as makePreparationPage
        // builds a PreparationView.
        auto* page = static_cast<PreparationView*>(makePreparationPage(script, window));
        window.navigationStack()->push(page);
        // Lets the pushed page be laid out before it is grabbed and measured.
        QCoreApplication::processEvents();
        const QString suffix = QLatin1Char('-') + QString::fromLatin1(GetParam());
        saveGrab(window, name + suffix);
        QWidget* content = page->scrollArea()->widget();
        // A second grab is made only when the content is taller than its viewport; otherwise the
        // first one shows its full height. For example, prompt-wide-desktop-en may be joined by
        // prompt-wide-desktop-content-en.
        if (content->height() > page->scrollArea()->viewport()->height())
            saveGrab(*content, name + QStringLiteral("-content") + suffix);
    }

    // Makes a new script on every call, so changes made for one grab can't show up in another.
    std::shared_ptr<ScriptItem> promptOnly()
    {
        const QString body = english()
            ? QStringLiteral("Good evening, everyone, and welcome to the spring product launch. Tonight we will "
                             "show you three things we have been building all year.")
            : QStringLiteral("大家好，欢迎来到春季新品发布会。今晚我们将向大家展示这一年来精心打磨的三件作品。"
                             "首先，请允许我介绍我们的团队。");
        return ScriptItem::make(QStringLiteral("开场白"), body, clock);
    }

    // Record mode with voice following, the text in the other language than
    // the one chosen, and the camera refused.
    std::shared_ptr<ScriptItem> recordWithVoice()
    {
        auto script = promptOnly();
        script->setRecordVideo(true);
        script->setVoiceFollowing(true);
        script->setFontSize(44);
        script->setRecognitionLanguage(english() ? QStringLiteral("zh-CN") : QStringLiteral("en-US"));
        // This changes the fake shared by the whole fixture, and the camera stays refused until
        // grabAll allows it again.
        permissions.camera = platform::DeviceAuthorization::denied;
        return script;
    }

    void grabAll(const QString& appearance)
    {
        // Needed on the second call too, because the record grabs of the first one refused the
        // camera.
        permissions.camera = platform::DeviceAuthorization::authorized;
        grab(promptOnly(), { ContentView::defaultWidth, ContentView::defaultHeight }, "prompt-wide-" + appearance);
        grab(promptOnly(), { ContentView::minimumWidth, ContentView::minimumHeight }, "prompt-narrow-" + appearance);
        // The script is made before grab runs, so the camera is already refused when the page is
        // built.
        grab(recordWithVoice(), { ContentView::defaultWidth, ContentView::defaultHeight }, "record-wide-" + appearance);
        grab(recordWithVoice(), { ContentView::minimumWidth, ContentView::minimumHeight },
            "record-narrow-" + appearance);
        // Neither title nor text, but voice following on, to show the screen with nothing to read.
        auto blank = ScriptItem::make(QString(), QString(), clock);
        blank->setVoiceFollowing(true);
        permissions.camera = platform::DeviceAuthorization::authorized;
        grab(blank, { ContentView::defaultWidth, ContentView::defaultHeight }, "blank-wide-" + appearance);
    }

    test::FakeDevicePermissions permissions;
};

} // namespace

TEST_P(PreparationGrabs, BothLayoutsBothModes)
{
    grabAll(QStringLiteral("desktop"));
    // The palette belongs to the application, so it is put back for the tests that follow.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(test::darkDesktopPalette());
    grabAll(QStringLiteral("dark"));
    QApplication::setPalette(saved);
}

// The hyphen in zh-Hans isn't allowed in a test name, so the names come from a generator.
INSTANTIATE_TEST_SUITE_P(Languages, PreparationGrabs, ::testing::Values("zh-Hans", "en"), test::LanguageName());
