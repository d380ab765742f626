#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/CapturePreviewOutput.h"

#include <QPointer>
#include <QtWidgets/QWidget>

namespace lunavek {

namespace platform {
class CaptureSession;
} // namespace platform

// The live picture of the camera recorder's session: mirrored like a looking
// glass, filling the whole view (cropped, never letterboxed) and kept level
// by the session. The session scales frames on its own thread to just cover
// the view, so a paint is one unscaled copy of the visible part and stays
// cheap next to the prompter stage. Frames are made only while the view is
// visible.
class CameraPreview : public QWidget {
    Q_OBJECT
public:
    explicit CameraPreview(QWidget* parent = nullptr);
    ~CameraPreview() override;

    // Points the view at session (the recorder's) and its camera. An
    // unchanged session is not re-attached; every call re-applies mirroring
    // and the viewport.
    void configure(platform::CaptureSession* session, platform::CaptureDevicePtr device);

    platform::CapturePreviewOutput* previewOutput() const { return m_output; }
    const platform::CaptureDevicePtr& configuredDevice() const { return m_device; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyConnectionSettings();
    void setWatching(bool watching);

    QPointer<platform::CapturePreviewOutput> m_output;
    platform::CaptureDevicePtr m_device;
    QMetaObject::Connection m_frameConnection;
    bool m_watching = false;
};

} // namespace lunavek
