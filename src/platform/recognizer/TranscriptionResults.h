#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <memory>
#include <optional>

namespace lunavek::platform {

// One recognised stretch of audio: its text and where it lies on the run's
// audio timeline (see AnalyzerInput::bufferStartTime). Volatile (partial)
// and final results look alike; a later result for the same or an
// overlapping range revises an earlier one.
struct TranscriptionResult {
    QString text;
    MediaTime start;
    MediaTime duration;
};

// The sequence of results of one transcriber: what the recogniser produces
// while it analyses, delivered in order to one consumer on the main thread.
// The sequence ends normally (finish()) or with a failure (fail()); results
// pushed before the end are still delivered before it.
//
// Producing end (the recogniser implementation): push(), finish(), fail(),
// callable from any thread. Nothing is delivered synchronously: the consumer
// is always resumed through the main thread's event loop, so a producer on
// the main thread is never re-entered.
//
// Consuming end: next(), main thread only, one awaiter at a time.
class TranscriptionResults {
public:
    TranscriptionResults();
    ~TranscriptionResults();
    TranscriptionResults(const TranscriptionResults&) = delete;
    TranscriptionResults& operator=(const TranscriptionResults&) = delete;

    void push(TranscriptionResult result);
    // Ends the sequence; later pushes and ends are ignored.
    void finish();
    // Ends the sequence with a failure; later pushes and ends are ignored.
    void fail(Error error);

    // The next result; none once the sequence has ended normally; the
    // failure once it has failed; Error::cancelled() when token is cancelled
    // while waiting (the sequence itself is unaffected and can be read on).
    Task<Expected<std::optional<TranscriptionResult>>> next(CancelToken token = CancelToken::none());

    // Ended (normally or by failure) with no result left to read.
    bool isEnded() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace lunavek::platform
