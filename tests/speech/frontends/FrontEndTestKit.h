#pragma once

#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "platform/media/CaptureSampleBuffer.h"
#include "platform/media/PcmBuffer.h"
#include "support/FakeDevicePermissions.h"
#include "support/FakeMicrophone.h"
#include "support/FakeSpeechRecognizer.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace lunavek::test {

// The format the fake recogniser asks for, so buffers in it are copied
// straight through the sink.
inline const platform::AudioFormat kSpeechFormat = platform::AudioFormat::standard(16000, 1);

// One microphone buffer of 1024 frames of voice-level audio.
inline std::shared_ptr<platform::PcmBuffer> voiceBuffer()
{
    auto buffer = platform::PcmBuffer::make(kSpeechFormat, 1024);
    buffer->setFrameLength(1024);
    float* samples = buffer->channelData<float>(0);
    for (int i = 0; i < 1024; ++i)
        samples[i] = i % 2 ? 0.2f : -0.2f;
    return buffer;
}

// One camera audio sample of 1024 frames of voice-level audio.
inline platform::CaptureSampleBuffer voiceSample()
{
    std::vector<float> samples(1024);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 2 ? 0.2f : -0.2f;
    return platform::CaptureSampleBuffer::makeAudio(
        kSpeechFormat, std::as_bytes(std::span(samples)), platform::MediaTime::zero());
}

inline void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Frames the newest analyzer has taken, 0 when there is none.
inline std::int64_t heardFrames(const FakeSpeechRecognizer& recognizer)
{
    auto analyzer = recognizer.lastAnalyzer();
    return analyzer ? analyzer->framesReceived() : 0;
}

// Every analyzer made so far has been finished (or let go of).
inline bool noRecogniserRunning(const FakeSpeechRecognizer& recognizer)
{
    for (int i = 0; i < recognizer.analyzerCount(); ++i)
        if (auto analyzer = recognizer.analyzer(i); analyzer && !analyzer->isFinished())
            return false;
    return true;
}

} // namespace lunavek::test
