/*
 * Builds the editing screen and keeps its fields, the script and the controller in step. Typing
 * goes from a field into the script, whose change signals reach both the controller, which times
 * the save, and showTitle() or showBody(), which bring in changes made elsewhere. The controller's
 * signals come back as the status bar, the preview button, the error alert and the request to
 * close. Being hidden as a page, closing as a window and the close of a surrounding window all
 * lead to the controller's handleDisappear(). The controller is created first because script()
 * reads through it.
 */
#include "workspace/ScriptEditorView.h"

#include "model/DateClock.h"
#include "model/ScriptItem.h"
#include "platform/async/Scheduler.h"
#include "platform/i18n/Localization.h"
#include "ui/ReadableWidth.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraTextButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// The card the fields lie on: the surface colour inside a hairline edge.
class EditorCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The path lies half a pixel inside the widget so that a one-pixel edge centred on it is
        // not clipped: at a width of 100 it runs from 0.5 to 99.5 and the stroke covers 0 to 100.
        paintShape(painter, roundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12),
            VelmoraPalette::surface().resolved(), VelmoraPalette::hairline().resolved());
    }
};

// A one-pixel line in the hairline colour.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line = primaryForeground();
        line.setAlphaF(currentAppearance() == VelmoraAppearance::dark ? 0.14f : 0.10f);
        painter.fillRect(rect(), line);
    }
};

// The status bar: the window colour, slightly see-through, under a hairline.
class StatusBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor bar = palette().color(QPalette::Window);
        bar.setAlphaF(0.92f);
        // The fill comes first so that the hairline stays on top of it. At 0.92 opacity a little
        // of the background painted by the view shows through.
        painter.fillRect(rect(), bar);
        QColor line = primaryForeground();
        line.setAlphaF(currentAppearance() == VelmoraAppearance::dark ? 0.14f : 0.10f);
        painter.fillRect(QRect(0, 0, width(), 1), line);
    }
};

} // namespace

