/*
 * Builds and runs one GStreamer pipeline that feeds recorded video, recorded audio and an
 * on-screen preview. configure() assembles the graph, opens the devices once as a test and
 * publishes the pipeline; startRunning() and stopRunning() then change its state. The camera
 * passes through a tee into a recording branch and a preview branch, while the microphone has a
 * branch of its own. Appsink callbacks hand samples over on streaming threads, bus messages move
 * the atomic phase to stopped on errors, and applyPreviewSettings() adjusts the preview branch
 * while it runs.
 */
#include "platform/media/CapturePipelineSession.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/CaptureGst.h"
#include "platform/media/CaptureSampleBuffer.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace lunavek::platform {

namespace {

// The camera's picture: at most 1280 × 720 at 30 frames a second, raw or
// as JPEG frames that are decoded.
constexpr const char* kCameraCaps
    = "video/x-raw,width=(int)[1,1280],height=(int)[1,720],framerate=(fraction)[1/1,30/1];"
      "image/jpeg,width=(int)[1,1280],height=(int)[1,720],framerate=(fraction)[1/1,30/1]";
constexpr const char* kVideoOutputCaps = "video/x-raw,format=NV12";
constexpr const char* kAudioOutputCaps = "audio/x-raw,format=S16LE,layout=interleaved,channels=(int)[1,2]";

GstElement* makeElement(const char* factory, const char* name)
{
    return gst_element_factory_make(factory, name);
}

// An empty size leaves width and height open, so the scaler passes the picture at its own size.
// Square pixels are demanded because the QImage is given just a width and height, with no pixel
// shape.
GstCaps* previewCaps(QSize size)
{
    GstCaps* caps = gst_caps_new_simple(
        "video/x-raw", "format", G_TYPE_STRING, "BGRx", "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    if (!size.isEmpty())
        gst_caps_set_simple(caps, "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT, size.height(), nullptr);
    return caps;
}

void setCaps(GstElement* capsfilter, const char* text)
{
    GstCaps* caps = gst_caps_from_string(text);
    g_object_set(capsfilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

// Keeps a mapped BGRx frame alive for as long as an image refers to it.
struct MappedFrame {
    GstSample* sample = nullptr;
    GstVideoFrame frame {};
};

// QImage's cleanup function, run when the last image sharing the pixels goes away, on whichever
// thread that happens. The frame is unmapped before the sample that holds its buffer is released.
void releaseMappedFrame(void* info)
{
    auto* mapped = static_cast<MappedFrame*>(info);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

// Wraps the frame's memory without copying it. The image must use the frame's own stride, since
// rows may be padded. BGRx bytes match Format_RGB32 on a little-endian machine. Missing caps, a
// missing buffer or a failed mapping give a null image, which onPreviewSample() skips.
QImage imageFromSample(GstSample* sample)
{
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    auto* mapped = new MappedFrame;
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
        delete mapped;
        return {};
    }
    mapped->sample = gst_sample_ref(sample);
    return QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
        GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
        GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32, releaseMappedFrame, mapped);
}

// Pipelines whose GObject still exists, which can outlast the Pipeline struct if something else
// holds a reference.
std::atomic<int> g_livePipelines { 0 };

} // namespace

// The graph of one configuration and what its callbacks point at. The bin owns the elements, so
// the element pointers other than pipeline are borrowed and valid only while it lives.
struct CapturePipelineSession::Pipeline {
    GstElement* pipeline = nullptr; // owned
    GstElement* tee = nullptr;
    GstElement* previewValve = nullptr;
    GstElement* previewMirror = nullptr;
    GstElement* previewFilter = nullptr;
    GstElement* previewScaler = nullptr;
    std::shared_ptr<CaptureDataOutput> videoOutput;
    std::shared_ptr<CaptureDataOutput> audioOutput;
    CapturePreviewOutput* preview = nullptr;
    std::mutex sourceSizeMutex;
    QSize previewSourceSize; // the picture's size before scaling, once negotiated
    CapturePipelineSession* session = nullptr;

    // The destructor body runs before the members are destroyed. Going to NULL stops the streaming
    // threads first, so no callback can reach an output that has already been released.
    ~Pipeline()
    {
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }
};

namespace {

GstFlowReturn onDataSample(GstAppSink* sink, gpointer user)
{
    auto* output = static_cast<CaptureDataOutput*>(user);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    // The pulled reference passes to the sample buffer, hence no unref here, unlike in
    // onPreviewSample().
    output->deliver(CaptureSampleBuffer::adopt(sample));
    return GST_FLOW_OK;
}

GstFlowReturn onPreviewSample(GstAppSink* sink, gpointer user)
{
    auto* preview = static_cast<CapturePreviewOutput*>(user);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    QImage frame = imageFromSample(sample);
    gst_sample_unref(sample);
    if (!frame.isNull())
        preview->submitFrame(std::move(frame));
    return GST_FLOW_OK;
}

// The appsink copies the callback table, so a local one is enough. It takes no ownership of user,
// which must outlive the streaming threads.
void installSampleCallback(GstElement* appsink, GstFlowReturn (*callback)(GstAppSink*, gpointer), gpointer user)
{
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = callback;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, user, nullptr);
}

// With dropsWhenFull the oldest buffer makes way for a new one; a maxBuffers of 0 means no limit.
// Null caps accept whatever arrives, which suits the preview, where the capsfilter upstream sets
// the format. Buffers are passed on at once because sync is off; their timestamps are kept.
GstElement* makeAppSink(const char* name, const char* caps, bool dropsWhenFull, int maxBuffers)
{
    GstElement* sink = makeElement("appsink", name);
    if (!sink)
        return nullptr;
    GstCaps* sinkCaps = caps ? gst_caps_from_string(caps) : nullptr;
    // Not waiting for a first buffer: the preview sink may see none while nobody watches.
    g_object_set(sink, "sync", FALSE, "async", FALSE, "emit-signals", FALSE, "enable-last-sample", FALSE, "drop",
        dropsWhenFull, "max-buffers", guint(maxBuffers), nullptr);
    if (sinkCaps) {
        g_object_set(sink, "caps", sinkCaps, nullptr);
        gst_caps_unref(sinkCaps);
    }
    return sink;
}

} // namespace

CapturePipelineSession::CapturePipelineSession()
{
    ensureGStreamer();
    m_preview.setSettingsChangedHandler([this] { applyPreviewSettings(); });
}

CapturePipelineSession::~CapturePipelineSession()
{
    // Cleared first, so a late change of preview settings cannot call into a session being torn
    // down.
    m_preview.setSettingsChangedHandler({});
    stopRunning();
    releasePipeline();
}

int CapturePipelineSession::livePipelineCount()
{
    return g_livePipelines.load();
}

void CapturePipelineSession::releasePipeline()
{
    // Taken out under the lock, torn down outside it: tearing down waits for
    // the streaming threads, which may be waiting for the lock themselves.
    std::unique_ptr<Pipeline> old;
    {
        std::lock_guard lock(m_previewMutex);
        old = std::move(m_pipeline);
    }
    old.reset();
}

Expected<void> CapturePipelineSession::configure(const CaptureSessionConfiguration& configuration)
{
    if (m_phase.load() != Phase::stopped)
        return fail(ErrorKind::invalidArgument, QStringLiteral("the capture session is running"));
    if (!configuration.camera || !configuration.microphone || !configuration.videoOutput || !configuration.audioOutput)
        return fail(ErrorKind::invalidArgument, QStringLiteral("a device or an output is missing"));

    // The old pipeline goes before the new one is built. If a later step fails, the session is
    // left with no pipeline and startRunning() does nothing.
    releasePipeline();

    auto built = std::make_unique<Pipeline>();
    built->session = this;
    built->preview = &m_preview;
    built->videoOutput = configuration.videoOutput;
    built->audioOutput = configuration.audioOutput;
    built->pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("lunavek-capture")));
    g_livePipelines.fetch_add(1);
    // The count falls when the last reference to the pipeline goes, so a leaked reference shows up
    // in livePipelineCount().
    g_object_weak_ref(
        G_OBJECT(built->pipeline), [](gpointer, GObject*) { g_livePipelines.fetch_sub(1); }, nullptr);
    GstBin* bin = GST_BIN(built->pipeline);

