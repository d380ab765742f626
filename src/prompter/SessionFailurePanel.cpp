/*
 * Builds all the pieces of the failure panel once, then only shows, hides and fills them as the
 * session changes. Everything that can alter the panel ends in sync(): the three model signals, a
 * language change and each showing. sync() reads the model afresh, copies the waiting take, picks
 * the visible buttons, and from those the default button and the width. The retry and share
 * buttons act on that copied take; the other clicks go to the model or to the system settings.
 * Services left empty in the environment are replaced by the shared ones at the moment of use.
 */
#include "prompter/SessionFailurePanel.h"

#include "platform/desktop/FileReveal.h"
#include "platform/desktop/LunavekPermission.h"
#include "platform/desktop/SystemServices.h"
#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/SessionChromeStyle.h"
#include "ui/ParagraphView.h"
#include "ui/ReadableWidth.h"
#include "ui/RecordingFileActions.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSymbols.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace lunavek {

namespace {

constexpr int spaceAbove = 75;
constexpr int panelInset = 20;
constexpr double panelRadius = 20;
constexpr double panelOpacity = 0.8;
// The widest the panel grows before its text wraps.
constexpr int panelMaximumWidth = 460;
constexpr int buttonHeight = 32;

// The system's red in its dark appearance, for the destructive button.
const QColor destructiveRed(255, 69, 58);

SessionBorderedButton* plainButton(QWidget* parent)
{
    auto* button = new SessionBorderedButton(parent);
    button->setMinimumHeight(buttonHeight);
    return button;
}

} // namespace

SessionFailurePanel::SessionFailurePanel(PrompterSessionModel& model, QWidget* parent)
    : SessionFailurePanel(model, Environment {}, parent)
{
}

// Members are initialised in the order the header declares them, so m_panel has to stay declared
// before the labels and buttons that take it as their parent. The environment's pointers are not
// owned: they are read at each sync and click, so they must outlive the panel.
SessionFailurePanel::SessionFailurePanel(PrompterSessionModel& model, Environment environment, QWidget* parent)
    : VelmoraWidget(parent), m_model(model), m_environment(std::move(environment)),
      m_panel(new SessionPanel(chromeColors::black(panelOpacity), panelRadius, this)),
      m_symbol(new SessionLabel(m_panel)), m_message(new ParagraphView(m_panel)),
      m_fixedSpeed(new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("改用匀速提词")), {}, m_panel)),
      m_retrySave(new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("重试保存到视频库")), {}, m_panel)),
      m_share(plainButton(m_panel)), m_notStarted(new ParagraphView(m_panel)), m_settings(plainButton(m_panel)),
      m_return(plainButton(m_panel)), m_discard(plainButton(m_panel))
{
    // As wide as its contents, at most panelMaximumWidth, so that the
    // height follows the width the panel really gets.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, spaceAbove, 0, 0);
    m_place = velmoraReadableWidth(m_panel, panelMaximumWidth);
    outer->addWidget(m_place);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(panelInset, panelInset, panelInset, panelInset);
    column->setSpacing(16);
    m_symbol->setSymbol(QStringLiteral("exclamationmark.triangle"));
    // The symbol scales with the title font: a title of 20 pixels gives a symbol of 28.
    m_symbol->setSymbolSize(qRound(velmoraFont(VelmoraTextStyle::title).pixelSize() * 1.4));
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setTextColor(Qt::white);
    m_message->setFont(velmoraFont(VelmoraTextStyle::body));
    // Without a focus policy, neither a click nor Tab moves the keyboard focus to these buttons.
    for (VelmoraPrimaryButton* primary : { m_fixedSpeed, m_retrySave }) {
        primary->setColor(VelmoraPalette::accentSolid());
        primary->setFocusPolicy(Qt::NoFocus);
    }
    m_share->setIcon(QIcon(symbolPixmap(QStringLiteral("square.and.arrow.up"), 16, Qt::white, devicePixelRatioF())));
    m_notStarted->setAlignment(Qt::AlignHCenter);
    m_notStarted->setTextColor(chromeColors::white(0.55));
    m_notStarted->setFont(velmoraFont(VelmoraTextStyle::caption));
    m_notStarted->setTextKey(QStringLiteral(LUNAVEK_KEY("录制尚未成功启动，不能假装正在录制。")));
    m_settings->setIcon(QIcon(symbolPixmap(QStringLiteral("gear"), 16, Qt::white, devicePixelRatioF())));
    m_discard->setForeground(destructiveRed);

    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_message);
    // The layout skips hidden widgets, so every possible button can have a fixed place here and
    // sync() leaves no gaps. The order is what the user reads: ways on, the note, then settings
    // and the ways out.
    for (QWidget* button : std::initializer_list<QWidget*> { m_fixedSpeed, m_retrySave, m_share })
        column->addWidget(button, 0, Qt::AlignHCenter);
    column->addWidget(m_notStarted);
    for (QWidget* button : std::initializer_list<QWidget*> { m_settings, m_return, m_discard })
        column->addWidget(button, 0, Qt::AlignHCenter);

    connect(m_fixedSpeed, &QAbstractButton::clicked, &model, &PrompterSessionModel::continueAtFixedSpeed);
    connect(m_retrySave, &QAbstractButton::clicked, this, [this] {
        if (m_take)
            m_model.persistRecording(*m_take);
    });
    // The menu gets the movie of the take copied by the last sync. The desktop's shared service is
    // looked up only on a click, and only when none was handed in.
    connect(m_share, &QAbstractButton::clicked, this, [this] {
        if (!m_take)
            return;
        platform::FileReveal& reveal
            = m_environment.fileReveal ? *m_environment.fileReveal : platform::FileReveal::shared();
        popUpRecordingShareMenu(m_share, reveal, m_take->url);
    });
    // Calling an empty std::function throws, so it is tested before the call.
    connect(m_settings, &QAbstractButton::clicked, this, [this] {
        if (m_environment.openSystemSettings)
            m_environment.openSystemSettings();
        else
            openPrivacySettings();
    });
    connect(m_return, &QAbstractButton::clicked, &model, &PrompterSessionModel::returnToScript);
    connect(m_discard, &QAbstractButton::clicked, &model, &PrompterSessionModel::discardVideoAndReturn);

    // sync() takes nothing from the signals and rereads all it needs, so their order and
    // repetition do not matter.
    connect(&model, &PrompterSessionModel::errorMessageChanged, this, &SessionFailurePanel::sync);
    connect(&model, &PrompterSessionModel::pendingRecordingChanged, this, &SessionFailurePanel::sync);
    connect(&model, &PrompterSessionModel::phaseChanged, this, &SessionFailurePanel::sync);
    refresh();
}

