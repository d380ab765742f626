/*
 * Writes a small text file into a temporary folder and describes it as a v4l2src camera. Its path
 * is both the device id and the element's device property, so the two agree.
 */
#include "support/CaptureTestDevices.h"

#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace lunavek::test {

platform::CaptureDevicePtr unopenableCamera()
{
    const QString path = makeTempDir(QStringLiteral("camera")) + QStringLiteral("/video0");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a camera");
    file.close();
    return platform::CaptureDevice::fromDescription(platform::CaptureMediaType::video, path,
        QStringLiteral("Broken camera"), QStringLiteral("v4l2src device=%1").arg(path));
}

} // namespace lunavek::test
