/*
 * Builds the screen shown before a prompter session and keeps it in step with the script record.
 * Input flows in a circle: a picker, switch or slider writes to the record, directly or through
 * the model, and the record's change signals run the show methods, which put the resulting values
 * back into the widgets. The constructor creates the widgets first, connects signals next and
 * fills in values last, because the show methods use widgets from several sections. Translated
 * texts and colours are set in their own methods, so both can change without rebuilding the
 * screen.
 */
#include "prompter/PreparationView.h"

#include "model/ScriptItem.h"
#include "model/UsageMode.h"
#include "platform/i18n/Localization.h"
#include "ui/ParagraphView.h"
#include "ui/PermissionRecoveryCard.h"
#include "ui/ReadableWidth.h"
#include "ui/SegmentedPicker.h"
#include "ui/SteppedSlider.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFocusRing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSymbols.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

namespace lunavek {

namespace {

// A one-pixel line across the width it is given.
class Divider : public QWidget {
public:
    // The height is fixed and the width expands, so a vertical layout stretches the line across.
    // It stays transparent, and so invisible, until setColor is called.
    explicit Divider(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color = Qt::transparent;
};

// One key of the session and what it does: the key drawn as a key cap,
// then its action, in one colour.
class KeyHint : public QWidget {
public:
    // Both strings are lookup keys rather than finished text. They are kept so that retranslate
    // can look them up again after a language change.
    KeyHint(QString keyKey, QString actionKey, QWidget* parent = nullptr)
        : QWidget(parent), m_keyKey(std::move(keyKey)), m_actionKey(std::move(actionKey))
    {
        setFont(velmoraFont(VelmoraTextStyle::caption));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        retranslate();
    }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }
    QSize sizeHint() const override
    {
        // With a font height of 15, a key 12 wide and an action 60 wide, the cap is 24 wide and
        // the hint is 24 + 6 + 60 = 90 by 15 + 4 = 19. The fixed size policy holds the widget to
        // this size.
        const QFontMetrics fm(font());
        return { capWidth() + kGap + fm.horizontalAdvance(m_action), fm.height() + 2 * kCapPadding.height() };
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics fm(font());
        // The half-pixel inset centres the one-pixel pen inside the widget's edge pixels. A cap 24
        // wide is drawn from 0.5 to 23.5, so its stroke covers 0 to 24 and is neither clipped nor
        // blurred over two pixels.
        const QRectF cap(0.5, 0.5, capWidth() - 1, height() - 1);
        QColor edge = m_color;
        // The outline scales the colour's own opacity, so it stays fainter than the text whatever
        // colour is set: an alpha of 0.6 gives an edge of 0.36.
        edge.setAlphaF(edge.alphaF() * 0.6f);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedRectPath(cap, 4));
        painter.setPen(m_color);
        painter.setFont(font());
        painter.drawText(cap, Qt::AlignCenter, m_key);
        painter.drawText(QRectF(capWidth() + kGap, 0, width() - capWidth() - kGap, height()),
            Qt::AlignLeft | Qt::AlignVCenter, m_action);
    }

private:
    static constexpr int kGap = 6;
    static constexpr QSize kCapPadding { 6, 2 };

    int capWidth() const
    {
        const QFontMetrics fm(font());
        // The cap is never narrower than it is tall, so a slim key still gets a square: with a
        // font height of 15, a key 5 wide needs 17 but gets 19. Both sizeHint and paintEvent use
        // this width, which keeps the measured and drawn positions equal.
        return qMax(fm.horizontalAdvance(m_key) + 2 * kCapPadding.width(), fm.height() + 2 * kCapPadding.height());
    }
    void retranslate()
    {
        m_key = appLocalizedString(m_keyKey);
        m_action = appLocalizedString(m_actionKey);
        // A translation can be wider or narrower than the last text, so the layout must ask for
        // sizeHint again; a repaint alone would leave the old width.
        updateGeometry();
        update();
    }

    QString m_keyKey;
    QString m_actionKey;
    QString m_key;
    QString m_action;
    QColor m_color = Qt::white;
};

// The dark card of the preview, on the prompter stage's ink.
class PreviewCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the rounded shape is painted, so the parent's background remains visible outside
        // the corners. The ink colour is resolved at each paint.
        paintShape(painter, roundedRectPath(QRectF(rect()), 14), VelmoraPalette::ink().resolved());
    }
};

