/*
 * Lays out what accompanies the text during reading: the fallback notice, the speech status panel
 * and the control bar, from top to bottom. Updates come at two levels. sync() reacts to the
 * session's state and decides which parts are visible, then calls syncSpeech(), which refreshes
 * the microphone level, the status and the recognised words. The recogniser's signals go straight
 * to syncSpeech(), so frequent audio updates do not measure and lay out the notice again.
 */
#include "prompter/SessionReadingOverlay.h"

#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/SessionChromeStyle.h"
#include "prompter/SessionControlBar.h"
#include "ui/LevelBar.h"
#include "ui/ParagraphView.h"
#include "ui/ReadableWidth.h"
#include "ui/VelmoraFonts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace lunavek {

namespace {

constexpr double overlayOpacity = 0.6;
constexpr int levelBarWidth = 64;

} // namespace

// m_noticeText starts as null because its parent, the dark field, is only created in the body.
SessionReadingOverlay::SessionReadingOverlay(PrompterSessionModel& model, QWidget* parent)
    : VelmoraWidget(parent), m_model(model), m_notice(new QWidget(this)), m_noticeText(nullptr),
      m_retry(new SessionBorderedButton(m_notice)),
      m_speechPanel(new SessionPanel(chromeColors::black(overlayOpacity), 12, this)),
      m_micSymbol(new SessionLabel(m_speechPanel)), m_level(new LevelBar(m_speechPanel)),
      m_speechStatus(new SessionLabel(m_speechPanel)), m_recognized(new ParagraphView(m_speechPanel)),
      m_bar(new SessionControlBar(model, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The fallback notice: the message on a dark rounded field, the retry
    // button below it.
    auto* noticeColumn = new QVBoxLayout(m_notice);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(8);
    auto* noticeField = new SessionPanel(chromeColors::black(overlayOpacity), 10, m_notice);
    auto* fieldLayout = new QVBoxLayout(noticeField);
    fieldLayout->setContentsMargins(8, 8, 8, 8);
    m_noticeText = new ParagraphView(noticeField);
    m_noticeText->setFont(velmoraFont(VelmoraTextStyle::caption));
    m_noticeText->setAlignment(Qt::AlignHCenter);
    m_noticeText->setTextColor(Qt::white);
    fieldLayout->addWidget(m_noticeText);
    // As wide as the message needs, no wider than the column: the height
    // then follows the width the field really gets.
    m_noticeField = noticeField;
    // The field has no message yet, so this width is only a start; sync() sets the real one with
    // each message.
    m_noticePlace = velmoraReadableWidth(noticeField, noticeField->sizeHint().width());
    noticeColumn->addWidget(m_noticePlace);
    noticeColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addWidget(m_notice);

    // The speech status panel: up to 520 wide, its rows leading.
    auto* speech = new QVBoxLayout(m_speechPanel);
    speech->setContentsMargins(10, 10, 10, 10);
    speech->setSpacing(6);
    auto* meter = new QHBoxLayout;
    meter->setSpacing(8);
    const QFont caption = velmoraFont(VelmoraTextStyle::caption);
    m_micSymbol->setSymbol(QStringLiteral("mic.fill"));
    m_micSymbol->setFont(caption);
    m_level->setFixedWidth(levelBarWidth);
    m_level->setColor(chromeColors::mint());
    m_speechStatus->setFont(caption);
    meter->addWidget(m_micSymbol);
    meter->addWidget(m_level, 0, Qt::AlignVCenter);
    meter->addWidget(m_speechStatus);
    // The stretch takes the spare width, which keeps the symbol, level and status together at the
    // leading edge.
    meter->addStretch(1);
    speech->addLayout(meter);
    m_recognized->setFont(caption);
    m_recognized->setLineLimit(2);
    // What was said last is what the reader needs to see.
    m_recognized->setElidesBeginning(true);
    m_recognized->setTextColor(chromeColors::white(0.72));
    speech->addWidget(m_recognized);
    // The limit is the control bar's own constant, so a change there changes this panel too.
    m_speechPlace = velmoraReadableWidth(m_speechPanel, SessionControlBar::maximumWidth);
    column->addWidget(m_speechPlace);

    column->addWidget(m_bar);

    connect(m_retry, &QAbstractButton::clicked, &model, &PrompterSessionModel::retryVoiceFollowing);
    connect(&model, &PrompterSessionModel::errorMessageChanged, this, &SessionReadingOverlay::sync);
    connect(&model, &PrompterSessionModel::useFixedFallbackChanged, this, &SessionReadingOverlay::sync);
    connect(&model, &PrompterSessionModel::usesFixedSpeedChanged, this, &SessionReadingOverlay::sync);
    connect(&model, &PrompterSessionModel::phaseChanged, this, &SessionReadingOverlay::sync);
    // These three signals change only what the speech panel displays, never which parts are shown,
    // apart from the transcript line that syncSpeech() handles itself.
    SessionSpeech& recogniser = model.activeSpeech();
    connect(&recogniser, &SessionSpeech::pipelinePhaseChanged, this, &SessionReadingOverlay::syncSpeech);
    connect(&recogniser, &SessionSpeech::audioActivityChanged, this, &SessionReadingOverlay::syncSpeech);
    connect(&recogniser, &SessionSpeech::transcriptChanged, this, &SessionReadingOverlay::syncSpeech);
    refresh();
}

void SessionReadingOverlay::retranslate()
{
    m_retry->setText(appLocalizedString(QStringLiteral("重试语音跟读")));
    m_level->setAccessibleName(appLocalizedString(QStringLiteral("麦克风输入电平")));
    sync();
}

// Safe to call at any time and in any order of signals, since it rereads the model and keeps
// nothing between calls.
void SessionReadingOverlay::sync()
{
    const std::optional<QString>& message = m_model.errorMessage();
    // Both conditions are needed: an error without the fallback is not shown here, and neither is
    // a fallback without a message.
    const bool notice = message.has_value() && m_model.useFixedFallback();
    m_notice->setVisible(notice);
    if (notice) {
        // The message is looked up as a localization key on each pass, so a visible notice changes
        // language with the rest. The width is measured after the text is set, because the hint
        // depends on it.
        m_noticeText->setText(appLocalizedString(*message));
        m_noticePlace->setReadableWidth(m_noticeField->sizeHint().width());
    }
    // The button is a child of m_notice, so even when set visible it appears only together with
    // the notice.
    m_retry->setVisible(m_model.voiceFollowing());
    // The container is hidden rather than the panel inside it, so the column closes the gap.
    // Leaving the reading phase, for instance by pausing, is enough to hide it.
    m_speechPlace->setVisible(
        m_model.voiceFollowing() && !m_model.usesFixedSpeed() && m_model.phase() == VantoPhase::reading);
    syncSpeech();
}

// Runs even while the speech panel is hidden, so the panel is up to date when it appears.
void SessionReadingOverlay::syncSpeech()
{
    const SpeechAudioActivity activity = m_model.microphoneActivity();
    m_micSymbol->setColor(activity.detectingVoice ? chromeColors::mint() : chromeColors::white(0.5));
    m_level->setLevel(activity.level);
    m_speechStatus->setText(m_model.speechStatusText());
    const QString transcript = m_model.recognizedText();
    // With nothing recognised the whole line goes, so the caption never stands alone.
    m_recognized->setVisible(!transcript.isEmpty());
    if (!transcript.isEmpty()) {
        // The second argument below is the length of the caption to keep. With the format as
        // written and the transcript "你好", the line is "已识别：你好" and the transcript begins at 4, so
        // the first four characters stay. If a translation leaves the transcript out, indexOf()
        // gives -1, which becomes 0 and keeps no caption.
        const QString line = appLocalizedString(QStringLiteral("已识别：%@"), { transcript });
        // The caption stays when the transcript loses its beginning.
        m_recognized->setElidesBeginning(true, std::max(0, int(line.indexOf(transcript))));
        m_recognized->setText(line);
    }
}

} // namespace lunavek
