#pragma once

#include "model/DateClock.h"
#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/ErrorKind.h"
#include "platform/async/Scheduler.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include "support/TestEnvironment.h"

#include <QEvent>
#include <QSignalSpy>

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lunavek::test {

// Counts the paints a widget receives from its creation on.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A library in a fresh file per test, with manual timers (the editor's wait,
// the undo's 5 seconds, the store's automatic saving), a manual calendar
// clock and settings of its own.
class WorkspaceTest : public ::testing::Test {
public:
    void SetUp() override
    {
        path = makeTempDir(QStringLiteral("library")) + QStringLiteral("/Lunavek.sqlite");
        auto opened = openLibrary(path, &scheduler);
        ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
        container = std::move(*opened);
        preferences = std::make_unique<platform::Preferences>(
            makeTempDir(QStringLiteral("settings")) + QStringLiteral("/Lunavek.ini"));
        // Only the screens' own saves, not the store's automatic ones.
        context().setAutosaveEnabled(false);
        saves = std::make_unique<QSignalSpy>(&context(), &platform::ModelContext::didSave);
    }

    platform::ModelContext& context() { return container->mainContext(); }

    // A stored script; each one is edited a minute after the one before.
    std::shared_ptr<ScriptItem> addScript(const QString& title, const QString& body, double minutesLater = 1)
    {
        clock.advance(60 * minutesLater);
        auto script = ScriptItem::make(title, body, clock);
        context().insert(script);
        EXPECT_TRUE(context().save().has_value());
        saves->clear();
        return script;
    }

    void failNextSave(const QString& message = QStringLiteral("disk I/O error"))
    {
        container->failNextSave({ platform::ErrorKind::database, message });
    }

    // The scripts as a fresh container reads them from the file.
    std::vector<std::shared_ptr<ScriptItem>> scriptsOnDisk()
    {
        auto reopened = openLibrary(path);
        EXPECT_TRUE(reopened.has_value());
        if (!reopened)
            return {};
        auto fetched = (*reopened)->mainContext().fetch<ScriptItem>();
        EXPECT_TRUE(fetched.has_value());
        return fetched ? *fetched : std::vector<std::shared_ptr<ScriptItem>> {};
    }

    platform::ManualScheduler scheduler;
    ManualDateClock clock;
    QString path;
    std::unique_ptr<platform::ModelContainer> container;
    std::unique_ptr<platform::Preferences> preferences;
    std::unique_ptr<QSignalSpy> saves;
};

} // namespace lunavek::test