// The bar along the bottom edge: the window's bar colour under a hairline.
class LaunchBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor bar = palette().color(QPalette::Window);
        painter.fillRect(rect(), bar);
        // The line is painted after the bar because the fill would otherwise cover it. It takes
        // the top pixel row inside the bar and adds no height.
        painter.fillRect(QRect(0, 0, width(), 1), VelmoraPalette::hairline().resolved());
    }
};

// The system orange of warnings, a shade deeper on light backgrounds so the
// small text stays readable.
QColor warningOrange()
{
    // The shade depends on the appearance at the time of the call, so a label or icon that was
    // given it must be coloured again when the appearance changes; applyColors does that.
    return currentAppearance() == VelmoraAppearance::dark ? QColor(255, 159, 10) : QColor(201, 107, 0);
}

QLabel* makeLabel(VelmoraTextStyle style, QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setFont(velmoraFont(style, weight));
    // QLabel guesses the text format by default. Forcing plain text keeps a string that happens to
    // contain markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QVBoxLayout* stack(QWidget* owner, int spacing)
{
    // Passing owner to the constructor installs the layout on it. A widget can hold only one
    // layout, so owner must not have one already.
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A slider's two rows: its name and value text, then the slider.
struct SliderRows {
    QLabel* title;
    QLabel* value;
    SteppedSlider* slider;
};

// The caller keeps the returned pointers, since the texts, the slider's value and the connection
// to the record are all left for it to set. The stretch between the labels pushes the value to the
// right edge.
SliderRows addSliderRows(QVBoxLayout* layout, QWidget* owner, double minimum, double maximum, double step)
{
    auto* row = new QHBoxLayout;
    SliderRows rows { makeLabel(VelmoraTextStyle::body, QFont::Normal, owner),
        makeLabel(VelmoraTextStyle::body, QFont::Normal, owner), new SteppedSlider(minimum, maximum, step, owner) };
    row->addWidget(rows.title);
    row->addStretch(1);
    row->addWidget(rows.value);
    layout->addLayout(row);
    layout->addWidget(rows.slider);
    return rows;
}

// A label with a symbol before it, the symbol at the text's height.
void setSymbol(QLabel* icon, const QString& symbol, const QLabel* text, const QColor& color)
{
    // The size follows the neighbouring text's font, so an 18-pixel line height gives a 16-pixel
    // icon. The colour is drawn into the pixmap, which is why a colour change needs another call
    // and not just a palette update.
    const int size = QFontMetrics(text->font()).height() - 2;
    icon->setPixmap(symbolPixmap(symbol, size, color, icon->devicePixelRatioF()));
    icon->setFixedSize(size, size);
}

} // namespace

// The model is created in the initialiser list because the build methods below already read the
// script and the launch labels through it. As a child of this view it is destroyed along with it.
PreparationView::PreparationView(std::shared_ptr<ScriptItem> script, Services services, QWidget* parent)
    : VelmoraWidget(parent), m_model(new PreparationModel(std::move(script), std::move(services), this))
{
    auto* outer = stack(this, 0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    scrollToFocus(m_scroll);
    // The content is resized to the viewport's width, so it wraps instead of scrolling sideways,
    // and only its height can exceed the visible area.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport would otherwise paint its own background over the one drawn in this view's
    // paintEvent.
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* columnsHost = new QWidget;
    auto* padded = new QVBoxLayout(columnsHost);
    padded->setContentsMargins(24, 24, 24, 24);
    padded->setSpacing(0);
    // The direction given here is provisional: updateLayout chooses it from the width at the end
    // of the constructor and again on resizing.
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom);
    m_columns->setContentsMargins(0, 0, 0, 0);
    padded->addLayout(m_columns);
    // The stretch takes up spare height below the columns, so they keep to the top when the window
    // is taller than the content.
    padded->addStretch(1);
    m_previewCard = buildPreviewCard();
    m_settingsColumn = buildSettingsColumn();
    m_columns->addWidget(m_previewCard);
    m_columns->addWidget(m_settingsColumn);

    m_readable = velmoraReadableWidth(columnsHost, readableWidth);
    m_scroll->setWidget(m_readable);
    // The screen's own background shows through; setWidget turns filling on,
    // so it is turned off after it.
    m_readable->setAutoFillBackground(false);
    // The stretch factor gives spare height to the scroll area, while the launch bar, added
    // outside it, keeps its own height and stays in view as the content scrolls.
    outer->addWidget(m_scroll, 1);

    m_launchBar = buildLaunchBar();
    outer->addWidget(m_launchBar);

    m_operationError = new VelmoraOperationError(this);
    // A failed save travels from the model to the alert here, and the alert's own change, such as
    // clearing the message, travels back through the next connection. The model ignores an equal
    // message, so the pair comes to rest.
    connect(m_model, &PreparationModel::operationErrorChanged, m_operationError,
        [this](const std::optional<QString>& message) { m_operationError->setMessage(message); });
    connect(m_operationError, &VelmoraOperationError::messageChanged, m_model,
        [this](const std::optional<QString>& message) { m_model->setOperationError(message); });

    // A raw pointer is enough for connecting because the model holds the shared record. The
    // connections use this view as their context, so they end when it is destroyed, even if the
    // record lives on elsewhere.
    ScriptItem* record = m_model->script().get();
    // The body decides both the preview text and the detected language, so an edit can turn the
    // hint into a warning or back.
    connect(record, &ScriptItem::bodyChanged, this, [this] {
        showPreview();
        showLanguageHint();
    });
    connect(record, &ScriptItem::fontSizeChanged, this, [this] {
        showPreview();
        showFontSize();
    });
    connect(record, &ScriptItem::scrollSpeedChanged, this, &PreparationView::showSpeed);
    connect(record, &ScriptItem::recordVideoChanged, this, &PreparationView::showMode);
    connect(record, &ScriptItem::voiceFollowingChanged, this, &PreparationView::showScrolling);
    connect(record, &ScriptItem::recognitionLanguageChanged, this, &PreparationView::showLanguageHint);
    connect(m_model, &PreparationModel::showsPermissionCardChanged, this, &PreparationView::showPermissionCard);
    connect(m_model, &PreparationModel::canLaunchChanged, this, &PreparationView::showLaunchEnabled);

    // The signals connected above report later changes only, so the current state has to be shown
    // once by hand.
    showScrolling();
    showSpeed();
    showFontSize();
    showPermissionCard();
    showLaunchEnabled();
    updateLayout();
    refresh();
}

const std::shared_ptr<ScriptItem>& PreparationView::script() const
{
    return m_model->script();
}

QWidget* PreparationView::buildPreviewCard()
{
    // The card starts without a parent. Adding it to m_columns in the constructor hands it to the
    // widget that owns that layout, which then deletes it.
    auto* card = new PreviewCard;
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_previewIcon = new QLabel(card);
    m_previewTitle = makeLabel(VelmoraTextStyle::caption, QFont::DemiBold, card);
    m_previewSize = makeLabel(VelmoraTextStyle::caption, QFont::Normal, card);
    header->addWidget(m_previewIcon);
    header->addWidget(m_previewTitle);
    header->addStretch(1);
    header->addWidget(m_previewSize);
    rows->addLayout(header);

    m_previewText = new ParagraphView(card);
    m_previewText->setLineSpacing(10);
    // The line limit caps the height a long script can claim, and the minimum height below keeps
    // the card from shrinking around a short or empty one.
    m_previewText->setLineLimit(8);
    m_previewText->setSelectable(false);
    m_previewText->setMinimumHeight(240);
    m_previewText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    rows->addWidget(m_previewText);

    // The card is always dark, so its lines and hints are fixed shades of white.
    auto* divider = new Divider(card);
    divider->setColor(QColor(255, 255, 255, 38));
    rows->addWidget(divider);

    m_hints = new QWidget(card);
    auto* hints = new QHBoxLayout(m_hints);
    hints->setContentsMargins(0, 0, 0, 0);
    hints->setSpacing(16);
    for (auto [key, action] :
        { std::pair { QStringLiteral(LUNAVEK_KEY("空格")), QStringLiteral(LUNAVEK_KEY("暂停 / 继续")) },
            std::pair { QStringLiteral("↑ ↓"), QStringLiteral(LUNAVEK_KEY("调整位置")) } }) {
        auto* hint = new KeyHint(key, action, m_hints);
        hint->setColor(QColor(255, 255, 255, 153));
        hints->addWidget(hint);
    }
    hints->addStretch(1);
    rows->addWidget(m_hints);
    return card;
}

QWidget* PreparationView::buildSettingsColumn()
{
    auto* column = new QWidget;
    auto* layout = stack(column, 16);
    layout->addWidget(buildModeSection());
    layout->addWidget(buildScrollingSection());
    layout->addWidget(buildSizeSection());
    // The card always exists and is only shown or hidden by showPermissionCard. A hidden widget
    // takes no room in the layout, so it leaves no gap at the end of the column.
    m_permissionCard = new PermissionRecoveryCard(
        QStringLiteral(LUNAVEK_KEY("部分功能权限未开启。你可以前往系统设置授权，或返回选择不需要该权限的模式。")),
        column);
    layout->addWidget(m_permissionCard);
    return column;
}

QWidget* PreparationView::buildModeSection()
{
    auto* content = new QWidget;
    auto* layout = stack(content, 12);
    m_modeTitle = makeLabel(VelmoraTextStyle::headline, QFont::Normal, content);
    layout->addWidget(m_modeTitle);
    std::vector<SegmentedOption> modes;
    // Each option carries its recordVideo flag as the picker's value, so the picked value can be
    // stored directly and the record's flag selects the matching segment, whatever the order of
    // the options.
    for (const UsageModeOption& mode : usageModeOptions)
        modes.push_back({ QString::fromUtf8(mode.titleKey), mode.recordVideo });
    m_modePicker = new SegmentedPicker(std::move(modes), content);
    m_modePicker->setAccessibleNameKey(QStringLiteral(LUNAVEK_KEY("使用方式")));
    m_modePicker->setValue(script()->recordVideo());
    // The write makes the record announce the change. The model connected to that signal first, so
    // it has reread the permissions before showMode updates the picker, the mode label and the
    // launch button.
    connect(m_modePicker, &SegmentedPicker::picked, this,
        [this](const QVariant& value) { script()->setRecordVideo(value.toBool()); });
    layout->addWidget(m_modePicker);
    return new VelmoraCardModifier(content, 18);
}

QWidget* PreparationView::buildScrollingSection()
{
    auto* content = new QWidget;
    auto* layout = stack(content, 14);
    m_scrollingTitle = makeLabel(VelmoraTextStyle::headline, QFont::Normal, content);
    layout->addWidget(m_scrollingTitle);
    m_voiceSwitch = new SwitchToggle(QStringLiteral(LUNAVEK_KEY("语音跟读")), content);
    connect(m_voiceSwitch, &SwitchToggle::clicked, this, [this](bool on) { script()->setVoiceFollowing(on); });
    layout->addWidget(m_voiceSwitch);
    m_voiceCaption = makeLabel(VelmoraTextStyle::caption, QFont::Normal, content);
    m_voiceCaption->setWordWrap(true);
    layout->addWidget(m_voiceCaption);

    m_languageDivider = new Divider(content);
    layout->addWidget(m_languageDivider);
    m_languageBlock = buildLanguageBlock();
    layout->addWidget(m_languageBlock);

    // The speed block takes the place of the language block: following the voice needs a language,
    // while steady scrolling needs a speed. Both are built once and showScrolling switches between
    // them.
    m_speedBlock = new QWidget(content);
    const SliderRows speed = addSliderRows(stack(m_speedBlock, 8), m_speedBlock, PreparationModel::minimumSpeed,
        PreparationModel::maximumSpeed, PreparationModel::speedStep);
    m_speedTitle = speed.title;
    m_speedValue = speed.value;
    m_speedSlider = speed.slider;
    // The slider does not set its own value text. The write to the record triggers showSpeed,
    // which refreshes both from the model, so a speed changed elsewhere is shown by the same path.
    connect(m_speedSlider, &SteppedSlider::moved, this, [this](double value) { script()->setScrollSpeed(value); });
    layout->addWidget(m_speedBlock);
    return new VelmoraCardModifier(content, 18);
}

QWidget* PreparationView::buildLanguageBlock()
{
    auto* block = new QWidget;
    auto* layout = stack(block, 12);
    m_languageTitle = makeLabel(VelmoraTextStyle::subheadline, QFont::Medium, block);
    layout->addWidget(m_languageTitle);
    // The segment values are the same three tags that recognitionLanguageSelection returns, so any
    // stored language maps to one segment. A stored "en-GB" shows as English and is rewritten only
    // when the user picks a segment.
    m_languagePicker = new SegmentedPicker(
        {
            { QStringLiteral(LUNAVEK_KEY("自动")), PreparationModel::automaticLanguage },
            { QStringLiteral(LUNAVEK_KEY("中文")), PreparationModel::chineseLanguage },
            { QStringLiteral(LUNAVEK_KEY("English")), PreparationModel::englishLanguage },
        },
        block);
    m_languagePicker->setAccessibleNameKey(QStringLiteral(LUNAVEK_KEY("识别语言")));
    connect(m_languagePicker, &SegmentedPicker::picked, this,
        [this](const QVariant& value) { m_model->setRecognitionLanguageSelection(value.toString()); });
    layout->addWidget(m_languagePicker);

    m_languageWarning = new QWidget(block);
    auto* warning = new QHBoxLayout(m_languageWarning);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(5);
    m_languageWarningIcon = new QLabel(m_languageWarning);
    m_languageWarningText = makeLabel(VelmoraTextStyle::caption, QFont::Normal, m_languageWarning);
    m_languageWarningText->setWordWrap(true);
    // Top alignment keeps the icon beside the first line when the warning wraps, and the text's
    // stretch factor gives it the remaining width to wrap in.
    warning->addWidget(m_languageWarningIcon, 0, Qt::AlignTop);
    warning->addWidget(m_languageWarningText, 1);
    layout->addWidget(m_languageWarning);

    m_languageHint = makeLabel(VelmoraTextStyle::caption, QFont::Normal, block);
    m_languageHint->setWordWrap(true);
    layout->addWidget(m_languageHint);
    return block;
}

QWidget* PreparationView::buildSizeSection()
{
    auto* content = new QWidget;
    const SliderRows size = addSliderRows(stack(content, 12), content, PreparationModel::minimumFontSize,
        PreparationModel::maximumFontSize, PreparationModel::fontSizeStep);
    m_fontSizeTitle = size.title;
    m_fontSizeValue = size.value;
    m_fontSizeSlider = size.slider;
    // A moved slider updates two places: the record's signal runs showPreview, which redraws the
    // sample at the new size, and showFontSize, which updates the number beside the slider.
    connect(m_fontSizeSlider, &SteppedSlider::moved, this, [this](double value) { script()->setFontSize(value); });
    return new VelmoraCardModifier(content, 18);
}

QWidget* PreparationView::buildLaunchBar()
{
    auto* bar = new LaunchBar(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->setSpacing(16);
    auto* mode = new QHBoxLayout;
    mode->setSpacing(6);
    m_modeIcon = new QLabel(bar);
    m_modeLabel = makeLabel(VelmoraTextStyle::subheadline, QFont::Normal, bar);
    mode->addWidget(m_modeIcon);
    mode->addWidget(m_modeLabel);
    layout->addLayout(mode);
    layout->addStretch(1);
    // The label and symbol match the mode at construction; showMode replaces them whenever the
    // mode or the language changes.
    m_launchButton = new VelmoraPrimaryButton(m_model->launchButtonLabelKey(), m_model->launchButtonSymbol(), bar);
    m_launchButton->setColor(VelmoraPalette::accentSolid());
    // The native form spells the shortcut as the platform writes it, so the hint needs no
    // translation of its own.
    m_launchButton->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    connect(m_launchButton, &QPushButton::clicked, this, &PreparationView::launch);
    layout->addWidget(m_launchButton);

    // Ctrl+Return, and Ctrl+Enter on the keypad. Like the button, the keys
    // act only while this screen is on screen, so never from inside the
    // session laid over it.
    m_launchShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Qt reports the keypad's Enter as a different key from Return and adds the keypad modifier,
    // so the first sequence does not match it and a second shortcut is needed.
    m_launchEnterShortcut
        = new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)), this);
    for (QShortcut* shortcut : { m_launchShortcut, m_launchEnterShortcut })
        connect(shortcut, &QShortcut::activated, this, &PreparationView::launch);
    return bar;
}

