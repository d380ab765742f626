#pragma once

#include "platform/async/Error.h"
#include "platform/media/CaptureSampleBuffer.h"

#include <QString>

#include <memory>

typedef struct _GstDevice GstDevice;
typedef struct _GstElement GstElement;

namespace lunavek::platform {

// One camera or microphone. Either a device that GStreamer's device monitor
// found, or a source written as a GStreamer element description (the
// synthetic test pattern and tone), of media type video or audio. Immutable and shared; the recorder and
// the preview compare devices by identity.
class CaptureDevice {
public:
    // A monitored device; takes its own reference to device.
    static std::shared_ptr<const CaptureDevice> fromGstDevice(
        GstDevice* device, CaptureMediaType mediaType, bool isDefault);
    // A source built from an element description such as
    // "videotestsrc is-live=true ! capsfilter caps=video/x-raw,width=1280".
    // A camera description whose frames are compressed (JPEG, as many
    // webcams send) says so with needsDecoding.
    static std::shared_ptr<const CaptureDevice> fromDescription(CaptureMediaType mediaType, QString uniqueID,
        QString localizedName, QString description, bool isDefault = true, bool needsDecoding = false);

    ~CaptureDevice();
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    CaptureMediaType mediaType() const { return m_mediaType; }
    const QString& uniqueID() const { return m_uniqueID; }
    const QString& localizedName() const { return m_localizedName; }
    // The system's default source of its kind (a laptop's built-in camera,
    // the sound server's default input).
    bool isDefault() const { return m_isDefault; }
    // Whether its frames may be compressed and need decoding before
    // conversion: true for every monitored camera.
    bool mayNeedDecoding() const { return m_mayNeedDecoding; }

    // A new source element for this device (floating reference), or why it
    // cannot be made. The element is not opened yet.
    Expected<GstElement*> makeSourceElement(const QString& name) const;

private:
    CaptureDevice(CaptureMediaType mediaType, QString uniqueID, QString localizedName, bool isDefault);

    CaptureMediaType m_mediaType;
    QString m_uniqueID;
    QString m_localizedName;
    bool m_isDefault;
    bool m_mayNeedDecoding = false;
    GstDevice* m_gstDevice = nullptr;
    QString m_description;
};

using CaptureDevicePtr = std::shared_ptr<const CaptureDevice>;

// Opens the device's source briefly, as capture would, and closes it again:
// false when the device exists but cannot be opened (refused, busy, gone).
bool canOpenCaptureDevice(const CaptureDevice& device);

} // namespace lunavek::platform