// Sets only the plain buttons' texts; the primary buttons and the note got their text keys in the
// constructor. sync() comes last because the new texts change the width the panel asks for.
void SessionFailurePanel::retranslate()
{
    m_share->setText(appLocalizedString(QStringLiteral("分享或保存视频")));
    m_settings->setText(appLocalizedString(QStringLiteral("打开系统设置")));
    m_return->setText(appLocalizedString(QStringLiteral("返回预览")));
    m_discard->setText(appLocalizedString(QStringLiteral("放弃此视频并返回")));
    sync();
}

void SessionFailurePanel::showEvent(QShowEvent* event)
{
    // The user may have changed a permission since the panel was last shown.
    sync();
    VelmoraWidget::showEvent(event);
}

// The order of steps matters: the take decides which way out is shown, visibility decides the
// default button, and the width is measured last, when texts and visible pieces are settled.
void SessionFailurePanel::sync()
{
    m_message->setText(m_model.failureMessage());
    m_take = m_model.pendingRecording();
    const SessionFailureWayOn wayOn = m_model.failureWayOn();
    // At most one of the three ways on applies. Retrying and sharing appear together, and a value
    // not named here shows none of these four pieces.
    m_fixedSpeed->setVisible(wayOn == SessionFailureWayOn::continueAtFixedSpeed);
    m_retrySave->setVisible(wayOn == SessionFailureWayOn::retrySaving);
    m_share->setVisible(wayOn == SessionFailureWayOn::retrySaving);
    m_notStarted->setVisible(wayOn == SessionFailureWayOn::recordingNeverStarted);
    const platform::DevicePermissions& permissions
        = m_environment.permissions ? *m_environment.permissions : devicePermissions();
    m_settings->setVisible(m_model.hasDeniedPermission(permissions));
    // Exactly one of return and discard is shown. While a take waits, the plain return is hidden,
    // so this panel offers no way out that leaves the take undecided. It also means the loop below
    // always finds a button.
    m_return->setVisible(!m_take);
    m_discard->setVisible(m_take.has_value());
    // Return takes the first way shown, a way on before a way out.
    bool chosen = false;
    // isHidden() reports the button's own flag, whereas isVisible() would be false for all of them
    // while the panel itself is not on screen. The loop visits every button so that an earlier
    // default is cleared. With no way on and a refused device, m_settings becomes the default and
    // m_return does not.
    for (QPushButton* button :
        std::initializer_list<QPushButton*> { m_fixedSpeed, m_retrySave, m_share, m_settings, m_return, m_discard }) {
        const bool first = !chosen && !button->isHidden();
        button->setDefault(first);
        chosen = chosen || first;
    }
    // A hint of 380 gives a panel 380 wide; a hint of 600 is cut to 460 and the text wraps.
    m_place->setReadableWidth(std::min(m_panel->sizeHint().width(), panelMaximumWidth));
}

} // namespace lunavek