void PreparationView::launch()
{
    // The button and both shortcuts come through here, so one check covers them all. Visibility
    // matters for the shortcuts, which are not clicked on the screen itself.
    if (!isVisible() || !m_model->canLaunch())
        return;
    // The result can be ignored: a failed save arrives through operationErrorChanged and is shown
    // by the alert.
    m_model->launchSession();
}

void PreparationView::updateLayout()
{
    const bool sideBySide = width() >= sideBySideMinimumWidth;
    // Resizing calls this for each new width, but the columns are rearranged only when the width
    // crosses the threshold. Until m_layoutChosen is set, the first call applies a layout
    // whichever side it falls on.
    if (m_layoutChosen && sideBySide == m_sideBySide)
        return;
    m_layoutChosen = true;
    m_sideBySide = sideBySide;
    if (sideBySide) {
        m_columns->setDirection(QBoxLayout::LeftToRight);
        m_columns->setSpacing(24);
        // The settings keep a fixed width, and the stretch factor on the preview gives it what
        // remains. Top alignment lets each column keep its own height instead of being stretched
        // to match the taller one.
        m_settingsColumn->setFixedWidth(settingsColumnWidth);
        m_columns->setStretchFactor(m_previewCard, 1);
        m_columns->setAlignment(m_previewCard, Qt::AlignTop);
        m_columns->setAlignment(m_settingsColumn, Qt::AlignTop);
    } else {
        m_columns->setDirection(QBoxLayout::TopToBottom);
        m_columns->setSpacing(20);
        // setFixedWidth sets both limits, so both must be released here. Otherwise the settings
        // would keep their side-by-side width in the stacked layout and not fill the row.
        m_settingsColumn->setMinimumWidth(0);
        m_settingsColumn->setMaximumWidth(QWIDGETSIZE_MAX);
        m_columns->setStretchFactor(m_previewCard, 0);
        // Clearing the alignment lets each column fill its cell again, undoing the top alignment
        // left by the wide layout.
        m_columns->setAlignment(m_previewCard, {});
        m_columns->setAlignment(m_settingsColumn, {});
    }
}

