// A person reads a script aloud and the prompter follows the voice: the
// LibriVox recording of pocketsphinx-testdata stands in for the reader at
// the microphone.
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/PrompterStage.h"
#include "prompter/PrompterTextColumn.h"
#include "support/JourneyApp.h"
#include "support/LibriVoxClips.h"
#include "support/PacedMicrophone.h"
#include "support/QtPrinters.h"
#include "ui/SegmentedPicker.h"

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

#include <vector>

using namespace lunavek;
using test::JourneyApp;

// The passage is typed in as the script and the same reading is played as the microphone, so what
// is heard matches the lines on stage. Missing clips fail the test instead of skipping it, since
// the passage text and its length both come from them.
TEST(VoiceJourney, TheStageFollowsTheReadingToTheLastLine)
{
    const auto clips = test::loadLibriVoxClips();
    ASSERT_TRUE(clips) << "pocketsphinx-testdata is not installed";
    JourneyApp user;
    user.setMicrophoneFile(test::libriVoxPassageWav());
    user.start();
    ASSERT_TRUE(user.writeNewScript(QStringLiteral("Sense and Sensibility"), clips->passage()));
    PreparationView* preparation = user.openPreparation();
    ASSERT_TRUE(preparation);
    // Segments count from 0, so this is the third one; reordering the picker's languages would
    // make the recognizer listen for another language here.
    JourneyApp::click(preparation->languagePicker()->segment(2)); // English
    PrompterSessionView* session = user.startSession(false, true);
    ASSERT_TRUE(session);
    PrompterSessionModel& model = session->model();
    ASSERT_TRUE(user.waitFor([&] { return model.phase() == VantoPhase::reading; }))
        << phaseName(model.phase()).toStdString() << ": " << model.errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(model.usesFixedSpeed());

    // The highlighted row only ever moves on, and reaches the last line as
    // the passage (about 25 s) ends.
    const PrompterTextColumn& column = session->stage()->textColumn();
    // Rows count from 0, so a last row of at least 7 means eight lines or more, enough for several
    // moves.
    const int last = model.lineCount() - 1;
    ASSERT_GE(last, 7);
    // Starting with the present row keeps rows.back() valid on the first poll. Polls that see 0,
    // 0, 1, 3 leave 0, 1, 3: repeats are dropped, skipped rows are allowed.
    std::vector<int> rows { column.currentLine() };
    const bool reached = test::waitWhileDecoding(
        [&] {
            // The row is noted before the end is tested, so the last line is recorded too.
            if (column.currentLine() != rows.back())
                rows.push_back(column.currentLine());
            return column.currentLine() == last;
        },
        user.recognizer(), clips->seconds());
    EXPECT_TRUE(reached) << "reached row " << column.currentLine() << " of " << last << "; decoded "
                         << user.recognizer().statistics().audioSeconds
                         << " s; heard: " << model.recognizedText().toStdString();
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows[i], rows[i - 1]);
    EXPECT_GT(session->stage()->presentedScrollOffset(), 0);
    EXPECT_FALSE(model.errorMessage()) << model.errorMessage()->toStdString();

    user.answerExitAlert(QStringLiteral("End Session"));
    // The session goes away here, and model and column refer into it, so nothing below may use
    // them.
    EXPECT_TRUE(user.waitFor([&] { return !user.session(); }));
    EXPECT_EQ(user.currentPage(), preparation);
}
