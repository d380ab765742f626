#include "workspace/ScriptEditorController.h"

#include "workspace/WorkspaceFixture.h"

#include <algorithm>

using namespace lunavek;
using ScriptEditorSaveWait = test::WorkspaceTest;

// Typing that never pauses long enough for the editor's wait still reaches
// the disk at most a second after its first unsaved keystroke: a new draft
// as well as a stored script. Only the last second can be lost when the
// program dies without leaving.
TEST_F(ScriptEditorSaveWait, SteadyTypingIsOnDiskWithinASecond)
{
    for (const bool draft : { true, false }) {
        SCOPED_TRACE(draft ? "new draft" : "stored script");
        auto script = draft ? ScriptItem::makeDraft(*preferences, clock) : addScript("Keynote", "");
        ScriptEditorController editor(script, draft, context(), scheduler, clock);
        saves->clear();
        QString typed;
        double sinceFirstUnsaved = 0;
        for (int keystroke = 0; keystroke < 40; ++keystroke) {
            typed += QLatin1Char('a' + keystroke % 26);
            script->setBody(typed);
            const qsizetype before = saves->count();
            scheduler.advance(0.2);
            sinceFirstUnsaved = saves->count() > before ? 0 : sinceFirstUnsaved + 0.2;
            ASSERT_LE(sinceFirstUnsaved, ScriptEditorController::longestSaveWait + 1e-9)
                << "keystroke " << keystroke << " still only in memory";
        }
        EXPECT_GE(saves->count(), 7);
        scheduler.advance(ScriptEditorController::saveDelay);
        const auto onDisk = scriptsOnDisk();
        const auto found
            = std::find_if(onDisk.begin(), onDisk.end(), [&](const auto& s) { return s->id() == script->id(); });
        ASSERT_NE(found, onDisk.end());
        EXPECT_EQ((*found)->body(), typed);
    }
}