void PreparationView::resizeEvent(QResizeEvent* event)
{
    VelmoraWidget::resizeEvent(event);
    updateLayout();
}

void PreparationView::changeEvent(QEvent* event)
{
    // Activation changes arrive both when the window gains focus and when it loses it. The model
    // is told which and ignores the loss, so permissions are reread only on return.
    VelmoraWidget::changeEvent(event);
    // Back from the system settings: read the permissions again.
    if (event->type() == QEvent::ActivationChange)
        m_model->handleScenePhaseChange(isActiveWindow());
}

void PreparationView::showPreview()
{
    const QLocale locale = interfaceLocale();
    m_previewText->setText(script()->previewText(locale));
    // The preview uses the model's font size rather than the record's, so a stored value outside
    // 20 to 64 cannot produce a sample that disagrees with the slider.
    m_previewText->setFont(velmoraSystemFont(m_model->fontSize(), QFont::Medium));
    m_previewSize->setText(m_model->fontSizeText());
}

void PreparationView::showScrolling()
{
    const bool voice = script()->voiceFollowing();
    m_voiceSwitch->setChecked(voice);
    m_languageDivider->setVisible(voice);
    m_languageBlock->setVisible(voice);
    m_speedBlock->setVisible(!voice);
    // The hint is refreshed here as well, so the language block is up to date when voice following
    // reveals it.
    showLanguageHint();
}

