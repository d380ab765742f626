#pragma once

#include "model/DateClock.h"
#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace lunavek::test {

// A library in a fresh file per test, saving automatically only when the
// manual scheduler is moved, with a manual calendar clock.
class LibraryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        path = makeTempDir(QStringLiteral("library")) + QStringLiteral("/Lunavek.sqlite");
        container = open();
    }

    std::unique_ptr<platform::ModelContainer> open()
    {
        auto opened = openLibrary(path, &scheduler);
        EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().message.toStdString());
        return opened ? std::move(*opened) : nullptr;
    }

    platform::ModelContext& context() { return container->mainContext(); }

    // A script that is already stored.
    std::shared_ptr<ScriptItem> storedScript(const QString& title, const QString& body)
    {
        auto script = ScriptItem::make(title, body, clock);
        context().insert(script);
        EXPECT_TRUE(context().save().has_value());
        return script;
    }

    // The scripts as a separate container reads them from disk.
    std::vector<std::shared_ptr<ScriptItem>> scriptsOnDisk()
    {
        reader = open();
        return reader->mainContext().fetch<ScriptItem>().value_or(std::vector<std::shared_ptr<ScriptItem>> {});
    }

    platform::ManualScheduler scheduler;
    ManualDateClock clock;
    QString path;
    std::unique_ptr<platform::ModelContainer> container;
    std::unique_ptr<platform::ModelContainer> reader;
};

} // namespace lunavek::test