    auto camera = configuration.camera->makeSourceElement(QStringLiteral("camera"));
    if (!camera)
        return std::unexpected(camera.error());
    auto microphone = configuration.microphone->makeSourceElement(QStringLiteral("microphone"));
    if (!microphone) {
        // The camera element is in no bin yet and its reference is floating, so it must be sunk
        // and released by hand.
        gst_object_unref(gst_object_ref_sink(*camera));
        return std::unexpected(microphone.error());
    }

    GstElement* cameraFilter = makeElement("capsfilter", "camera-caps");
    GstElement* decoder
        = configuration.camera->mayNeedDecoding() ? makeElement("decodebin", "camera-decoder") : nullptr;
    GstElement* tee = makeElement("tee", "camera-tee");

    GstElement* videoQueue = makeElement("queue", "video-queue");
    GstElement* videoConvert = makeElement("videoconvert", "video-convert");
    GstElement* videoFilter = makeElement("capsfilter", "video-caps");
    GstElement* videoMirror = makeElement("videoflip", "video-mirror");
    GstElement* videoSink = makeAppSink("video-sink", kVideoOutputCaps, true, 2);

    GstElement* previewQueue = makeElement("queue", "preview-queue");
    GstElement* previewValve = makeElement("valve", "preview-valve");
    GstElement* previewLevel = makeElement("videoflip", "preview-level");
    GstElement* previewMirror = makeElement("videoflip", "preview-mirror");
    GstElement* previewScaler = makeElement("videoconvertscale", "preview-scale");
    GstElement* previewFilter = makeElement("capsfilter", "preview-caps");
    GstElement* previewSink = makeAppSink("preview-sink", nullptr, true, 1);

