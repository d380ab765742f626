// What the stage, the control bar and the display settings change: speed
// and text size, the reading line's height, mirroring and the guide, the
// settings sheet, the reading overlay's height and the top bar of record
// mode, which hides itself while reading.

#include "prompter/PrompterSessionModel.h"

#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"

#include <cmath>

namespace lunavek {

namespace {

// The negated comparison catches NaN, which compares false with everything and so becomes lo; a
// plain value < lo would let it through.
double clampRaisingFirst(double value, double lo, double hi)
{
    if (!(value >= lo))
        value = lo;
    return value > hi ? hi : value;
}

constexpr double topControlsHideDelay = 3.0;
const AnimationRequest showTopControlsAnimation { AnimatedValue::topControls, 0.18, AnimationCurve::easeOut };
const AnimationRequest hideTopControlsAnimation { AnimatedValue::topControls, 0.18, AnimationCurve::easeIn };
const AnimationRequest restorePositionAnimation { AnimatedValue::focusRatio, 0.2, AnimationCurve::easeInOut };

} // namespace

// Model and script receive the same clamped value: a request of 200 stores 120 in both.
void PrompterSessionModel::setScrollSpeed(double speed)
{
    const double value = clampRaisingFirst(speed, minSpeed, maxSpeed);
    setSpeedValue(value);
    m_script->setScrollSpeed(value);
}

void PrompterSessionModel::setFontSize(double size)
{
    const double value = clampRaisingFirst(size, minFontSize, maxFontSize);
    // A step at the limit ends here, before an anchor is set for a reflow that an unchanged size
    // gives no reason for.
    if (value == m_fontSize)
        return;
    // Anchored before the size changes, so the reflow keeps this line on
    // the reading line.
    m_pendingAnchorLine = m_currentLine;
    setFontSizeValue(value);
    m_script->setFontSize(value);
}

// One control serves both modes: speed while the text scrolls at a fixed rate, text size while it
// follows the voice. The setters clamp, so a step down from speed 17 asks for 12 and gets 15.
void PrompterSessionModel::decreaseSpeedOrFontSize()
{
    if (usesFixedSpeed())
        setScrollSpeed(m_speed - 5);
    else
        setFontSize(m_fontSize - 2);
}

void PrompterSessionModel::increaseSpeedOrFontSize()
{
    if (usesFixedSpeed())
        setScrollSpeed(m_speed + 5);
    else
        setFontSize(m_fontSize + 2);
}

// Writes only the ratio of the current mode and emits nothing itself; handlePreferenceChange()
// announces the new value once the preference reports it.
void PrompterSessionModel::setFocusRatio(double ratio)
{
    const double value = clampRaisingFirst(ratio, 0, maxFocusRatio);
    if (recordMode())
        m_preferences.setRecordingFocusRatio(value);
    else
        m_preferences.setPrompterFocusRatio(value);
}

void PrompterSessionModel::restoreRecommendedReadingPosition()
{
    const double recommended = recordMode() ? 0.0 : 0.02;
    // The request must precede the write it belongs to. When the ratio is already the recommended
    // one, no change would follow, so none is sent.
    if (focusRatioBinding() != recommended)
        emit animationRequested(restorePositionAnimation);
    setFocusRatio(recommended);
}

void PrompterSessionModel::setPrompterMirrored(bool mirrored)
{
    if (mirrored != prompterMirrored())
        m_preferences.setPrompterMirrored(mirrored);
}

void PrompterSessionModel::setGuideEnabled(bool enabled)
{
    if (enabled != guideEnabled())
        m_preferences.setPrompterGuideEnabled(enabled);
}

void PrompterSessionModel::openDisplaySettings()
{
    setShowDisplaySettings(true);
}

void PrompterSessionModel::closeDisplaySettings()
{
    setShowDisplaySettings(false);
}

void PrompterSessionModel::handleBottomControlsHeight(double height)
{
    // Compared with the stored height, not the last reported one: from 80, a report of 80.4 is
    // dropped, but slow drift gets through once it adds up to more than 0.5.
    if (std::abs(height - m_bottomControlsHeight) > 0.5)
        setBottomControlsHeight(height);
}

// If the bar is already up, the setter returns without an animation and the tap only restarts the
// wait.
void PrompterSessionModel::handleStageTap()
{
    if (!recordMode() || m_phase != VantoPhase::reading)
        return;
    m_topControlsHideTask.cancel();
    setShowRecordingTopControls(true, showTopControlsAnimation);
    armTopControlsHide();
}

// Replaces a wait under way, so the delay counts from the latest call and an earlier wait cannot
// hide the bar too soon.
void PrompterSessionModel::armTopControlsHide()
{
    m_topControlsHideTask.cancel();
    m_topControlsHideTask = startTask([this](platform::CancelToken token) { return autoHideTopControls(token); });
}

platform::Task<> PrompterSessionModel::autoHideTopControls(platform::CancelToken token)
{
    const bool waited = co_await platform::sleepFor(m_scheduler, topControlsHideDelay, token);
    // A cancelled wait must leave the bar alone, since a newer tap may have armed its own.
    if (!waited || token.isCancelled())
        co_return;
    // An open end-session alert keeps the bar; closing it arms a new hide.
    if (m_phase == VantoPhase::reading && !m_showExitConfirmation)
        setShowRecordingTopControls(false, hideTopControlsAnimation);
}

QString PrompterSessionModel::speechStatusText() const
{
    return speechStatusText(speechPipelinePhase(), microphoneActivity());
}

QString PrompterSessionModel::speechStatusText(SpeechPipelinePhase phase, const SpeechAudioActivity& activity)
{
    // Stays in place for idle, where the switch changes nothing.
    const char* key = LUNAVEK_KEY("语音识别未启动");
    switch (phase) {
    case SpeechPipelinePhase::idle:
        break;
    case SpeechPipelinePhase::preparing:
        key = LUNAVEK_KEY("正在准备语音识别…");
        break;
    case SpeechPipelinePhase::downloadingModel:
        key = LUNAVEK_KEY("正在下载设备端语音模型…");
        break;
    case SpeechPipelinePhase::ready:
        // Detected voice is tested before received audio, so the sentence names the furthest stage
        // reached; with neither flag set, the recogniser is ready but still waits for sound.
        if (activity.detectingVoice)
            key = LUNAVEK_KEY("正在识别朗读内容");
        else if (activity.receivingAudio)
            key = LUNAVEK_KEY("正在收音，等待朗读");
        else
            key = LUNAVEK_KEY("等待麦克风音频");
        break;
    case SpeechPipelinePhase::recovering:
        key = LUNAVEK_KEY("正在恢复设备端识别…");
        break;
    }
    return appLocalizedString(QString::fromUtf8(key));
}

} // namespace lunavek
