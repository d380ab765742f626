#include "platform/media/MicrophonePipeline.h"

#include "platform/async/ErrorKind.h"
#include "platform/async/SerialQueue.h"
#include "platform/media/CaptureSampleBuffer.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/base/gstadapter.h>
#include <gst/gst.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace lunavek::platform {

namespace {

// What the appsink accepts: the sample formats the speech sink reads, one
// interleaved plane; rate and channel count are left to the source.
constexpr const char* kAcceptedCaps = "audio/x-raw, format=(string){ " GST_AUDIO_NE(F32) ", " GST_AUDIO_NE(
    S16) ", " GST_AUDIO_NE(S32) " }, layout=(string)interleaved";

// Empty when the caps are missing, do not describe raw audio, use a sample format other than the
// three handled here, or give an AudioFormat that is not valid. onNewSample then drops that sample
// and the stream goes on.
std::optional<AudioFormat> formatOfCaps(GstCaps* caps)
{
    GstAudioInfo info;
    if (!caps || !gst_audio_info_from_caps(&info, caps))
        return std::nullopt;
    SampleFormat sampleFormat;
    switch (GST_AUDIO_INFO_FORMAT(&info)) {
    case GST_AUDIO_FORMAT_F32:
        sampleFormat = SampleFormat::float32;
        break;
    case GST_AUDIO_FORMAT_S16:
        sampleFormat = SampleFormat::int16;
        break;
    case GST_AUDIO_FORMAT_S32:
        sampleFormat = SampleFormat::int32;
        break;
    default:
        return std::nullopt;
    }
    AudioFormat format(GST_AUDIO_INFO_RATE(&info), GST_AUDIO_INFO_CHANNELS(&info), sampleFormat, true);
    if (!format.isValid())
        return std::nullopt;
    return format;
}

// Errors are reported as unavailable unless GStreamer's resource domain says access was not
// authorized, which becomes permission. The domain is compared as well as the code because code
// numbers are unique only within their domain. The parsed error and debug text are copies owned by
// the caller, so both are freed here.
Error errorOfMessage(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    Error result { ErrorKind::unavailable, QStringLiteral("audio input failed") };
    if (error) {
        result.message = QString::fromUtf8(error->message);
        if (error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_NOT_AUTHORIZED)
            result.kind = ErrorKind::permission;
        g_error_free(error);
    }
    g_free(debug);
    return result;
}

} // namespace

// One start-to-stop life of the GStreamer pipeline. The appsink callbacks and
// the bus handler reach it from GStreamer's threads; it is deleted only after
// the pipeline went back to NULL, when those threads are done with it.
struct MicrophonePipeline::Run {
    // Copied from m_runId when the run is built. Ids start at 1, so the 0 of a default
    // PendingStart matches no run.
    quint64 id = 0;
    MicrophonePipeline* owner = nullptr;
    QObject* context = nullptr;
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;

    // Streaming thread only.
    BufferHandler handler;
    // Collects bytes across samples, since the size of GStreamer's buffers need not match
    // bufferFrames.
    GstAdapter* adapter = nullptr;
    std::optional<AudioFormat> format;
    std::shared_ptr<PcmBuffer> buffer;

    // The first error the pipeline posted, from any thread.
    std::mutex errorLock;
    std::optional<Error> error;

    // Drops the run's own references. The pipeline must already be in the NULL state, which
    // teardown sees to before it resets m_run.
    ~Run()
    {
        if (adapter)
            g_object_unref(adapter);
        if (source)
            gst_object_unref(source);
        if (pipeline)
            gst_object_unref(pipeline);
    }

    // Hands on whole buffers of bufferFrames frames; with flush, also what
    // is left at the end of the stream.
    void deliver(bool flush)
    {
        if (!format || !buffer)
            return;
        // Division keeps partial frames back: if a frame takes 4 bytes and 10 are available, 2
        // frames count and 2 bytes stay in the adapter. With flush those 2 frames go out as a
        // short buffer, and the next pass finds 0 whole frames and returns.
        const gsize frameBytes = gsize(format->bytesPerFramePerPlane());
        for (;;) {
            const gsize available = gst_adapter_available(adapter);
            gsize frames = std::min<gsize>(available / frameBytes, bufferFrames);
            if (frames == 0 || (frames < bufferFrames && !flush))
                return;
            // The same buffer is refilled on each pass, so a handler that needs the samples after
            // it returns has to copy them.
            gst_adapter_copy(adapter, buffer->planeData(0), 0, frames * frameBytes);
            gst_adapter_flush(adapter, frames * frameBytes);
            buffer->setFrameLength(std::uint32_t(frames));
            if (handler)
                handler(*buffer);
        }
    }

