#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace lunavek::platform {

// Opens the desktop's own settings program on the page where the user
// allows or refuses the camera and the microphone.
class SystemSettingsLauncher {
public:
    virtual ~SystemSettingsLauncher() = default;
    // Whether a settings program was started.
    virtual bool openPrivacySettings() = 0;
};

// The real launcher. It knows a short list of settings programs with a
// privacy page and their fixed arguments; the one of the running desktop
// (XDG_CURRENT_DESKTOP) is tried first, then the others in order. The first
// installed one is started on its own, without a shell; when none is
// installed nothing happens.
class DesktopSettingsLauncher final : public SystemSettingsLauncher {
public:
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;

    struct Program {
        QString desktop; // an XDG_CURRENT_DESKTOP entry it belongs to
        QString executable; // looked up in the search path
        QStringList arguments;
        friend bool operator==(const Program&, const Program&) = default;
    };

    // searchPaths empty: the PATH. starter empty: a detached process.
    explicit DesktopSettingsLauncher(QStringList searchPaths = {}, Starter starter = {},
        QString currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    bool openPrivacySettings() override;

    static const QList<Program>& knownPrograms();
    static DesktopSettingsLauncher& shared();

private:
    QStringList m_searchPaths;
    Starter m_starter;
    QString m_currentDesktop;
};

} // namespace lunavek::platform
