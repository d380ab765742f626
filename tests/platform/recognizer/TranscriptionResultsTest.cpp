/*
 * Checks how locale identifiers are brought to one form, and how a result sequence hands its items
 * from a producer on any thread to a reading coroutine. readAll turns whatever the sequence
 * delivers into a list of strings, and drainEvents runs the event loop through which the
 * deliveries arrive. Nothing reaches the list until those events are processed.
 */
#include "platform/recognizer/TranscriptionResults.h"
#include "platform/async/ErrorKind.h"
#include "platform/recognizer/SpeechLocale.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace lunavek::platform;

namespace {

// Several turns, so that events posted while others are being handled get their turn too.
void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Reads the sequence to its end into texts; a failure or cancellation is
// recorded as "!" + its message.
Task<> readAll(std::shared_ptr<TranscriptionResults> results, CancelToken token, QStringList& texts)
{
    // The list is held by reference and has to outlive the task. Items come first, then either an
    // error, which adds one last entry, or an empty optional, which adds none.
    for (;;) {
        auto next = co_await results->next(token);
        if (!next) {
            texts << QStringLiteral("!") + next.error().message;
            co_return;
        }
        if (!*next)
            co_return;
        texts << (*next)->text;
    }
}

} // namespace

TEST(SpeechLocale, ParsesIdentifiersIntoLanguageAndCanonicalTag)
{
    struct Case {
        const char* identifier;
        std::optional<QString> language;
        const char* bcp47;
    };
    // Covers underscores, letter case, a codeset and modifier that are cut off, and a numeric
    // region. Without a language the tag starts with "und" and languageCode is empty, so "123"
    // becomes und-123.
    const Case cases[] = {
        { "en-US", QStringLiteral("en"), "en-US" },
        { "en_us", QStringLiteral("en"), "en-US" },
        { "zh_hans_cn", QStringLiteral("zh"), "zh-Hans-CN" },
        { "zh_CN.UTF-8@calendar=gregorian", QStringLiteral("zh"), "zh-CN" },
        { "es-419", QStringLiteral("es"), "es-419" },
        { "", std::nullopt, "und" },
        { "und-US", std::nullopt, "und-US" },
        { "123", std::nullopt, "und-123" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto locale = SpeechLocale::fromIdentifier(QString::fromUtf8(c.identifier));
        EXPECT_EQ(locale.languageCode(), c.language);
        EXPECT_EQ(locale.bcp47(), QString::fromUtf8(c.bcp47));
    }
    EXPECT_EQ(SpeechLocale::fromIdentifier("en_US"), SpeechLocale::fromIdentifier("en-US"));
    EXPECT_FALSE(SpeechLocale::fromIdentifier("en-GB") == SpeechLocale::fromIdentifier("en-US"));
}

TEST(TranscriptionResults, DeliversInOrderOnTheMainThreadThenTheEnd)
{
    auto results = std::make_shared<TranscriptionResults>();
    QStringList texts;
    auto reader = readAll(results, CancelToken::none(), texts);
    results->push({ QStringLiteral("a"), MediaTime::zero(), MediaTime { 1, 1 } });
    EXPECT_TRUE(texts.isEmpty()); // never delivered inside push
    // Pushes from another thread while the reader waits on this one. What is pushed after finish
    // is dropped, so "late" must not show up.
    std::thread producer([&] {
        results->push({ QStringLiteral("b"), MediaTime { 1, 1 }, MediaTime { 1, 1 } });
        results->finish();
        results->push({ QStringLiteral("late"), MediaTime { 2, 1 }, MediaTime { 1, 1 } });
    });
    producer.join();
    drainEvents();
    EXPECT_EQ(texts, (QStringList { "a", "b" }));
    EXPECT_TRUE(reader.isReady());
    EXPECT_TRUE(results->isEnded());
}

TEST(TranscriptionResults, FailureComesAfterQueuedResultsAndCancellingAWaitLeavesTheSequence)
{
    auto results = std::make_shared<TranscriptionResults>();
    QStringList first;
    CancelToken token;
    auto waiting = readAll(results, token, first);
    // Cancels this one wait, not the sequence: the same object still takes the results pushed
    // below and gives them to a second reader.
    token.cancel();
    drainEvents();
    EXPECT_EQ(first, (QStringList { "!cancelled" }));
    EXPECT_TRUE(waiting.isReady());

    results->push({ QStringLiteral("x"), MediaTime::zero(), MediaTime::zero() });
    results->fail(Error { ErrorKind::other, QStringLiteral("model crashed") });
    QStringList second;
    auto reader = readAll(results, CancelToken::none(), second);
    drainEvents();
    EXPECT_EQ(second, (QStringList { "x", "!model crashed" }));
}
