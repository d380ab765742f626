/*
 * Provides the overlays for start-up, pause and saving, each a column of centred pieces laid out
 * by one shared helper. The start-up overlay has two faces, preparing and counting, and its sync()
 * switches between them whenever the model or the recogniser reports a change. The paused overlay
 * only sends its button's click to the model. The saving indicator knows no model and shows the
 * same content for as long as it is visible.
 */
#include "prompter/SessionPhaseOverlays.h"

#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/SessionChromeStyle.h"
#include "ui/BusyIndicator.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPrimaryButtonStyle.h"

#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

constexpr int countdownSpaceAbove = 90;
constexpr int pausedSpaceAbove = 80;
constexpr int countdownDigitSize = 100;
constexpr int pausedSymbolSize = 75;

// Installs the column on the owner, which then owns it; the owner must not have a layout yet. The
// top alignment keeps the pieces together at the given offset instead of spreading them over a
// tall window.
QVBoxLayout* centredColumn(QWidget* owner, int spacing, int spaceAbove)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, spaceAbove, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return column;
}

} // namespace

SessionCountdownOverlay::SessionCountdownOverlay(PrompterSessionModel& model, QWidget* parent)
    : VelmoraWidget(parent), m_model(model), m_spinner(new BusyIndicator(BusyIndicator::Size::large, this)),
      m_status(new SessionLabel(this)), m_number(new SessionLabel(this)), m_hint(new SessionLabel(this))
{
    QVBoxLayout* column = centredColumn(this, 16, countdownSpaceAbove);
    m_spinner->setColor(Qt::white);
    keepPointer(m_spinner);
    m_status->setFont(velmoraFont(VelmoraTextStyle::body));
    // Digits of equal width keep the number from shifting sideways as it counts down.
    QFont digits = velmoraSystemFont(countdownDigitSize, QFont::Light);
    m_number->setFont(monospacedDigitFont(digits));
    m_hint->setFont(velmoraFont(VelmoraTextStyle::subheadline));
    for (QWidget* piece : std::initializer_list<QWidget*> { m_spinner, m_status, m_number, m_hint })
        column->addWidget(piece, 0, Qt::AlignHCenter);

    connect(&model, &PrompterSessionModel::phaseChanged, this, &SessionCountdownOverlay::sync);
    connect(&model, &PrompterSessionModel::countdownChanged, this, &SessionCountdownOverlay::sync);
    // The status line can change while the phase stays the same, so the recogniser's own signals
    // have to reach sync() too.
    connect(&model.activeSpeech(), &SessionSpeech::pipelinePhaseChanged, this, &SessionCountdownOverlay::sync);
    connect(&model.activeSpeech(), &SessionSpeech::audioActivityChanged, this, &SessionCountdownOverlay::sync);
    refresh();
}

// Only the hint has a fixed text. The status and the number depend on the phase, so sync() sets
// them again in the new language.
void SessionCountdownOverlay::retranslate()
{
    m_hint->setText(appLocalizedString(QStringLiteral("调整状态，准备开始")));
    sync();
}

// Every phase other than the countdown gets the preparing face, so the two faces are never mixed.
// The spinner is stopped as well as hidden while the number shows.
void SessionCountdownOverlay::sync()
{
    const bool counting = m_model.phase() == VantoPhase::countdown;
    m_spinner->setVisible(!counting);
    m_spinner->setRunning(!counting);
    m_status->setVisible(!counting);
    m_number->setVisible(counting);
    m_hint->setVisible(counting);
    // The number goes through the localized format as a string argument: a countdown of 3 passes
    // "3".
    if (counting)
        m_number->setText(appLocalizedString(QStringLiteral("%lld"), { QString::number(m_model.countdown()) }));
    else
        m_status->setText(m_model.preparingStatusText());
}

// The model is not kept, since only the click connection needs it. Nothing here follows the phase,
// so the overlay's owner decides when it is shown.
SessionPausedOverlay::SessionPausedOverlay(PrompterSessionModel& model, QWidget* parent)
    : VelmoraWidget(parent), m_title(new SessionLabel(this)),
      m_resume(new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("继续")), {}, this))
{
    QVBoxLayout* column = centredColumn(this, 18, pausedSpaceAbove);
    auto* symbol = new SessionLabel(this);
    symbol->setSymbol(QStringLiteral("pause.circle.fill"));
    symbol->setSymbolSize(pausedSymbolSize);
    m_title->setFont(velmoraFont(VelmoraTextStyle::title, QFont::Bold));
    m_resume->setColor(VelmoraPalette::accentSolid());
    m_resume->setFocusPolicy(Qt::NoFocus);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_resume, 0, Qt::AlignHCenter);
    connect(m_resume, &QAbstractButton::clicked, &model, &PrompterSessionModel::resume);
    refresh();
}

// The button is not touched here because it was built with a text key.
void SessionPausedOverlay::retranslate()
{
    m_title->setText(appLocalizedString(QStringLiteral("已暂停")));
}

SessionSavingIndicator::SessionSavingIndicator(QWidget* parent) : VelmoraWidget(parent), m_label(new SessionLabel(this))
{
    // No space above: the indicator starts at the top edge of its own widget, and its place on
    // screen is left to the parent.
    QVBoxLayout* column = centredColumn(this, 8, 0);
    auto* spinner = new BusyIndicator(BusyIndicator::Size::regular, this);
    spinner->setColor(Qt::white);
    keepPointer(spinner);
    m_label->setFont(velmoraFont(VelmoraTextStyle::body));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    refresh();
}

void SessionSavingIndicator::retranslate()
{
    m_label->setText(appLocalizedString(QStringLiteral("正在保存视频…")));
    // Screen readers get the same words as the label. The name is read back from the label, so it
    // has to follow setText().
    setAccessibleName(m_label->text());
}

} // namespace lunavek