ScriptEditorView::ScriptEditorView(
    std::shared_ptr<ScriptItem> script, bool deleteIfEmptyOnExit, Services services, QWidget* parent)
    : VelmoraWidget(parent)
{
    // Scheduler and clock fall back to shared ones, but the context has no fallback: it is
    // dereferenced below and must not be null.
    platform::Scheduler& scheduler = services.scheduler ? *services.scheduler : platform::QtScheduler::shared();
    const DateClock& clock = services.clock ? *services.clock : SystemDateClock::shared();
    m_controller
        = new ScriptEditorController(std::move(script), deleteIfEmptyOnExit, *services.context, scheduler, clock, this);
    setObjectName(QStringLiteral("scriptEditor"));

    auto* cardArea = new QWidget;
    m_card = new EditorCard(cardArea);
    auto* fields = new QVBoxLayout(m_card);
    fields->setContentsMargins(28, 28, 28, 28);
    fields->setSpacing(18);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(16);
    m_title = new QLineEdit(m_card);
    m_title->setObjectName(QStringLiteral("scriptTitle"));
    m_title->setFrame(false);
    m_title->setFont(velmoraSystemFont(26, QFont::DemiBold));
    m_title->setAttribute(Qt::WA_MacShowFocusRect, false);
    titleRow->addWidget(m_title, 1);
    m_preview = new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("预览提词")), QStringLiteral("play.fill"), m_card);
    m_preview->setObjectName(QStringLiteral("previewButton"));
    m_preview->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_preview, 0, Qt::AlignVCenter);
    fields->addLayout(titleRow);

    m_divider = new Divider(m_card);
    fields->addWidget(m_divider);

    m_body = new ScriptBodyEditor(bodyLineSpacing, m_card);
    m_body->setObjectName(QStringLiteral("scriptBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setFont(velmoraSystemFont(17));
    // A text document has a margin of its own by default, which would set the body's text in from
    // the title's left edge; the card's layout margins already give the room.
    m_body->document()->setDocumentMargin(0);
    // The viewport leaves its background unpainted, which together with the transparent base
    // colour from applyColors() lets the card show behind the text.
    m_body->viewport()->setAutoFillBackground(false);
    m_body->setBackgroundVisible(false);
    fields->addWidget(m_body, 1);

    // The card with 24 pixels around it, centred in at most the readable width.
    auto* around = new QVBoxLayout(cardArea);
    around->setContentsMargins(24, 24, 24, 24);
    around->addWidget(m_card);
    auto* readable = velmoraReadableWidth(cardArea, readable_width::editor);

    m_statusBar = new StatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    auto* status = new QHBoxLayout(m_statusBar);
    status->setContentsMargins(24, 11, 24, 11);
    status->setSpacing(16);
    const QFont caption = velmoraFont(VelmoraTextStyle::caption);
    auto label = [&](QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setFont(caption);
        return l;
    };
    m_count = label(m_statusBar);
    status->addWidget(m_count);
    auto* local = new QHBoxLayout;
    local->setSpacing(5);
    m_localIcon = label(m_statusBar);
    m_localText = label(m_statusBar);
    local->addWidget(m_localIcon);
    local->addWidget(m_localText);
    status->addLayout(local);
    // Takes up the spare width, so the count and the storage note stay at the left and the save
    // state with its retry button at the right.
    status->addStretch(1);
    auto* state = new QHBoxLayout;
    state->setSpacing(5);
    m_stateIcon = label(m_statusBar);
    m_stateText = label(m_statusBar);
    state->addWidget(m_stateIcon);
    state->addWidget(m_stateText);
    status->addLayout(state);
    m_retry = new VelmoraTextButton(m_statusBar);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setFont(velmoraFont(VelmoraTextStyle::caption, QFont::DemiBold));
    status->addWidget(m_retry);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(readable, 1);
    column->addWidget(m_statusBar);

    // Keyboard: Return or Tab in the title goes on to the body, and the
    // preview button comes last.
    setTabOrder(m_title, m_body);
    setTabOrder(m_body, m_preview);
    // Tab belongs to the text while the body has the focus, so it does not move on to the preview
    // button.
    m_body->setTabChangesFocus(false);
    connect(m_title, &QLineEdit::returnPressed, this, [this] { m_body->setFocus(Qt::TabFocusReason); });

    m_operationError = new VelmoraOperationError(this);

    // The fields are filled before their signals are connected, so opening a script does not count
    // as an edit and starts no save.
    showTitle();
    showBody();
    // The fields write straight into the script; changes made elsewhere
    // come back into them.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { this->script()->setTitle(text); });
    // Unlike the title's textEdited, textChanged also fires when the program sets the text, so
    // bodyEdited() has to tell the two apart through m_settingBody.
    connect(m_body, &QPlainTextEdit::textChanged, this, &ScriptEditorView::bodyEdited);
    connect(this->script().get(), &ScriptItem::titleChanged, this, &ScriptEditorView::showTitle);
    connect(this->script().get(), &ScriptItem::bodyChanged, this, &ScriptEditorView::showBody);

    connect(m_controller, &ScriptEditorController::saveStateChanged, this, &ScriptEditorView::updateStatus);
    connect(m_controller, &ScriptEditorController::characterCountChanged, this, &ScriptEditorView::updateStatus);
    connect(m_controller, &ScriptEditorController::canPreviewChanged, this, &ScriptEditorView::updatePreview);
    connect(m_controller, &ScriptEditorController::dismissRequested, this, &ScriptEditorView::dismiss);
    connect(m_controller, &ScriptEditorController::saveErrorChanged, this,
        [this] { m_operationError->setMessage(m_controller->saveError()); });
    // The two connections form a loop between alert and controller that ends when setSaveError()
    // is given the message it already holds. Dismissing the alert clears the controller's error
    // this way, which for a script deleted for good is also what closes the editor.
    connect(m_operationError, &VelmoraOperationError::messageChanged, this,
        [this](const std::optional<QString>& message) { m_controller->setSaveError(message); });
    connect(m_retry, &QPushButton::clicked, m_controller, &ScriptEditorController::saveNow);
    connect(m_preview, &QPushButton::clicked, this, &ScriptEditorView::openPreparation);

    // canPreviewChanged reports changes only, so the value the controller worked out in its
    // constructor has to be fetched here once.
    updatePreview();
    refresh();
}

ScriptEditorView::~ScriptEditorView()
{
    // The window may outlive the editor. The pointer is a QPointer and reads as null if the window
    // went first.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void ScriptEditorView::showTitle()
{
    // While the user types, the script's signal comes back with the text the field already shows.
    // Skipping setText() then keeps the caret and the undo history, which QLineEdit resets on
    // every call.
    if (m_title->text() != script()->title())
        m_title->setText(script()->title());
}

void ScriptEditorView::showBody()
{
    // Set while bodyEdited() is writing to the script: the change came from this field, so reading
    // the whole body back to compare it would be wasted work.
    if (m_settingBody)
        return;
    const QString body = script()->body();
    // Setting the text drops the undo history and moves the caret to the start, so it is done only
    // for a body that really differs.
    if (m_body->bodyText() == body)
        return;
    m_settingBody = true;
    m_body->setBodyText(body);
    m_settingBody = false;
}

void ScriptEditorView::bodyEdited()
{
    if (m_settingBody)
        return;
    QString text = m_body->bodyText();
    // The flag guards both directions. Here it keeps showBody() from answering the script's change
    // signal; in showBody() it keeps this method from writing a text back that has just come from
    // the script.
    m_settingBody = true;
    script()->setBody(text);
    m_settingBody = false;
}

// Redraws the whole status from the controller's present values, so it can be called at any time
// after construction: on a new count or save state, and also after a change of language or
// colours, since the texts are translated and the icon's colour is fixed in its pixmap.
void ScriptEditorView::updateStatus()
{
    m_count->setText(appLocalizedPlural(QStringLiteral("%lld 字"), m_controller->characterCount()));
    QString symbol;
    QString key;
    QColor color = secondaryForeground();
    switch (m_controller->saveState()) {
    case ScriptEditorController::SaveState::saving:
        symbol = QStringLiteral("arrow.triangle.2.circlepath");
        key = QStringLiteral("正在保存…");
        break;
    case ScriptEditorController::SaveState::saved:
        symbol = QStringLiteral("checkmark.circle");
        key = QStringLiteral("已保存");
        break;
    case ScriptEditorController::SaveState::failed:
        symbol = QStringLiteral("exclamationmark.circle");
        key = QStringLiteral("保存失败");
        color = QColor(255, 59, 48);
        break;
    }
    m_stateText->setText(appLocalizedString(key));
    setTextColor(m_stateText, color);
    m_stateIcon->setPixmap(symbolPixmap(symbol, 13, color, devicePixelRatioF()));
    m_retry->setVisible(m_controller->saveState() == ScriptEditorController::SaveState::failed);
}

void ScriptEditorView::updatePreview()
{
    m_preview->setEnabled(m_controller->canPreview());
}

void ScriptEditorView::openPreparation()
{
    // Checked again because the method is public and can be called without the button, whose
    // disabled state stops clicks only.
    if (!m_controller->canPreview())
        return;
    // Calling an empty std::function throws, so an editor that was given no handler does nothing.
    if (m_openPreparation)
        m_openPreparation(script());
}

void ScriptEditorView::dismiss()
{
    // Looks for the nearest navigation stack among the ancestors. The method returns straight
    // after remove(), so nothing of this page is used once the stack has let it go.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(w)) {
            stack->remove(this);
            return;
        }
    }
    // Outside a navigation stack the editor only stops saving.
    m_controller->handleDisappear();
}