    // Runs for each sample that reaches the appsink. A null sample means the sink is at end of
    // stream or stopped, and EOS tells upstream to send no more.
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer data)
    {
        auto* run = static_cast<Run*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_EOS;
        const auto format = formatOfCaps(gst_sample_get_caps(sample));
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (format && buffer) {
            if (!run->format || !(*run->format == *format)) {
                // A new format starts a fresh run of buffers.
                gst_adapter_clear(run->adapter);
                // Clearing the adapter discards leftover bytes of the old format undelivered, as
                // they could not be split by the new frame size. The buffer is remade to match.
                run->format = format;
                run->buffer = PcmBuffer::make(*format, bufferFrames);
            }
            // The adapter takes over the reference it is given, while the sample keeps its own,
            // hence the extra ref before the sample is released.
            gst_adapter_push(run->adapter, gst_buffer_ref(buffer));
            run->deliver(false);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    static void onEndOfStream(GstAppSink*, gpointer data) { static_cast<Run*>(data)->deliver(true); }

    // Called in whichever thread posts the message, so it stores the error under the lock and
    // leaves changes to the owner's state to the posted calls. Messages end here: with
    // GST_BUS_DROP the handler must release the message itself. End of stream takes the default
    // branch, so a finished file leaves the run in place until it is torn down.
    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data)
    {
        auto* run = static_cast<Run*>(data);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            Error error = errorOfMessage(message);
            {
                std::lock_guard lock(run->errorLock);
                if (!run->error)
                    run->error = std::move(error);
            }
            postToMain(run->context, [owner = run->owner, id = run->id] { owner->handleBusError(id); });
            break;
        }
        case GST_MESSAGE_STATE_CHANGED:
            // Every element in the pipeline posts its own state changes; just the pipeline's own
            // arrival at PLAYING means the whole chain runs.
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(run->pipeline)) {
                GstState newState = GST_STATE_NULL;
                gst_message_parse_state_changed(message, nullptr, &newState, nullptr);
                if (newState == GST_STATE_PLAYING)
                    postToMain(run->context, [owner = run->owner, id = run->id] { owner->handlePlaying(id); });
            }
            break;
        default:
            break;
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    // Returns a copy and leaves the stored error in place, so a second call gives the same answer.
    // Callers need it before teardown, which destroys the Run.
    std::optional<Error> takeError()
    {
        std::lock_guard lock(errorLock);
        return error;
    }
};

// Shared by the waiting start coroutine, m_pending and the timeout, so the result outlives the run
// and can still be read after stop().
struct MicrophonePipeline::PendingStart {
    quint64 runId = 0;
    SharedCompletion completion;
    TimerHandle timeout;
    Expected<void> result;
};

std::unique_ptr<MicrophonePipeline> MicrophonePipeline::systemDefault(Scheduler& scheduler)
{
    return std::unique_ptr<MicrophonePipeline>(new MicrophonePipeline(Kind::system, {}, scheduler));
}

std::unique_ptr<MicrophonePipeline> MicrophonePipeline::wavFile(const QString& path, Scheduler& scheduler)
{
    return std::unique_ptr<MicrophonePipeline>(new MicrophonePipeline(Kind::wavFile, path, scheduler));
}

MicrophonePipeline::MicrophonePipeline(Kind kind, QString path, Scheduler& scheduler)
    : m_kind(kind), m_path(std::move(path)), m_scheduler(scheduler), m_context(std::make_unique<QObject>())
{
}

// A start that is still waiting completes with the cancelled error.
MicrophonePipeline::~MicrophonePipeline()
{
    stop();
}

// Makes the pipeline and stores it in m_run without starting it. The file variant syncs to the
// clock, so a file arrives at the pace it would play; device samples are passed on as they come.
Expected<void> MicrophonePipeline::build(BufferHandler handler)
{
    ensureGStreamer();
    // Fixed descriptions only; the file's path is set as a property, never
    // written into the description.
    const char* description = m_kind == Kind::system
        ? "autoaudiosrc name=source ! audioconvert ! appsink name=sink sync=false"
        : "filesrc name=source ! wavparse ! audioconvert ! appsink name=sink sync=true";
    GError* parseError = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &parseError);
    if (parseError) {
        const QString message = QString::fromUtf8(parseError->message);
        g_error_free(parseError);
        // gst_parse_launch can return a pipeline together with an error, so both are released.
        if (pipeline)
            gst_object_unref(pipeline);
        return fail(ErrorKind::unavailable, message);
    }
    if (!pipeline)
        return fail(ErrorKind::unavailable, QStringLiteral("audio pipeline could not be made"));

    auto run = std::make_unique<Run>();
    run->id = ++m_runId;
    run->owner = this;
    run->context = m_context.get();
    run->pipeline = pipeline;
    run->source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    run->handler = std::move(handler);
    run->adapter = gst_adapter_new();
    if (m_kind == Kind::wavFile)
        g_object_set(run->source, "location", m_path.toLocal8Bit().constData(), nullptr);

    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstCaps* caps = gst_caps_from_string(kAcceptedCaps);
    g_object_set(sink, "caps", caps, "emit-signals", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks {};
    callbacks.eos = &Run::onEndOfStream;
    callbacks.new_sample = &Run::onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, run.get(), nullptr);
    gst_object_unref(sink);

    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &Run::onBusMessage, run.get(), nullptr);
    gst_object_unref(bus);

    // Moving the unique_ptr leaves the Run at its address, so the raw pointers given to the
    // appsink and the bus stay valid until teardown.
    m_run = std::move(run);
    return {};
}

