#pragma once

#include "platform/desktop/FileReveal.h"

#include <QList>
#include <QUrl>

namespace lunavek::test {

// Records what would have been handed to the desktop.
class FakeFileReveal final : public platform::FileReveal {
public:
    void revealInFileManager(const QUrl& file) override { revealed << file; }
    void openWithDefaultApplication(const QUrl& file) override { opened << file; }
    void copyToClipboard(const QUrl& file) override { copied << file; }

    QList<QUrl> revealed;
    QList<QUrl> opened;
    QList<QUrl> copied;
};

} // namespace lunavek::test