    GstElement* audioQueue = makeElement("queue", "audio-queue");
    GstElement* audioConvert = makeElement("audioconvert", "audio-convert");
    GstElement* audioResample = makeElement("audioresample", "audio-resample");
    GstElement* audioFilter = makeElement("capsfilter", "audio-caps");
    GstElement* audioSink = makeAppSink("audio-sink", kAudioOutputCaps, false, 0);

    GstElement* all[] = { *camera, *microphone, cameraFilter, tee, videoQueue, videoConvert, videoFilter, videoMirror,
        videoSink, previewQueue, previewValve, previewLevel, previewMirror, previewScaler, previewFilter, previewSink,
        audioQueue, audioConvert, audioResample, audioFilter, audioSink };
    // The decoder is optional and stays out of the array, where a null entry counts as missing. It
    // is an error only when the camera may need it.
    bool complete = !(configuration.camera->mayNeedDecoding() && !decoder);
    for (GstElement* element : all) {
        // The bin takes over each floating reference. Elements that were made are added even when
        // another is missing, so that every return from here on frees them with the pipeline.
        if (element)
            gst_bin_add(bin, element);
        else
            complete = false;
    }
    if (decoder)
        gst_bin_add(bin, decoder);
    if (!complete)
        return fail(ErrorKind::unavailable, QStringLiteral("a GStreamer element for capture is missing"));

