#pragma once

#include "model/RecordingItem.h"

#include "workspace/WorkspaceFixture.h"

#include <QDir>

namespace lunavek::test {

// A workspace library with an empty recordings folder of its own, taken
// away again after the test.
class RecentlyDeletedFixture : public WorkspaceTest {
public:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        folder = RecordingItem::recordingsDirectory();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(RecordingItem::createRecordingsDirectory().has_value());
    }
    void TearDown() override { QDir(folder).removeRecursively(); }

    QString folder;
};

} // namespace lunavek::test