// Needs m_run at READY, because autoaudiosrc has no chosen child before that.
Expected<void> MicrophonePipeline::checkRealInput()
{
    if (m_kind != Kind::system)
        return {};
    // With no usable input, autoaudiosrc falls back to a source of silence;
    // reading to it would look like a working microphone that hears nothing.
    bool fallback = false;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(m_run->source));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
        auto* child = GST_ELEMENT(g_value_get_object(&item));
        if (GstElementFactory* factory = gst_element_get_factory(child)) {
            const QByteArray name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
            if (name == "audiotestsrc" || name == "fakesrc")
                fallback = true;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(children);
    if (fallback)
        return fail(ErrorKind::unavailable, QStringLiteral("no audio input device"));
    return {};
}

Task<Expected<void>> MicrophonePipeline::start(BufferHandler handler)
{
    // Ends an earlier run or pending start first, so there is one run at a time.
    stop();
    if (auto built = build(std::move(handler)); !built)
        co_return built;

    // READY opens the device (autoaudiosrc picks its real source here).
    if (gst_element_set_state(m_run->pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        const Error error = m_run->takeError().value_or(
            Error { ErrorKind::unavailable, QStringLiteral("audio input could not be opened") });
        teardown();
        co_return std::unexpected(error);
    }
    // Checked before PLAYING so that no invented silence reaches the handler.
    if (auto real = checkRealInput(); !real) {
        teardown();
        co_return real;
    }

    auto pending = std::make_shared<PendingStart>();
    pending->runId = m_runId;
    // Registered before PLAYING is requested, since the messages that settle the start can be
    // posted from other threads before that call returns.
    m_pending = pending;
    const GstStateChangeReturn change = gst_element_set_state(m_run->pipeline, GST_STATE_PLAYING);
    if (change == GST_STATE_CHANGE_FAILURE) {
        finishStart(pending,
            std::unexpected(m_run->takeError().value_or(
                Error { ErrorKind::unavailable, QStringLiteral("audio input could not start") })));
    } else if (change == GST_STATE_CHANGE_SUCCESS) {
        finishStart(pending, {});
    } else if (!pending->completion.isComplete()) {
        pending->timeout = m_scheduler.singleShot(startTimeoutSeconds, [this, pending] {
            finishStart(pending, fail(ErrorKind::unavailable, QStringLiteral("audio input did not start in time")));
        });
    }
    // Only the shared state is touched after the wait: stop() or the
    // destructor may have ended this object's run meanwhile.
    co_await pending->completion;
    co_return pending->result;
}

// Settles a start once; later calls for it return at once, so PLAYING, an error, the timeout and
// stop() may come in any order. The pointer is taken by value because callers pass m_pending
// itself, which is reset here. A failure tears down the run only if it is still the current one.
// Completing comes last, so the waiter finds the result and the state already set.
void MicrophonePipeline::finishStart(std::shared_ptr<PendingStart> pending, Expected<void> result)
{
    if (pending->completion.isComplete())
        return;
    pending->timeout.cancel();
    pending->result = std::move(result);
    if (m_pending == pending)
        m_pending.reset();
    if (pending->result)
        m_running = true;
    else if (pending->runId == m_runId)
        teardown();
    pending->completion.complete();
}

void MicrophonePipeline::handlePlaying(quint64 runId)
{
    if (m_pending && m_pending->runId == runId)
        finishStart(m_pending, {});
}

// If run 3 fails and run 4 has begun before this call arrives, the ids differ and run 4 is left
// alone.
void MicrophonePipeline::handleBusError(quint64 runId)
{
    if (!m_run || m_run->id != runId)
        return;
    const Error error = m_run->takeError().value_or(Error { ErrorKind::unavailable, QString() });
    if (m_pending && m_pending->runId == runId) {
        finishStart(m_pending, std::unexpected(error));
        return;
    }
    // A microphone that fails while running simply stops delivering; the
    // speech engine notices the missing audio.
    teardown();
}

void MicrophonePipeline::stop()
{
    if (m_pending)
        finishStart(m_pending, std::unexpected(Error::cancelled()));
    // Does nothing more when finishStart has already torn the run down.
    teardown();
}

void MicrophonePipeline::teardown()
{
    m_running = false;
    if (!m_run)
        return;
    // Going to NULL joins the streaming threads, so no callback runs after it.
    gst_element_set_state(m_run->pipeline, GST_STATE_NULL);
    // The handler is removed after the state change, which still posts messages through it, and
    // before the Run it points to is freed.
    GstBus* bus = gst_element_get_bus(m_run->pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    m_run.reset();
}

} // namespace lunavek::platform
