/*
 * Renders the main window, the draft editor and a gallery of view-kit widgets to PNG files, once
 * for each pairing of two languages and two palettes, which makes twelve images. The test fills a
 * temporary library once, and the window of every pass reads from it. Palette and font belong to
 * the whole application, so they are set before the widgets are built and put back at the end. The
 * checks on the images cover only that they could be saved; no pixels are compared.
 */
#include "app/VelmoraCommands.h"
#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/AppLanguage.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/ContentView.h"
#include "shell/PlaceholderPage.h"
#include "support/DesktopPalettes.h"
#include "support/ScopedPreferences.h"
#include "support/TestEnvironment.h"
#include "ui/PermissionRecoveryCard.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraEmptyState.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSectionHeader.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"

#include <QVariantAnimation>

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <QDir>
#include <QFile>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

QString grabFolder()
{
    // The macro has to expand to a string literal, since it is joined with "/grabs" at compile
    // time. mkpath() also creates missing parents and succeeds when the folder already exists.
    const QString folder = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs");
    QDir().mkpath(folder);
    return folder;
}

// Every piece of the view kit on one screen.
class KitGallery : public PlaceholderPage {
public:
    KitGallery() : PlaceholderPage(QStringLiteral("首页"))
    {
        auto* layout = contentLayout();
        // Inserting at 1 leaves item 0 of the inherited layout in place. The later inserts use 2
        // to 5, so the pieces stack in code order and anything the base put after item 0 moves
        // below them.
        layout->insertWidget(1, new VelmoraSectionHeader(QStringLiteral("文稿"), QStringLiteral("新建文稿"), [] {}));
        auto* metrics = new QHBoxLayout;
        metrics->setSpacing(14);
        metrics->addWidget(new VelmoraMetric(QStringLiteral("文稿"), 12, QStringLiteral("doc.text")));
        metrics->addWidget(new VelmoraMetric(QStringLiteral("视频"), 1234, QStringLiteral("video")));
        layout->insertLayout(2, metrics);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new VelmoraBadge(QStringLiteral("提词"), QStringLiteral("doc.text")));
        row->addWidget(new VelmoraBadge(QStringLiteral("结束"), std::nullopt, VelmoraPalette::coral()));
        row->addWidget(new VelmoraPrimaryButton(QStringLiteral("新建文稿"), QStringLiteral("square.and.pencil")));
        // Placed beside the enabled button so that one image shows both states.
        auto* disabled = new VelmoraPrimaryButton(QStringLiteral("保存文稿"));
        disabled->setEnabled(false);
        row->addWidget(disabled);
        row->addStretch(1);
        layout->insertLayout(3, row);
        auto* cards = new QHBoxLayout;
        cards->setSpacing(14);
        // Both cards get stretch factor 1, so neither is favoured when the row shares out its
        // width.
        cards->addWidget(new PermissionRecoveryCard(QStringLiteral("需要系统权限")), 1);
        cards->addWidget(new VelmoraEmptyState(QStringLiteral("文稿"), QStringLiteral("本机工作空间"),
                             QStringLiteral("doc.text"), QStringLiteral("新建文稿"), [] {}),
            1);
        layout->insertLayout(4, cards);
        auto* banner = new VelmoraUndoBanner(QStringLiteral("操作失败"), [] {});
        layout->insertWidget(5, banner);
        banner->present();
        // Moves the animation straight to its end time. Without this the grab could catch the
        // banner partway through its transition. It has to follow present(), which puts the banner
        // on show.
        banner->transition()->setCurrentTime(banner->transition()->duration());
    }
};

} // namespace

TEST(MainWindowGrab, ChineseAndEnglishInLightAndDark)
{
    installIconThemeFallback();
    // A small library: three scripts (one of them blank) and two takes.
    auto opened = openLibrary(test::makeTempDir("grab-library") + "/Lunavek.sqlite");
    // A failed open ends the test here, before the result is dereferenced and moved from.
    ASSERT_TRUE(opened);
    std::unique_ptr<platform::ModelContainer> library = std::move(*opened);
    platform::ModelContext& context = library->mainContext();
    // Kept in a local because both recordings below are made from this script.
    const auto opening = ScriptItem::make(QStringLiteral("开场白"), QStringLiteral("大家好，欢迎收看。"));
    context.insert(opening);
    context.insert(ScriptItem::make(QStringLiteral("Product launch"), QStringLiteral("Good evening, everyone.")));
    context.insert(ScriptItem::make(QString(), QString()));
    // The folder must exist before the movie files are opened for writing. Opening creates them,
    // and nothing is written, so they stay at zero bytes.
    ASSERT_TRUE(RecordingItem::createRecordingsDirectory());
    for (const char* name : { "take-1.mov", "take-2.mov" }) {
        QFile movie(RecordingItem::recordingsDirectory() + "/" + name);
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
        context.insert(RecordingItem::make(*opening, QString::fromLatin1(name), 42));
    }
    ASSERT_TRUE(context.save());
    auto& prefs = platform::Preferences::shared();
    test::ScopedAppLanguage languageGuard;
    AppLanguage language(prefs);
    // Saved before anything is changed. The light passes reuse this palette, so "light" means
    // whatever the application started with.
    const QPalette light = QApplication::palette();
    const QFont font = QApplication::font();
    // A desktop's usual interface size (the offscreen platform's own is 9 pt).
    QFont desktopFont = font;
    desktopFont.setPointSize(10);
    QApplication::setFont(desktopFont);
    const QString folder = grabFolder();
    for (const char* lang : { "zh-Hans", "en" }) {
        for (bool dark : { false, true }) {
            languageGuard.set(lang);
            QApplication::setPalette(dark ? test::darkDesktopPalette() : light);
            // Delivers events posted by the language and palette changes before a window is built.
            QCoreApplication::processEvents();
            // Local to the pass, so the next language and palette start with a newly built window
            // instead of restyling this one.
            ContentView window(QStringLiteral("grab"), *library);
            new VelmoraCommands(&window, {}, {});
            window.show();
            QCoreApplication::processEvents();
            // Language and palette both go into the name, so passes do not overwrite each other.
            // The second pass, for example, writes main-window-zh-Hans-dark.png.
            const QString name = QStringLiteral("%1/main-window-%2-%3.png").arg(folder, lang, dark ? "dark" : "light");
            EXPECT_TRUE(window.grab().save(name)) << name.toStdString();
            // The same window with a new draft open in the editor.
            window.createScript();
            window.draft()->setTitle(QStringLiteral("开场白"));
            QCoreApplication::processEvents();
            const QString draft
                = QStringLiteral("%1/draft-editor-%2-%3.png").arg(folder, lang, dark ? "dark" : "light");
            EXPECT_TRUE(window.grab().save(draft)) << draft.toStdString();
            window.draft()->setTitle(QString()); // left blank, so it is not kept
            // The title must be cleared before this call leaves the editor. A draft that kept its
            // title could stay in the library and appear in the windows of later passes.
            window.navigate(RootTab::home);
            KitGallery gallery;
            gallery.resize(900, 640);
            gallery.show();
            QCoreApplication::processEvents();
            const QString kit = QStringLiteral("%1/view-kit-%2-%3.png").arg(folder, lang, dark ? "dark" : "light");
            EXPECT_TRUE(gallery.grab().save(kit)) << kit.toStdString();
        }
    }
    // The checks after the font change are EXPECTs, which do not return from the test, so palette
    // and font are restored even when an image fails to save.
    QApplication::setPalette(light);
    QApplication::setFont(font);
}
