/*
 * Builds the bar once and afterwards repaints it from the model. Clicks go to the model and change
 * nothing here directly; signals from the model and its camera then run sync(), which reads the
 * whole state again. The bar therefore keeps no copy of the phase, speed or line counter that
 * could go stale. retranslate() sets the fixed texts and ends in sync(), because some texts depend
 * on both the language and the state.
 */
#include "prompter/SessionControlBar.h"

#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/SessionChromeStyle.h"
#include "ui/ReadableWidth.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

constexpr QSize roundFrame { 44, 44 };
constexpr QSize playFrame { 60, 60 };
constexpr QSize finishFrame { 64, 48 };
constexpr double roundFillOpacity = 0.36;
constexpr double finishRadius = 16;
constexpr double barRadius = 24;
constexpr int symbolSize = 18;
constexpr int playSymbolSize = 24;

const QString middleDot = QStringLiteral("·");

// Shared look of the back, − and + buttons. The button belongs to the given parent and has no face
// yet: the constructor sets the one that stays fixed, sync() the two that change.
SessionRoundButton* roundButton(QWidget* parent)
{
    auto* button = new SessionRoundButton(roundFrame, chromeColors::black(roundFillOpacity), parent);
    button->setSymbolSize(symbolSize);
    button->setFont(velmoraFont(VelmoraTextStyle::headline));
    return button;
}

} // namespace

// Members are initialised in the order the header declares them, so m_panel has to stay declared
// ahead of the labels and buttons that take it as their parent.
SessionControlBar::SessionControlBar(PrompterSessionModel& model, QWidget* parent)
    : VelmoraWidget(parent), m_model(model), m_panel(new SessionPanel(chromeColors::barFill(), barRadius, this)),
      m_badge(new SessionLabel(m_panel)), m_badgeSeparator(new SessionLabel(m_panel)),
      m_language(new SessionLabel(m_panel)), m_mode(new SessionLabel(m_panel)), m_counter(new SessionLabel(m_panel)),
      m_backToStart(roundButton(m_panel)), m_decrease(roundButton(m_panel)),
      m_playPause(new SessionRoundButton(playFrame, Qt::white, m_panel)), m_increase(roundButton(m_panel)),
      m_finish(new SessionRoundButton(finishFrame, VelmoraPalette::accent().resolve(VelmoraAppearance::dark), m_panel))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // maximumWidth is this class's own constant, 520, which hides QWidget::maximumWidth().
    outer->addWidget(velmoraReadableWidth(m_panel, maximumWidth));
    m_panel->setEdge(chromeColors::barEdge());

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(7);

    auto* info = new QHBoxLayout;
    // Digits of equal width keep the counter from shifting as its numbers change.
    const QFont infoFont = monospacedDigitFont(velmoraFont(VelmoraTextStyle::caption2, QFont::Medium));
    auto* separator = new SessionLabel(m_panel);
    separator->setText(middleDot);
    m_badgeSeparator->setText(middleDot);
    // The badge gets this colour too, but sync() replaces it whenever there is a badge to show.
    for (SessionLabel* label : { m_badge, m_badgeSeparator, m_language, separator, m_mode, m_counter }) {
        label->setFont(infoFont);
        label->setColor(chromeColors::white(0.72));
    }
    info->addWidget(m_badge);
    info->addWidget(m_badgeSeparator);
    info->addWidget(m_language);
    info->addWidget(separator);
    info->addWidget(m_mode);
    // The stretch holds the counter at the right edge, so a badge that comes or goes moves only
    // the labels on the left.
    info->addStretch(1);
    info->addWidget(m_counter);
    column->addLayout(info);

    auto* transport = new QHBoxLayout;
    transport->setSpacing(12);
    // Equal stretches at both ends centre the buttons. Their frames add up to 44 + 44 + 60 + 44 +
    // 64 = 256, and four gaps of 12 make 304, which fits the 520 − 28 = 492 inside the margins at
    // full width.
    transport->addStretch(1);
    for (SessionRoundButton* button : { m_backToStart, m_decrease, m_playPause, m_increase, m_finish })
        transport->addWidget(button, 0, Qt::AlignVCenter);
    transport->addStretch(1);
    column->addLayout(transport);

    m_backToStart->setFace(QStringLiteral("arrow.counterclockwise"));
    m_playPause->setForeground(VelmoraPalette::ink().resolve(VelmoraAppearance::dark));
    m_playPause->setSymbolSize(playSymbolSize);
    m_finish->setCornerRadius(finishRadius);
    m_finish->setFont(velmoraFont(VelmoraTextStyle::subheadline, QFont::Bold));

    // A lambda, because clicked has no line number to pass on. With the bar as context, the
    // connection ends when the bar is destroyed.
    connect(m_backToStart, &QAbstractButton::clicked, this, [this] { m_model.jumpToLine(0); });
    connect(m_decrease, &QAbstractButton::clicked, &model, &PrompterSessionModel::decreaseSpeedOrFontSize);
    connect(m_playPause, &QAbstractButton::clicked, &model, &PrompterSessionModel::togglePause);
    connect(m_increase, &QAbstractButton::clicked, &model, &PrompterSessionModel::increaseSpeedOrFontSize);
    connect(m_finish, &QAbstractButton::clicked, &model, &PrompterSessionModel::finishSession);

    // The braced list deduces a single pointer type, so a signal with another signature can't join
    // it and needs its own connect.
    for (auto signal : { &PrompterSessionModel::elapsedTextChanged, &PrompterSessionModel::usesFixedSpeedChanged,
             &PrompterSessionModel::speedChanged, &PrompterSessionModel::currentLineChanged })
        connect(&model, signal, this, &SessionControlBar::sync);
    connect(&model, &PrompterSessionModel::phaseChanged, this, &SessionControlBar::sync);
    // The badge carries a paused flag, so a change in the camera's pause state has to repaint the
    // bar as well.
    connect(&model.camera(), &SessionCamera::isPausedChanged, this, &SessionControlBar::sync);
    refresh();
}

