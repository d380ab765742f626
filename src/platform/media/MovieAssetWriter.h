#pragma once

#include "platform/async/Error.h"
#include "platform/media/MovieAssetWriterSamples.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lunavek::platform {

class MovieAssetWriterInput;

// Writes one QuickTime movie with an H.264 video input and an AAC audio
// input. The order of use: create, add the inputs, startWriting,
// startSession at a source time (the movie's time zero), append samples
// while the inputs are ready, then finishWriting or cancelWriting.
//
// Appending never waits on the encoders: samples go into a bounded queue
// that the writer's own thread encodes and muxes. While that queue is full
// the input is not ready and a sample appended anyway is refused. Errors
// met while encoding or writing (a full disk, say) end in the failed status
// with the error; the take then reveals itself when it is finished.
class MovieAssetWriter {
public:
    struct Options {
        // Frames and buffers that may wait for the encoders.
        int videoQueueLimit = 8;
        int audioQueueLimit = 256;
        // For offline writing (benchmarks, tools): readiness waits for room
        // in the queue instead of answering false.
        bool waitWhenBusy = false;
        // Makes the destination behave like a disk holding only this many
        // bytes: writes past it fail with "no space left".
        std::optional<int64_t> storageCapacity;
    };

    static Expected<std::unique_ptr<MovieAssetWriter>> create(const QString& path, Options options);
    static Expected<std::unique_ptr<MovieAssetWriter>> create(const QString& path) { return create(path, {}); }
    // A writer that was started and not finished is cancelled.
    ~MovieAssetWriter();
    MovieAssetWriter(const MovieAssetWriter&) = delete;
    MovieAssetWriter& operator=(const MovieAssetWriter&) = delete;

    QString path() const;
    MovieWriterStatus status() const;
    std::optional<Error> error() const;

    // Inputs can be added, once each, before startWriting only.
    bool canAddVideoInput(const MovieVideoSettings& settings) const;
    std::shared_ptr<MovieAssetWriterInput> addVideoInput(const MovieVideoSettings& settings);
    bool canAddAudioInput(const MovieAudioSettings& settings) const;
    std::shared_ptr<MovieAssetWriterInput> addAudioInput(const MovieAudioSettings& settings);

    // Creates the file, opens the encoders and writes the header. False
    // (status failed, with the error) when any of that fails.
    bool startWriting();
    // Samples earlier than this source time are not written. Set once.
    void startSession(MediaTime sourceTime);
    // Encodes what is queued, flushes both encoders, writes the trailer and
    // closes the file on the writer's thread, then calls completion there
    // (status completed, or failed with the error).
    void finishWriting(std::function<void()> completion);
    // Stops writing at once; the queued samples are dropped and the file is
    // left as it stands. No completion follows.
    void cancelWriting();

    struct State;

private:
    explicit MovieAssetWriter(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

// One input of a MovieAssetWriter. Thread-safe.
class MovieAssetWriterInput {
public:
    enum class Kind { video, audio };

    Kind kind() const { return m_kind; }
    // Writing, not marked finished, and room in the queue.
    bool isReadyForMoreMediaData() const;
    // False when the sample is refused: wrong kind, not ready, malformed,
    // or (video) not later than the previous frame or before the session.
    bool append(const MovieVideoFrame& frame);
    bool append(const MoviePcmBuffer& buffer);
    void markAsFinished();

    MovieAssetWriterInput(std::shared_ptr<MovieAssetWriter::State> state, Kind kind);

private:
    std::shared_ptr<MovieAssetWriter::State> m_state;
    Kind m_kind;
};

} // namespace lunavek::platform
