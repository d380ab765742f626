// What the top bar, the phase overlays and the control bar show: the status
// lines, the failure panel's text and way on, the information row and the
// permissions the session's mode needs.

#include "prompter/PrompterSessionModel.h"

#include "model/RecognitionLanguage.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"

#include <algorithm>

namespace lunavek {

// The four combinations give: recording with voice following, camera, microphone and speech;
// recording alone, camera and microphone; voice following alone, microphone and speech; neither,
// an empty list.
std::vector<LunavekPermission> PrompterSessionModel::requiredPermissions() const
{
    std::vector<LunavekPermission> permissions;
    if (recordMode())
        permissions = { LunavekPermission::camera, LunavekPermission::microphone };
    else if (voiceFollowing())
        permissions = { LunavekPermission::microphone };
    if (voiceFollowing())
        permissions.push_back(LunavekPermission::speech);
    return permissions;
}

// One denied permission is enough. A session that needs none gets false, since any_of over an
// empty list finds nothing.
bool PrompterSessionModel::hasDeniedPermission(const platform::DevicePermissions& permissions) const
{
    const std::vector<LunavekPermission> required = requiredPermissions();
    return std::any_of(required.begin(), required.end(),
        [&](LunavekPermission permission) { return isDenied(permission, permissions); });
}

// The camera's state is asked before the phase, so the saving line appears only once the camera no
// longer reports a recording.
SessionStatusLine PrompterSessionModel::firstStatusLine() const
{
    using Kind = SessionStatusLine::Kind;
    if (!recordMode())
        return { Kind::elapsed, elapsedText(), {} };
    const SessionCamera& camera = *m_camera;
    // A paused recording still counts as recording, so this test has to come before the plain one
    // below, which would otherwise show REC during a pause.
    if (camera.isRecording() && camera.isPaused())
        return { Kind::paused, appLocalizedString(QStringLiteral("已暂停 · %@"), { elapsedText() }),
            QStringLiteral("pause.circle.fill") };
    if (camera.isRecording())
        return { Kind::recording, appLocalizedString(QStringLiteral("REC · %@"), { elapsedText() }),
            QStringLiteral("record.circle.fill") };
    if (m_phase == VantoPhase::saving)
        return { Kind::saving, localized(LUNAVEK_KEY("正在保存录制")), QStringLiteral("arrow.down.circle") };
    return { Kind::cameraPreview, localized(LUNAVEK_KEY("相机预览")), QStringLiteral("video") };
}

// Empty outside reading, also while paused, so the bar then has only its first line.
std::optional<QString> PrompterSessionModel::secondStatusLine() const
{
    if (m_phase != VantoPhase::reading)
        return std::nullopt;
    if (usesFixedSpeed())
        return localized(LUNAVEK_KEY("匀速滚动中"));
    return speechStatusText();
}

QString PrompterSessionModel::preparingStatusText() const
{
    if (voiceFollowing())
        return speechStatusText();
    return localized(LUNAVEK_KEY("正在准备…"));
}

// A session that failed without a message of its own gets a general sentence instead.
QString PrompterSessionModel::failureMessage() const
{
    // Looked up as a key and shown as it stands: never a format or markup.
    if (m_errorMessage)
        return appLocalizedString(*m_errorMessage);
    return localized(LUNAVEK_KEY("无法继续提词"));
}

// In record mode the pending recording decides: if there is one, its saving can be tried again.
// restartTake() clears it, so a take that fails while starting up is reported as never started.
SessionFailureWayOn PrompterSessionModel::failureWayOn() const
{
    if (!recordMode())
        return SessionFailureWayOn::continueAtFixedSpeed;
    return m_pendingRecording ? SessionFailureWayOn::retrySaving : SessionFailureWayOn::recordingNeverStarted;
}

// In record mode there is a badge whatever the phase; only the camera's pause state chooses
// between the two forms.
std::optional<SessionRecordingBadge> PrompterSessionModel::recordingBadge() const
{
    if (!recordMode())
        return std::nullopt;
    if (m_camera->isPaused())
        return SessionRecordingBadge { true, localized(LUNAVEK_KEY("已暂停")), QStringLiteral("pause.circle.fill") };
    return SessionRecordingBadge { false, appLocalizedString(QStringLiteral("REC %@"), { elapsedText() }),
        QStringLiteral("record.circle.fill") };
}

QString PrompterSessionModel::recognitionLanguageText() const
{
    return recognitionLanguageDisplayName(m_script->effectiveRecognitionLanguage());
}

QString PrompterSessionModel::modeText() const
{
    if (!usesFixedSpeed())
        return localized(LUNAVEK_KEY("语音跟随"));
    // The speed stays within 15…120, so the whole number always fits.
    return appLocalizedString(QStringLiteral("匀速 %lld pt/s"), { QString::number(qint64(m_speed)) });
}

// Lines are counted from 0 inside and from 1 on screen: index 4 of 10 lines shows as 5. The upper
// bound matters for an empty script, where min(1, 0) gives 0 and the counter reads 0/0.
int PrompterSessionModel::displayedLineNumber() const
{
    return std::min(m_currentLine + 1, lineCount());
}

QString PrompterSessionModel::lineCounterText() const
{
    return appLocalizedString(
        QStringLiteral("%lld/%lld 句"), { QString::number(displayedLineNumber()), QString::number(lineCount()) });
}

} // namespace lunavek