void SessionControlBar::retranslate()
{
    m_backToStart->setAccessibleName(appLocalizedString(QStringLiteral("回到文稿开头")));
    m_finish->setFace({}, appLocalizedString(QStringLiteral("完成")));
    // Reads the text back from the button, so the face must be set first; the spoken and the
    // visible name then can't differ.
    m_finish->setAccessibleName(m_finish->text());
    sync();
}

void SessionControlBar::sync()
{
    const std::optional<SessionRecordingBadge> badge = m_model.recordingBadge();
    // The dot goes with the badge, otherwise the row would begin with a separator. In record mode
    // it reads badge · language · mode, without a badge language · mode.
    m_badge->setVisible(badge.has_value());
    m_badgeSeparator->setVisible(badge.has_value());
    if (badge) {
        m_badge->setText(badge->text);
        m_badge->setSymbol(badge->symbol);
        m_badge->setColor(
            badge->paused ? chromeColors::yellow() : VelmoraPalette::coral().resolve(VelmoraAppearance::dark));
    }
    m_language->setText(m_model.recognitionLanguageText());
    m_mode->setText(m_model.modeText());
    m_counter->setText(m_model.lineCounterText());

    // Faces and names of − and + say what they change.
    const bool fixedSpeed = m_model.usesFixedSpeed();
    // A face is either a symbol or a text. The text faces are translated, which is one reason
    // retranslate() has to end in this method.
    if (fixedSpeed) {
        m_decrease->setFace(QStringLiteral("minus"));
        m_increase->setFace(QStringLiteral("plus"));
    } else {
        m_decrease->setFace({}, appLocalizedString(QStringLiteral("A−")));
        m_increase->setFace({}, appLocalizedString(QStringLiteral("A+")));
    }
    m_decrease->setAccessibleName(fixedSpeed ? appLocalizedString(QStringLiteral("降低滚动速度"))
                                             : appLocalizedString(QStringLiteral("缩小文字")));
    m_increase->setAccessibleName(fixedSpeed ? appLocalizedString(QStringLiteral("提高滚动速度"))
                                             : appLocalizedString(QStringLiteral("放大文字")));

    // Every phase other than paused shows the pause symbol, including those before reading starts.
    const bool paused = m_model.phase() == VantoPhase::paused;
    m_playPause->setFace(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    m_playPause->setAccessibleName(
        paused ? appLocalizedString(QStringLiteral("继续")) : appLocalizedString(QStringLiteral("暂停")));
}

} // namespace lunavek