void PreparationView::showLanguageHint()
{
    m_languagePicker->setValue(m_model->recognitionLanguageSelection());
    const PreparationLanguageHint hint = m_model->languageHint();
    // Exactly one of the two rows is visible, and the text goes to that row only; the hidden one
    // may keep an old text until its turn comes.
    const bool mismatch = hint.kind == PreparationLanguageHint::Kind::mismatch;
    m_languageWarning->setVisible(mismatch);
    m_languageHint->setVisible(!mismatch);
    (mismatch ? m_languageWarningText : m_languageHint)->setText(hint.text);
}

void PreparationView::showSpeed()
{
    // Slider and text take the same bounded value, but the text drops the fraction: a stored 44.6
    // sets the slider to 44.6 and reads "44 pt/s".
    m_speedSlider->setValue(m_model->scrollSpeed());
    m_speedValue->setText(m_model->speedText());
}

void PreparationView::showFontSize()
{
    m_fontSizeSlider->setValue(m_model->fontSize());
    m_fontSizeValue->setText(m_model->fontSizeText());
}

void PreparationView::showMode()
{
    m_modePicker->setValue(script()->recordVideo());
    m_modeLabel->setText(appLocalizedString(m_model->modeLabelKey()));
    // The icon's colour has to match the one applyColors gives it, since both methods redraw it:
    // this one when the symbol changes, the other when the colours do.
    setSymbol(m_modeIcon, m_model->modeSymbol(), m_modeLabel, secondaryForeground());
    m_launchButton->setTitleKey(m_model->launchButtonLabelKey(), m_model->launchButtonSymbol());
}