void ScriptEditorView::pageShown()
{
    m_controller->handleAppear();
    // A new draft starts with its title; an existing script opens for
    // writing on in its body.
    if (!m_focusedOnce) {
        // Focus is placed on the first showing only; when a page pushed over the editor goes away
        // again, the focus is not moved to a field from here.
        m_focusedOnce = true;
        if (m_controller->deleteIfEmptyOnExit())
            m_title->setFocus(Qt::OtherFocusReason);
        else
            m_body->setFocus(Qt::OtherFocusReason);
    }
}

void ScriptEditorView::pageAboutToHide()
{
    m_controller->handleDisappear();
}

void ScriptEditorView::showEvent(QShowEvent* event)
{
    VelmoraWidget::showEvent(event);
    // Closing the window is leaving the editor too.
    if (window() != m_watchedWindow) {
        // window() can differ from one showing to the next if the editor has been moved to another
        // parent. The old window's filter is taken off first, or its closing would still be
        // treated as leaving this editor.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        // When the editor is itself the window, closeEvent() runs the leaving step and no filter
        // is needed.
        if (m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
}

void ScriptEditorView::closeEvent(QCloseEvent* event)
{
    // The editor as a window of its own.
    m_controller->handleDisappear();
    VelmoraWidget::closeEvent(event);
}

bool ScriptEditorView::eventFilter(QObject* watched, QEvent* event)
{
    // A page that is not visible does not take part: one hidden by the stack has had its leaving
    // step in pageAboutToHide(). The event is only watched, and the base class decides whether it
    // goes on to the window.
    if (event->type() == QEvent::Close && watched == m_watchedWindow.data() && isVisible())
        m_controller->handleDisappear();
    return VelmoraWidget::eventFilter(watched, event);
}

void ScriptEditorView::retranslate()
{
    setWindowTitle(appLocalizedString(QStringLiteral("编辑文稿")));
    m_title->setPlaceholderText(appLocalizedString(QStringLiteral("文稿标题")));
    m_title->setAccessibleName(appLocalizedString(QStringLiteral("文稿标题")));
    m_body->setPlaceholderText(appLocalizedString(QStringLiteral("在这里粘贴或输入讲稿…")));
    m_body->setAccessibleName(appLocalizedString(QStringLiteral("讲稿正文")));
    m_localText->setText(appLocalizedString(QStringLiteral("本机保存")));
    m_retry->setText(appLocalizedString(QStringLiteral("重试")));
    m_preview->setToolTip(appLocalizedString(QStringLiteral("预览提词")));
    // The count and the save state are translated as well, and their wording depends on the
    // controller, so they are rebuilt there.
    updateStatus();
}

void ScriptEditorView::applyColors()
{
    const QColor text = primaryForeground();
    const QColor secondary = secondaryForeground();
    for (QWidget* field : { static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_body) }) {
        QPalette p = field->palette();
        // Only the base, text and placeholder colours are replaced in a copy of each field's
        // palette; the other roles stay as they were.
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, text);
        QColor placeholder = text;
        placeholder.setAlphaF(0.30f);
        p.setColor(QPalette::PlaceholderText, placeholder);
        field->setPalette(p);
    }
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    for (QLabel* l : { m_count, m_localText })
        setTextColor(l, secondary);
    // The symbol is drawn into a pixmap in a fixed colour and at the screen's pixel ratio, so a
    // new colour needs a new pixmap. updateStatus() does the same for the state icon.
    m_localIcon->setPixmap(symbolPixmap(QStringLiteral("internaldrive"), 13, secondary, devicePixelRatioF()));
    updateStatus();
}

void ScriptEditorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole view, including the strips beside the card and the area under the
    // see-through status bar; child widgets are painted on top afterwards.
    painter.fillRect(rect(), VelmoraPalette::background().resolved());
}

} // namespace lunavek