    setCaps(cameraFilter, kCameraCaps);
    setCaps(videoFilter, kVideoOutputCaps);
    setCaps(audioFilter, kAudioOutputCaps);
    g_object_set(videoMirror, "video-direction",
        configuration.videoOutput->isVideoMirrored() ? GST_VIDEO_ORIENTATION_HORIZ : GST_VIDEO_ORIENTATION_IDENTITY,
        nullptr);
    // The writer may stall on a slow disk; old frames go, new ones come.
    g_object_set(videoQueue, "leaky", 2 /* downstream */, "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time",
        guint64(0), nullptr);
    // One frame is enough for a preview: a newer one replaces it. The zero byte and time limits
    // are switched off, leaving the buffer count as the sole limit.
    g_object_set(
        previewQueue, "leaky", 2, "max-size-buffers", 1u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
    // Caps are sticky events, so they pass a closed valve and the probe below learns the picture
    // size even while nobody watches.
    g_object_set(previewValve, "drop-mode", 1 /* forward sticky events */, nullptr);
    // Turns the picture by the orientation tag in the stream. It comes before the mirror, so the
    // flip is left to right as the viewer sees it.
    g_object_set(previewLevel, "video-direction", GST_VIDEO_ORIENTATION_AUTO, nullptr);
    // Not leaky, unlike the video queues: when full it holds the source back instead of discarding
    // sound.
    g_object_set(audioQueue, "max-size-time", guint64(2 * GST_SECOND), nullptr);
    if (decoder) {
        GstCaps* raw = gst_caps_from_string("video/x-raw");
        g_object_set(decoder, "caps", raw, nullptr);
        gst_caps_unref(raw);
    }

    bool linked = gst_element_link(*camera, cameraFilter);
    if (decoder) {
        linked = linked && gst_element_link(cameraFilter, decoder);
        // decodebin gets its source pad once it has recognised the stream, so the link to the tee
        // is made at that moment. A further pad finds the tee taken and is left unlinked.
        g_signal_connect(decoder, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer teeElement) {
            GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(teeElement), "sink");
            if (!gst_pad_is_linked(sinkPad))
                gst_pad_link(pad, sinkPad);
            gst_object_unref(sinkPad);
        }),
            tee);
    } else {
        linked = linked && gst_element_link(cameraFilter, tee);
    }
    linked
        = linked && gst_element_link_many(tee, videoQueue, videoConvert, videoFilter, videoMirror, videoSink, nullptr);
    linked = linked
        && gst_element_link_many(tee, previewQueue, previewValve, previewLevel, previewMirror, previewScaler,
            previewFilter, previewSink, nullptr);
    linked = linked
        && gst_element_link_many(*microphone, audioQueue, audioConvert, audioResample, audioFilter, audioSink, nullptr);
    if (!linked)
        return fail(ErrorKind::unavailable, QStringLiteral("the capture elements cannot be linked"));

    installSampleCallback(videoSink, onDataSample, built->videoOutput.get());
    installSampleCallback(audioSink, onDataSample, built->audioOutput.get());
    installSampleCallback(previewSink, onPreviewSample, &m_preview);

    // The picture's size as it reaches the scaler, to know what covers the
    // viewport.
    GstPad* scalerSink = gst_element_get_static_pad(previewScaler, "sink");
    // Caps seen here already include the turn made by preview-level: a 1280 × 720 picture turned
    // by a quarter arrives as 720 × 1280.
    gst_pad_add_probe(
        scalerSink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        +[](GstPad*, GstPadProbeInfo* info, gpointer user) -> GstPadProbeReturn {
            GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
                return GST_PAD_PROBE_OK;
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            GstVideoInfo videoInfo;
            if (caps && gst_video_info_from_caps(&videoInfo, caps)) {
                auto* pipeline = static_cast<Pipeline*>(user);
                {
                    // Released before applyPreviewSettings(), which takes m_previewMutex and then
                    // this lock. Holding it across the call would reverse that order and could
                    // deadlock.
                    std::lock_guard lock(pipeline->sourceSizeMutex);
                    pipeline->previewSourceSize = QSize(videoInfo.width, videoInfo.height);
                }
                pipeline->session->applyPreviewSettings();
            }
            return GST_PAD_PROBE_OK;
        },
        built.get(), nullptr);
    gst_object_unref(scalerSink);

    GstBus* bus = gst_element_get_bus(built->pipeline);
    // A sync handler runs on the thread that posts the message, so errors are seen without a main
    // loop, possibly while a state change is still in progress.
    gst_bus_set_sync_handler(
        bus,
        +[](GstBus*, GstMessage* message, gpointer user) -> GstBusSyncReply {
            static_cast<CapturePipelineSession*>(user)->onBusMessage(message);
            // Dropping a message is the handler's own unref; a message kept
            // holds its source, and with it the whole pipeline, alive.
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);

    built->tee = tee;
    built->previewValve = previewValve;
    built->previewMirror = previewMirror;
    built->previewFilter = previewFilter;
    built->previewScaler = previewScaler;

    // Opening the devices proves the configuration; capture starts later.
    {
        // Emptied so that any text found after the READY attempt comes from this attempt. The bus
        // handler fills it in while the state change runs.
        std::lock_guard lock(m_errorMutex);
        m_lastError.clear();
    }
    if (gst_element_set_state(built->pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        std::lock_guard lock(m_errorMutex);
        const QString text
            = m_lastError.isEmpty() ? QStringLiteral("the capture devices cannot be opened") : m_lastError;
        return fail(ErrorKind::unavailable, text);
    }
    // Closes the devices again until startRunning().
    gst_element_set_state(built->pipeline, GST_STATE_NULL);

    {
        std::lock_guard lock(m_previewMutex);
        m_pipeline = std::move(built);
    }
    // Viewers, mirroring and viewport may have been set before there was a pipeline to apply them
    // to.
    applyPreviewSettings();
    return {};
}

void CapturePipelineSession::startRunning()
{
    if (!m_pipeline || m_phase.load() != Phase::stopped)
        return;
    // Reset before the phase becomes starting, because the bus handler sets it in that phase;
    // resetting it afterwards could erase a real failure.
    m_failedWhileStarting = false;
    m_phase = Phase::starting;
    GstElement* pipeline = m_pipeline->pipeline;
    GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Waits for the change to finish, with milliseconds turned into nanoseconds: 1000 ms becomes
    // 1,000,000,000. A result that is still ASYNC has timed out and counts as a failure. Live
    // sources usually answer NO_PREROLL, which is accepted.
    if (result == GST_STATE_CHANGE_ASYNC)
        result = gst_element_get_state(pipeline, nullptr, nullptr, GstClockTime(startTimeoutMs) * GST_MSECOND);
    if (result == GST_STATE_CHANGE_FAILURE || result == GST_STATE_CHANGE_ASYNC || m_failedWhileStarting) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        m_phase = Phase::stopped;
        return;
    }
    Phase expected = Phase::starting;
    // A stop or an error may have moved the phase to stopped since the check above. A plain store
    // would overwrite that, so the exchange fails instead and the pipeline is shut down.
    if (!m_phase.compare_exchange_strong(expected, Phase::running))
        gst_element_set_state(pipeline, GST_STATE_NULL);
}

