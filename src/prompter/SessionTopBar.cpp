/*
 * Draws the top bar of a session: a close button, the status lines in the middle and a settings
 * button. The model decides what the lines say; SessionStatusLines reads them afresh whenever the
 * phase, the time, the camera or the speech service reports a change, and picks font and colour by
 * kind. Clicks go straight to the model, so the bar keeps no session state of its own.
 */
#include "prompter/SessionTopBar.h"

#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/SessionChromeStyle.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

constexpr QSize barButtonFrame { 44, 44 };
constexpr double barButtonFillOpacity = 0.35;
constexpr int barSymbolSize = 18;

QColor statusColor(SessionStatusLine::Kind kind)
{
    // No default case, so that a compiler can warn when a new kind has no colour. The return after
    // the switch covers values outside the enum.
    switch (kind) {
    case SessionStatusLine::Kind::elapsed:
        return chromeColors::white();
    case SessionStatusLine::Kind::paused:
        return chromeColors::yellow();
    case SessionStatusLine::Kind::recording:
        return VelmoraPalette::coral().resolve(VelmoraAppearance::dark);
    case SessionStatusLine::Kind::saving:
    case SessionStatusLine::Kind::cameraPreview:
        return chromeColors::white(0.82);
    }
    return chromeColors::white();
}

SessionRoundButton* barButton(const QString& symbol, QWidget* parent)
{
    auto* button = new SessionRoundButton(barButtonFrame, chromeColors::black(barButtonFillOpacity), parent);
    button->setFace(symbol);
    button->setSymbolSize(barSymbolSize);
    return button;
}

} // namespace

SessionStatusLines::SessionStatusLines(PrompterSessionModel& model, QWidget* parent)
    : VelmoraWidget(parent), m_model(model), m_first(new SessionLabel(this)), m_second(new SessionLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(m_first, 0, Qt::AlignHCenter);
    column->addWidget(m_second, 0, Qt::AlignHCenter);
    m_second->setFont(velmoraFont(VelmoraTextStyle::caption2));
    // Digits of equal width keep the centred line from shifting as the time runs, say from 01:11
    // to 01:12. The bold label font gets the same treatment.
    m_timeFont = monospacedDigitFont(velmoraFont(VelmoraTextStyle::caption));
    m_labelFont = monospacedDigitFont(velmoraFont(VelmoraTextStyle::caption, QFont::Bold));
    m_second->setColor(chromeColors::mint());

    connect(&model, &PrompterSessionModel::phaseChanged, this, &SessionStatusLines::sync);
    connect(&model, &PrompterSessionModel::elapsedTextChanged, this, &SessionStatusLines::sync);
    connect(&model, &PrompterSessionModel::usesFixedSpeedChanged, this, &SessionStatusLines::sync);
    connect(&model.camera(), &SessionCamera::isRecordingChanged, this, &SessionStatusLines::sync);
    connect(&model.camera(), &SessionCamera::isPausedChanged, this, &SessionStatusLines::sync);
    // activeSpeech() is asked once, here, so the lines follow the service that was active when
    // they were built.
    connect(&model.activeSpeech(), &SessionSpeech::pipelinePhaseChanged, this, &SessionStatusLines::sync);
    connect(&model.activeSpeech(), &SessionSpeech::audioActivityChanged, this, &SessionStatusLines::sync);
    // Comes last because sync chooses between the two fonts set above.
    refresh();
}

void SessionStatusLines::retranslate()
{
    sync();
}

void SessionStatusLines::sync()
{
    // Font, text, symbol and colour are all set on every pass, so nothing is left over from the
    // previous kind. Going from recording to elapsed, for example, the empty symbol replaces the
    // old one and the colour returns to white.
    const SessionStatusLine line = m_model.firstStatusLine();
    m_first->setFont(line.kind == SessionStatusLine::Kind::elapsed ? m_timeFont : m_labelFont);
    m_first->setText(line.text);
    m_first->setSymbol(line.symbol);
    m_first->setColor(statusColor(line.kind));

    const std::optional<QString> second = m_model.secondStatusLine();
    // A hidden widget takes no room in the layout, so without a second line the first one stands
    // alone in the column.
    m_second->setVisible(second.has_value());
    m_second->setText(second.value_or(QString()));
}

SessionTopBar::SessionTopBar(PrompterSessionModel& model, QWidget* parent)
    : VelmoraWidget(parent), m_close(barButton(QStringLiteral("xmark"), this)),
      m_status(new SessionStatusLines(model, this)), m_settings(barButton(QStringLiteral("slider.horizontal.3"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    // Equal stretches on both sides, between buttons of the same frame, keep the status centred
    // however long its text is. If 212 points are left over, each side gets 106.
    row->addStretch(1);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_settings, 0, Qt::AlignVCenter);
    connect(m_close, &QAbstractButton::clicked, &model, &PrompterSessionModel::requestExit);
    connect(m_settings, &QAbstractButton::clicked, &model, &PrompterSessionModel::openDisplaySettings);
    refresh();
}

void SessionTopBar::retranslate()
{
    // The buttons show a symbol without text, so a screen reader depends on these names. They are
    // set here to follow a change of interface language.
    m_close->setAccessibleName(appLocalizedString(QStringLiteral("结束提词")));
    m_settings->setAccessibleName(appLocalizedString(QStringLiteral("打开提词显示设置")));
}

} // namespace lunavek
