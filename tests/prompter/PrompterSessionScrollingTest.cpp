/*
 * Checks how the reading position moves: by clock ticks at fixed speed, by recognised speech, by
 * jumps and drags, and by reports of where the rows lie. Offsets and row positions share one
 * scale, so with rows 50 points apart line n sits at offset 50 × n. A jump, a followed line or a
 * font change leaves a pending anchor line, which the next position report uses and clears;
 * otherwise a report merely clamps the offset. Time is virtual or driven tick by tick, so exact
 * values can be compared.
 */
#include "support/PrompterSessionFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lunavek::test {
namespace {

// Six sentences that give six lines, numbered 0 to 5; the expected offsets below depend on this.
const QString kEnglish
    = QStringLiteral("The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. "
                     "How vexingly quick daft zebras jump. Sphinx of black quartz judge my vow. "
                     "Waltz bad nymph for quick jigs vex. Glib jocks quiz nymph to vex dwarf.");

// A reading session whose rows are measured 50 points apart.
struct Reading : PrompterSessionFixture {
    // Positions are reported after read(), since lineCount() has to be known first. That report
    // also uses up the initial anchoring, leaving the text at offset 0.
    explicit Reading(bool voice = false, bool record = false)
    {
        setScript(kEnglish, record, voice);
        read();
        model->handleLinePositions(evenRows(model->lineCount()));
    }
    // The tick on which the text first moves after entering reading.
    int firstMovingTick(double warmup)
    {
        model->enterReading(warmup);
        // The starting offset is taken after entering reading, so only movement caused by ticks
        // counts.
        const double start = model->scrollOffset();
        for (int tick = 1; tick < 100; ++tick) {
            model->handleClockTick();
            if (model->scrollOffset() != start)
                return tick;
        }
        // Tells a text that never moved in 99 ticks from any real tick number, which starts at 1.
        return -1;
    }
};

TEST(PrompterSessionScrolling, WarmupHoldsTheTextForTheTicksThePartCounts)
{
    // With 30 ticks a second the first move comes two ticks after warmup × 30: 0.8 gives 24 + 2 =
    // 26, 0.3 gives 9 + 2 = 11 and 0.5 gives 15 + 2 = 17.
    for (const auto& [warmup, tick] : { std::pair { 0.8, 26 }, { 0.3, 11 }, { 0.5, 17 } }) {
        Reading f;
        EXPECT_EQ(f.firstMovingTick(warmup), tick) << warmup;
        // The first move covers a single tick's distance, so the ticks held back by the warm-up
        // are not made up for.
        EXPECT_DOUBLE_EQ(f.model->scrollOffset(), f.model->speed() / 30);
    }
}

TEST(PrompterSessionScrolling, AnHourOfClockTicksIsExactlyAnHourOfReading)
{
    Reading f;
    QSignalSpy moved(f.model.get(), &PrompterSessionModel::scrollOffsetChanged);
    f.scheduler.advance(3600);
    // 3600 s × 30 ticks = 108000. The elapsed time is compared exactly, which would not tolerate
    // the rounding error of adding up 1/30 for each tick.
    EXPECT_EQ(f.model->readingTicks(), 108000);
    EXPECT_EQ(f.model->elapsed(), 3600.0);
    // Minutes do not roll over into hours.
    EXPECT_EQ(f.model->elapsedText(), QStringLiteral("60:00"));
    // The text ran to the last row and stayed there.
    EXPECT_EQ(f.model->scrollOffset(), *f.model->maxLinePosition());
    EXPECT_EQ(f.model->currentLine(), f.model->lineCount() - 1);
    // Once the text rests on the last row, ticks leave the offset unchanged and send no signal.
    EXPECT_LT(moved.count(), 108000);
}

TEST(PrompterSessionScrolling, TicksCountOnlyWhileReadingAndMoveOnlyAtFixedSpeed)
{
    Reading fixed;
    fixed.model->enterReading(0);
    // A tick during a pause adds no time, which is also why the total further down is 1 and not 2.
    fixed.model->pause();
    fixed.model->handleClockTick();
    EXPECT_EQ(fixed.model->elapsed(), 0);
    fixed.model->resume();
    // Entering reading again with no warm-up makes sure that the last row, and not a warm-up, is
    // what holds the text in the tick below.
    fixed.model->enterReading(0);
    // At the last line a tick only counts time.
    fixed.model->jumpToLine(fixed.model->lineCount() - 1);
    // Reporting the same positions clears the anchor left by the jump.
    fixed.model->handleLinePositions(fixed.model->linePositions());
    const double last = fixed.model->scrollOffset();
    fixed.model->handleClockTick();
    EXPECT_EQ(fixed.model->scrollOffset(), last);
    EXPECT_EQ(fixed.model->readingTicks(), 1);

    // When following the voice, a tick counts time but neither moves the text nor uses up the
    // warm-up, which stays at 0.8.
    Reading voice(true);
    ASSERT_FALSE(voice.model->usesFixedSpeed());
    voice.model->handleClockTick();
    EXPECT_EQ(voice.model->readingTicks(), 1);
    EXPECT_EQ(voice.model->scrollWarmup(), 0.8);
    EXPECT_EQ(voice.model->scrollOffset(), 0);

    // With no row measured, fixed speed holds the text at 0.
    PrompterSessionFixture bare;
    bare.read().enterReading(0);
    bare.model->handleClockTick();
    EXPECT_EQ(bare.model->scrollOffset(), 0);
}

TEST(PrompterSessionScrolling, AcceptedTranscriptsAnchorTheLineWithAnEaseOutMove)
{
    Reading f(true);
    QSignalSpy animations(f.model.get(), &PrompterSessionModel::animationRequested);
    f.fakes.speech->setTranscript(QStringLiteral("pack my box with five dozen liquor jugs"));
    f.fakes.speech->setTranscript(QStringLiteral("pack my box with five dozen liquor jugs how"));
    EXPECT_EQ(f.model->currentLine(), 1);
    EXPECT_EQ(f.model->scrollOffset(), 50);
    EXPECT_EQ(f.model->pendingAnchorLine(), 1);
    ASSERT_EQ(animations.count(), 1);
    EXPECT_EQ(animations.at(0).at(0).value<AnimationRequest>(),
        (AnimationRequest { AnimatedValue::scrollOffset, 0.18, AnimationCurve::easeOut }));
}

TEST(PrompterSessionScrolling, RejectedTranscriptsMoveNothingButKeepTheGate)
{
    Reading f(true);
    f.fakes.speech->setTranscript(QStringLiteral("pack my box"));
    EXPECT_EQ(f.model->currentLine(), 0);
    EXPECT_EQ(f.model->scrollOffset(), 0);
    // Too short a match changes the gate's state although the line stays put. The cases below use
    // this: a gate still equal to the default shows that a transcript was never looked at.
    EXPECT_NE(f.model->matchGate(), ForwardMatchGate {});

    // Paused, or at fixed speed, transcripts are ignored altogether.
    Reading paused(true);
    paused.model->pause();
    paused.fakes.speech->setTranscript(QStringLiteral("pack my box with five dozen liquor jugs"));
    EXPECT_EQ(paused.model->matchGate(), ForwardMatchGate {});
    Reading fixed(false);
    fixed.fakes.speech->setTranscript(QStringLiteral("pack my box with five dozen liquor jugs"));
    EXPECT_EQ(fixed.model->matchGate(), ForwardMatchGate {});
    // The camera's recogniser counts only in record mode.
    Reading promptOnly(true);
    promptOnly.fakes.recordingSpeech->setTranscript(QStringLiteral("pack my box with five dozen liquor jugs"));
    EXPECT_EQ(promptOnly.model->matchGate(), ForwardMatchGate {});
}

TEST(PrompterSessionScrolling, JumpsOutOfRangeOrBeforeReadingAreIgnored)
{
    Reading f(true);
    f.takeLog();
    f.model->jumpToLine(-1);
    // Valid lines run from 0 to lineCount() - 1, so the count itself is the first index past the
    // end.
    f.model->jumpToLine(f.model->lineCount());
    EXPECT_EQ(f.model->currentLine(), 0);
    EXPECT_TRUE(f.takeLog().isEmpty());

    QSignalSpy animations(f.model.get(), &PrompterSessionModel::animationRequested);
    f.model->jumpToLine(3);
    EXPECT_EQ(f.model->currentLine(), 3);
    EXPECT_EQ(f.model->scrollOffset(), 150);
    // A jump while following the voice restarts recognition, so that words heard for the old place
    // do not steer the new one.
    EXPECT_EQ(f.takeLog(), QStringList { QStringLiteral("speech.restartRecognition") });
    ASSERT_EQ(animations.count(), 1);
    // Jumps ease in and out, unlike the ease-out move of a line reached by voice.
    EXPECT_EQ(animations.at(0).at(0).value<AnimationRequest>().curve, AnimationCurve::easeInOut);

    PrompterSessionFixture countdown;
    countdown.preferences->setCountdownEnabled(true);
    countdown.appear();
    ASSERT_EQ(countdown.model->phase(), VantoPhase::countdown);
    // Rows are supplied so that a lack of measurements cannot be the reason the jump is refused.
    countdown.model->handleLinePositions(PrompterSessionFixture::evenRows(3));
    countdown.model->jumpToLine(2);
    EXPECT_EQ(countdown.model->currentLine(), 0);
}

TEST(PrompterSessionScrolling, DragsAreClampedAndTheirEndWarmsUpAndResyncs)
{
    Reading f(true);
    f.model->pause();
    f.takeLog();
    f.model->handleDragChanged(-120); // upwards: forwards
    EXPECT_EQ(f.model->scrollOffset(), 120);
    EXPECT_EQ(f.model->currentLine(), 2);
    f.model->handleDragChanged(-100000);
    EXPECT_EQ(f.model->scrollOffset(), *f.model->maxLinePosition());
    f.model->handleDragChanged(100000);
    EXPECT_EQ(f.model->scrollOffset(), 0);
    // Ending a drag restarts recognition even in a paused session, and only if a drag was under
    // way; the second call further down logs nothing.
    f.model->handleDragEnded();
    EXPECT_FALSE(f.model->dragStartOffset());
    EXPECT_EQ(f.model->scrollWarmup(), 0.8);
    EXPECT_EQ(f.takeLog(), QStringList { QStringLiteral("speech.restartRecognition") });
    f.model->handleDragEnded(); // no drag under way
    EXPECT_TRUE(f.takeLog().isEmpty());

    // While dragging, the clock counts time but does not move the text.
    Reading fixed;
    fixed.model->enterReading(0);
    // An upward drag of 60 places the text at 60, and the tick after it must leave it there
    // despite fixed speed and no warm-up.
    fixed.model->handleDragChanged(-60);
    fixed.model->handleClockTick();
    EXPECT_EQ(fixed.model->scrollOffset(), 60);
    EXPECT_EQ(fixed.model->readingTicks(), 1);
}

TEST(PrompterSessionScrolling, ALineIsReachedWithinTenPoints)
{
    for (const auto& [top, line] : { std::pair { 8.0, 0 }, { 12.0, 4 } }) {
        PrompterSessionFixture f;
        f.setScript(kEnglish);
        f.read();
        f.model->jumpToLine(4); // no row measured: the line changes, the text stays at 0
        f.model->handleLinePositions({ { 0, top } });
        ASSERT_EQ(f.model->scrollOffset(), 0);
        f.model->updateCurrentLine();
        EXPECT_EQ(f.model->currentLine(), line) << top;
    }
}

TEST(PrompterSessionScrolling, ReportsReanchorAJumpedLineEvenWhenNothingMoved)
{
    Reading f;
    f.model->jumpToLine(5);
    // The highlighted row grows: the next report keeps line 5 on the reading line.
    ASSERT_EQ(f.model->scrollOffset(), 250);
    VantoLinePositions grown = PrompterSessionFixture::evenRows(f.model->lineCount());
    grown.set(5, 280);
    f.model->handleLinePositions(grown);
    EXPECT_EQ(f.model->scrollOffset(), 280);
    EXPECT_FALSE(f.model->pendingAnchorLine());

    // A jump whose relayout changes nothing is consumed by the identical
    // report, so a later resize does not snap back to it.
    Reading g;
    g.model->jumpToLine(2);
    // The identical report must still clear the anchor, even though no offset changes.
    g.model->handleLinePositions(g.model->linePositions());
    EXPECT_FALSE(g.model->pendingAnchorLine());
    g.model->handleDragChanged(0);
    g.model->handleDragChanged(-150); // to 250: line 5
    g.model->handleDragEnded();
    g.model->handleLinePositions(PrompterSessionFixture::evenRows(g.model->lineCount(), 40));
    EXPECT_EQ(g.model->scrollOffset(), 200); // clamped into the new layout, not back at line 2
}

TEST(PrompterSessionScrolling, FirstReportAnchorsTheCurrentLineAndLaterOnesClamp)
{
    PrompterSessionFixture f;
    f.setScript(kEnglish);
    PrompterSessionModel& model = f.read();
    QSignalSpy initial(&model, &PrompterSessionModel::hasInitialTextLayoutChanged);
    model.handleLinePositions({ { 1, 60 } });
    EXPECT_FALSE(model.hasInitialTextLayout()); // line 0 not measured yet
    model.handleLinePositions(PrompterSessionFixture::evenRows(model.lineCount(), 50, 4));
    EXPECT_TRUE(model.hasInitialTextLayout());
    EXPECT_EQ(model.scrollOffset(), 4);
    model.handleLinePositions(PrompterSessionFixture::evenRows(2, 1, 0));
    EXPECT_EQ(model.scrollOffset(), 1);
    EXPECT_EQ(initial.count(), 1);
}

TEST(PrompterSessionScrolling, FontSizeChangesAnchorTheCurrentLine)
{
    Reading f(true);
    f.model->jumpToLine(2);
    // Clears the jump's own anchor, so the pending line seen below comes from the font size
    // change.
    f.model->handleLinePositions(f.model->linePositions());
    f.model->setFontSize(64);
    f.model->setFontSize(80); // clamped to 64 again: nothing more
    EXPECT_EQ(f.script->fontSize(), 64);
    EXPECT_EQ(f.model->pendingAnchorLine(), 2);
    f.model->handleLinePositions(PrompterSessionFixture::evenRows(f.model->lineCount(), 90));
    // 2 × 90 = 180. Without the anchor the old offset of 100 would still be in range and would
    // have been kept.
    EXPECT_EQ(f.model->scrollOffset(), 180);
}

} // namespace
} // namespace lunavek::test
