/*
 * Wraps a camera or microphone and turns it into a GStreamer source element on request. A device
 * is built either from a monitored GstDevice or from an element description, and
 * makeSourceElement() picks its path by whether m_gstDevice is set. canOpenCaptureDevice() makes
 * such an element, takes it to READY and discards it.
 */
#include "platform/media/CaptureDevice.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/CaptureGst.h"
#include "platform/media/CaptureSampleBuffer.h"

namespace lunavek::platform {

CaptureDevice::CaptureDevice(CaptureMediaType mediaType, QString uniqueID, QString localizedName, bool isDefault)
    : m_mediaType(mediaType), m_uniqueID(std::move(uniqueID)), m_localizedName(std::move(localizedName)),
      m_isDefault(isDefault)
{
}

CaptureDevice::~CaptureDevice()
{
    if (m_gstDevice)
        gst_object_unref(m_gstDevice);
}

std::shared_ptr<const CaptureDevice> CaptureDevice::fromGstDevice(
    GstDevice* device, CaptureMediaType mediaType, bool isDefault)
{
    ensureGStreamer();
    gchar* displayName = gst_device_get_display_name(device);
    const QString name = QString::fromUtf8(displayName ? displayName : "");
    g_free(displayName);

    // A stable identifier: the device node or the sound server's source name
    // when the provider reports one, else the display name.
    QString id;
    if (GstStructure* props = gst_device_get_properties(device)) {
        // The first key with a string value wins: a device reporting both device.path and
        // node.name is identified by device.path, whatever its node.name says.
        for (const char* key : { "device.path", "api.v4l2.path", "node.name", "udev.id", "device.name" }) {
            if (const gchar* value = gst_structure_get_string(props, key)) {
                id = QString::fromUtf8(value);
                break;
            }
        }
        gst_structure_free(props);
    }
    if (id.isEmpty())
        id = name;

    auto* result = new CaptureDevice(mediaType, id, name, isDefault);
    // This reference lasts as long as the CaptureDevice, whose destructor drops it, so the caller
    // may release its own at once.
    result->m_gstDevice = GST_DEVICE(gst_object_ref(device));
    result->m_mayNeedDecoding = mediaType == CaptureMediaType::video;
    return std::shared_ptr<const CaptureDevice>(result);
}

std::shared_ptr<const CaptureDevice> CaptureDevice::fromDescription(CaptureMediaType mediaType, QString uniqueID,
    QString localizedName, QString description, bool isDefault, bool needsDecoding)
{
    auto* result = new CaptureDevice(mediaType, std::move(uniqueID), std::move(localizedName), isDefault);
    result->m_description = std::move(description);
    result->m_mayNeedDecoding = needsDecoding;
    return std::shared_ptr<const CaptureDevice>(result);
}

Expected<GstElement*> CaptureDevice::makeSourceElement(const QString& name) const
{
    ensureGStreamer();
    const QByteArray elementName = name.toUtf8();
    if (m_gstDevice) {
        GstElement* element = gst_device_create_element(m_gstDevice, elementName.constData());
        if (!element)
            return fail(ErrorKind::unavailable, QStringLiteral("cannot create a source for %1").arg(m_localizedName));
        return element;
    }
    GError* error = nullptr;
    // TRUE gives the bin ghost pads for the unlinked pads inside, so a whole description links
    // like a single source element.
    GstElement* bin = gst_parse_bin_from_description(m_description.toUtf8().constData(), TRUE, &error);
    // The parser can return a bin and still set an error for a recoverable problem. A null bin is
    // what counts as failure, and the error is freed on both paths.
    if (!bin) {
        const QString text = gstErrorText(error, m_description);
        g_clear_error(&error);
        return fail(ErrorKind::unavailable, text);
    }
    g_clear_error(&error);
    gst_object_set_name(GST_OBJECT(bin), elementName.constData());
    return bin;
}

bool canOpenCaptureDevice(const CaptureDevice& device)
{
    auto element = device.makeSourceElement(QStringLiteral("probe"));
    if (!element)
        return false;
    // The new element's reference is floating; sinking it makes it ours, so the unref below frees
    // the element.
    GstElement* source = GST_ELEMENT(gst_object_ref_sink(*element));
    // Sources open their device on the way to READY.
    const GstStateChangeReturn opened = gst_element_set_state(source, GST_STATE_READY);
    // An element must be back in NULL before its last reference goes, even when opening failed.
    gst_element_set_state(source, GST_STATE_NULL);
    gst_object_unref(source);
    return opened != GST_STATE_CHANGE_FAILURE;
}

} // namespace lunavek::platform
