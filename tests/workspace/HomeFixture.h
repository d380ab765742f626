#pragma once

#include "model/RecordingItem.h"
#include "recordings/RecordingFileMonitor.h"
#include "workspace/WorkspaceFixture.h"

#include "support/FakeFileReveal.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <memory>

namespace lunavek::test {

// The workspace's library with an emptied recordings folder and its
// monitor, and takes whose movies lie in that folder (or are missing).
class HomeTest : public WorkspaceTest {
public:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        ASSERT_TRUE(RecordingItem::createRecordingsDirectory().has_value());
        QDir folder(RecordingItem::recordingsDirectory());
        for (const QString& name : folder.entryList(QDir::Files))
            folder.remove(name);
        monitor = std::make_unique<RecordingFileMonitor>(RecordingItem::recordingsDirectory());
    }

    // A stored take of script, a minute after the last change; its movie
    // file exists when withFile is true (a few bytes stand in for a movie).
    std::shared_ptr<RecordingItem> addTake(const ScriptItem& script, const QString& title, bool withFile = true)
    {
        const QString fileName = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mov");
        clock.advance(60);
        auto take = RecordingItem::make(script, fileName, 42, clock);
        take->setTitle(title);
        context().insert(take);
        EXPECT_TRUE(context().save().has_value());
        if (withFile) {
            QFile file(take->filePath());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not really a movie");
        }
        saves->clear();
        return take;
    }

    // What the detail sheet does when it moves its take away.
    void moveAway(const std::shared_ptr<RecordingItem>& take)
    {
        take->setDeletedAt(clock.now());
        ASSERT_TRUE(context().save().has_value());
    }

    // Deletes a take for good through a context of its own, as the recently
    // deleted area of another window does.
    void deleteForGoodElsewhere(const std::shared_ptr<RecordingItem>& take)
    {
        platform::ModelContext other(*container);
        auto found = other.fetch<RecordingItem>(recordingsWithID(take->id()));
        ASSERT_TRUE(found.has_value());
        ASSERT_EQ(found->size(), 1u);
        other.remove(found->front());
        ASSERT_TRUE(other.save().has_value());
    }

    // The takes with this id as a fresh container reads them from the file.
    std::vector<std::shared_ptr<RecordingItem>> takesOnDisk(const QUuid& id)
    {
        auto reopened = openLibrary(path);
        EXPECT_TRUE(reopened.has_value());
        if (!reopened)
            return {};
        auto fetched = (*reopened)->mainContext().fetch<RecordingItem>(recordingsWithID(id));
        EXPECT_TRUE(fetched.has_value());
        return fetched ? *fetched : std::vector<std::shared_ptr<RecordingItem>> {};
    }

    std::unique_ptr<RecordingFileMonitor> monitor;
    FakeFileReveal reveal;
};

} // namespace lunavek::test