void PreparationView::showPermissionCard()
{
    // The state is read from the model and not taken from the signal, so the same method also
    // serves the first call in the constructor.
    m_permissionCard->setVisible(m_model->showsPermissionCard());
}

void PreparationView::showLaunchEnabled()
{
    const bool can = m_model->canLaunch();
    // The shortcuts are switched together with the button, so the keys cannot act while the button
    // is greyed out.
    m_launchButton->setEnabled(can);
    m_launchShortcut->setEnabled(can);
    m_launchEnterShortcut->setEnabled(can);
}

void PreparationView::retranslate()
{
    setWindowTitle(appLocalizedString(QStringLiteral("开始之前")));
    m_previewTitle->setText(appLocalizedString(QStringLiteral("提词预览")));
    m_previewText->setAccessibleName(appLocalizedString(QStringLiteral("提词预览")));
    m_modeTitle->setText(appLocalizedString(QStringLiteral("使用方式")));
    m_scrollingTitle->setText(appLocalizedString(QStringLiteral("文字如何滚动")));
    m_voiceCaption->setText(appLocalizedString(QStringLiteral("根据讲话位置滚动，停顿时保持位置")));
    m_languageTitle->setText(appLocalizedString(QStringLiteral("识别语言")));
    const QString speed = appLocalizedString(QStringLiteral("滚动速度"));
    m_speedTitle->setText(speed);
    // The visible title is a separate label, so the inner slider needs the name itself for a
    // screen reader to announce it.
    m_speedSlider->slider()->setAccessibleName(speed);
    const QString size = appLocalizedString(QStringLiteral("文字大小"));
    m_fontSizeTitle->setText(size);
    m_fontSizeSlider->slider()->setAccessibleName(size);
    // These texts combine translated patterns with current values, so they are rebuilt by the
    // methods that normally show them. The key hints are absent because they handle the language
    // change themselves.
    showPreview();
    showLanguageHint();
    showSpeed();
    showFontSize();
    showMode();
}

