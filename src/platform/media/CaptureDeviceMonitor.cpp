/*
 * Probes GStreamer for video or audio sources and turns each match into a capture device. A
 * monitor is started, asked once and stopped within the call, so no state is kept between lookups.
 * Sound-server monitors of outputs are skipped, and cameras are then put in order. A monitor that
 * fails to start gives an empty list.
 */
#include "platform/media/CaptureDeviceMonitor.h"

#include "platform/media/CaptureGst.h"
#include "platform/media/CaptureSampleBuffer.h"

#include <QCollator>

#include <algorithm>

namespace lunavek::platform {

namespace {

bool propertyIsTrue(const GstStructure* props, const char* key)
{
    // A missing structure, a missing field or a field of another type all count as false.
    gboolean value = FALSE;
    return props && gst_structure_get_boolean(props, key, &value) && value;
}

bool isOutputMonitor(const GstStructure* props)
{
    const gchar* deviceClass = props ? gst_structure_get_string(props, "device.class") : nullptr;
    return deviceClass && g_strcmp0(deviceClass, "monitor") == 0;
}

} // namespace

std::vector<CaptureDevicePtr> CaptureDeviceMonitor::devices(CaptureMediaType mediaType)
{
    ensureGStreamer();
    const char* klass = mediaType == CaptureMediaType::video ? "Video/Source" : "Audio/Source";
    GstObjectPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), klass, nullptr);
    if (!gst_device_monitor_start(monitor.get()))
        return {};
    GList* found = gst_device_monitor_get_devices(monitor.get());
    // The list holds its own device references, so the monitor can stop before the list is read.
    gst_device_monitor_stop(monitor.get());

    std::vector<CaptureDevicePtr> result;
    for (GList* item = found; item; item = item->next) {
        auto* device = GST_DEVICE(item->data);
        if (!gst_device_has_classes(device, klass))
            continue;
        GstStructure* props = gst_device_get_properties(device);
        if (!isOutputMonitor(props))
            result.push_back(CaptureDevice::fromGstDevice(device, mediaType, propertyIsTrue(props, "is-default")));
        if (props)
            gst_structure_free(props);
    }
    g_list_free_full(found, gst_object_unref);

    // Cameras carry no default mark; the lowest device node is the built-in
    // one on a laptop, so order them by node.
    if (mediaType == CaptureMediaType::video) {
        QCollator collator;
        // Numeric mode compares digit runs as numbers: a path ending in video2 sorts before one
        // ending in video10.
        collator.setNumericMode(true);
        std::stable_sort(result.begin(), result.end(), [&](const CaptureDevicePtr& a, const CaptureDevicePtr& b) {
            return collator.compare(a->uniqueID(), b->uniqueID()) < 0;
        });
    }
    return result;
}

} // namespace lunavek::platform