void CapturePipelineSession::stopRunning()
{
    // Set before the state change, so an error posted during shutdown finds the phase stopped and
    // is not reported as an interruption. The pipeline is taken to NULL whatever the phase was,
    // which also closes one that failed while running.
    m_phase = Phase::stopped;
    if (m_pipeline)
        gst_element_set_state(m_pipeline->pipeline, GST_STATE_NULL);
}

// Runs on the posting thread, often a streaming thread. It changes the phase but not the
// pipeline's state, since going to NULL from a streaming thread would wait for that same thread.
void CapturePipelineSession::onBusMessage(GstMessage* message)
{
    const auto type = GST_MESSAGE_TYPE(message);
    if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_EOS)
        return;
    QString text = QStringLiteral("the capture devices stopped");
    if (type == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        text = gstErrorText(error, text);
        g_clear_error(&error);
    }
    {
        std::lock_guard lock(m_errorMutex);
        m_lastError = text;
    }
    Phase current = m_phase.load();
    if (current == Phase::starting) {
        m_failedWhileStarting = true;
        m_phase.compare_exchange_strong(current, Phase::stopped);
        return;
    }
    // The exchange lets one message win. If camera and microphone fail together, the first moves
    // running to stopped and reports; the second finds it stopped and stays silent.
    if (current == Phase::running && m_phase.compare_exchange_strong(current, Phase::stopped))
        reportInterruption(Error { ErrorKind::unavailable, text });
}

// Called for changed settings, after configure() and from the caps probe, so it can run on several
// threads. The lock keeps the pipeline from being released meanwhile.
void CapturePipelineSession::applyPreviewSettings()
{
    std::lock_guard lock(m_previewMutex);
    if (!m_pipeline)
        return;
    // With no viewers the valve drops frames before the flips and the scaler, which saves their
    // work.
    g_object_set(m_pipeline->previewValve, "drop", m_preview.viewerCount() == 0, nullptr);
    g_object_set(m_pipeline->previewMirror, "video-direction",
        m_preview.isVideoMirrored() ? GST_VIDEO_ORIENTATION_HORIZ : GST_VIDEO_ORIENTATION_IDENTITY, nullptr);
    QSize source;
    {
        std::lock_guard sizeLock(m_pipeline->sourceSizeMutex);
        source = m_pipeline->previewSourceSize;
    }
    // The source size is empty until the first caps have reached the scaler; the probe calls again
    // once it is known.
    const QSize target = CapturePreviewOutput::coveringFrameSize(source, m_preview.viewportSize());
    GstCaps* wanted = previewCaps(target);
    GstCaps* current = nullptr;
    g_object_get(m_pipeline->previewFilter, "caps", &current, nullptr);
    // Setting caps makes the branch negotiate again, so equal caps are left alone. The getter
    // returned a reference of our own, which is released below.
    if (!current || !gst_caps_is_equal(current, wanted))
        g_object_set(m_pipeline->previewFilter, "caps", wanted, nullptr);
    if (current)
        gst_caps_unref(current);
    gst_caps_unref(wanted);
}

} // namespace lunavek::platform