void PreparationView::applyColors()
{
    const QColor secondary = secondaryForeground();
    setTextColor(m_previewTitle, VelmoraPalette::accentBright().resolved());
    // Symbols are pixmaps with their colour drawn in, so they are made again here, while the
    // labels only need a new text colour.
    setSymbol(
        m_previewIcon, QStringLiteral("text.viewfinder"), m_previewTitle, VelmoraPalette::accentBright().resolved());
    // The preview card is dark in either appearance, so this is a fixed half-transparent white and
    // not the theme's secondary colour.
    setTextColor(m_previewSize, QColor(255, 255, 255, 128));
    m_previewText->setTextColor(VelmoraPalette::mint().resolved());
    for (QLabel* label : { m_modeTitle, m_scrollingTitle, m_languageTitle, m_speedTitle, m_fontSizeTitle })
        setTextColor(label, primaryForeground());
    for (QLabel* label : { m_voiceCaption, m_languageHint, m_speedValue, m_fontSizeValue, m_modeLabel })
        setTextColor(label, secondary);
    // The cast relies on buildScrollingSection, which stores a Divider in this member; putting
    // another widget type there would make it invalid.
    static_cast<Divider*>(m_languageDivider)->setColor(VelmoraPalette::hairline().resolved());
    setTextColor(m_languageWarningText, warningOrange());
    setSymbol(
        m_languageWarningIcon, QStringLiteral("exclamationmark.triangle"), m_languageWarningText, warningOrange());
    setSymbol(m_modeIcon, m_model->modeSymbol(), m_modeLabel, secondary);
    // The bar looks up its colours while painting and stores none, so a repaint is all it needs.
    m_launchBar->update();
    update();
}

void PreparationView::paintEvent(QPaintEvent*)
{
    // This fill shows through behind the columns because the scroll viewport and the content
    // widget have their own background filling turned off.
    QPainter(this).fillRect(rect(), VelmoraPalette::background().resolved());
}

} // namespace lunavek
