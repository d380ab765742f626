// From a new script in the editor to the prompter session, through the
// preparation screen, as a user goes.
#include "model/LibraryFixture.h"
#include "model/ScriptItem.h"
#include "platform/settings/Preferences.h"
#include "prompter/PreparationView.h"
#include "shell/ContentView.h"
#include "ui/SegmentedPicker.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "workspace/ScriptEditorView.h"

#include <QAbstractButton>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

class PreparationFlowTest : public test::LibraryTest { };

} // namespace

// Follows one script object through draft, preparation and session, then reads the library back
// from disk to check what was stored.
TEST_F(PreparationFlowTest, ANewScriptGoesFromTheEditorThroughPreparationToTheSession)
{
    ContentView window(QUuid::createUuid().toString(QUuid::WithoutBraces), *container);
    window.show();
    window.activateWindow();
    // Keyboard focus only takes effect in an active window, so the test stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    window.createScript();
    auto* editor = qobject_cast<ScriptEditorView*>(window.draftPage());
    ASSERT_TRUE(editor);
    // Holding the shared pointer keeps the draft's identity, so the later pages can be checked to
    // show this same object and not a copy.
    const std::shared_ptr<ScriptItem> script = window.draft();
    editor->bodyEditor()->setFocus();
    QTest::keyClicks(editor->bodyEditor(), QStringLiteral("Hello everyone"));
    QTest::mouseClick(editor->previewButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    auto* preparation = qobject_cast<PreparationView*>(window.navigationStack()->currentPage());
    ASSERT_TRUE(preparation);
    EXPECT_EQ(preparation->script(), script);
    // Segments count from zero, so this is the second one, and choosing it sets recordVideo on the
    // script at once.
    QTest::mouseClick(preparation->modePicker()->segment(1), Qt::LeftButton);
    EXPECT_TRUE(script->recordVideo());

    QTest::keyClick(preparation, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isSessionActive());
    EXPECT_EQ(window.activeSessionScript(), script);
    // The test never asks for a save, so reaching the persisted state has to come from the flow
    // itself.
    EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::persisted);
    const auto stored = scriptsOnDisk();
    // A fatal check, because indexing stored[0] on an empty result would be undefined.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->body(), "Hello everyone");
    EXPECT_TRUE(stored[0]->recordVideo());
}
