#pragma once

#include "model/DateClock.h"
#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/async/ErrorKind.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "recordings/RecordingFileMonitor.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace lunavek::test {

// A library in a fresh file per test with manual timers and a manual
// calendar clock, an emptied recordings folder with its monitor, and takes
// whose movies lie in that folder.
class RecordingsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        libraryPath = makeTempDir(QStringLiteral("library")) + QStringLiteral("/Lunavek.sqlite");
        auto opened = openLibrary(libraryPath, &scheduler);
        ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
        container = std::move(*opened);
        ASSERT_TRUE(RecordingItem::createRecordingsDirectory().has_value());
        script = ScriptItem::make(QStringLiteral("Keynote"), QStringLiteral("Hello"), clock);
        QDir folder(RecordingItem::recordingsDirectory());
        for (const QString& name : folder.entryList(QDir::Files))
            folder.remove(name);
        monitor = std::make_unique<RecordingFileMonitor>(RecordingItem::recordingsDirectory());
    }

    platform::ModelContext& context() { return container->mainContext(); }

    // A stored take named title; its movie file exists when withFile is true
    // (a few bytes stand in for a movie where nothing decodes it). Each take
    // is a minute younger than the one before.
    std::shared_ptr<RecordingItem> addTake(const QString& title, bool withFile = true, double duration = 12.5)
    {
        const QString fileName = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mov");
        clock.advance(60);
        auto take = RecordingItem::make(*script, fileName, duration, clock);
        take->setTitle(title);
        context().insert(take);
        EXPECT_TRUE(context().save().has_value());
        if (withFile) {
            QFile file(take->filePath());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not really a movie");
        }
        return take;
    }

    void failNextSave(const QString& message = QStringLiteral("disk I/O error"))
    {
        container->failNextSave({ platform::ErrorKind::database, message });
    }

    QString libraryPath;
    platform::ManualScheduler scheduler;
    ManualDateClock clock;
    std::unique_ptr<platform::ModelContainer> container;
    std::shared_ptr<ScriptItem> script;
    std::unique_ptr<RecordingFileMonitor> monitor;
};

} // namespace lunavek::test
