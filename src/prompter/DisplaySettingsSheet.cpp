/*
 * Builds the dark settings sheet of a prompter session and the presenter that opens and removes
 * it. Controls write to PrompterSessionModel, and the model's change signals lead back to
 * updateValues and updateSections, which redraw from the model, so the sheet holds no settings of
 * its own. Visible text comes from translation keys that retranslate looks up again when the
 * language changes. The presenter lives as a named child of the session view and follows the
 * model's showDisplaySettings flag in both directions: the flag opens or removes the sheet, and
 * closing the sheet clears the flag.
 */
#include "prompter/DisplaySettingsSheet.h"

#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "prompter/PrompterSessionModel.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionSheetStyle.h"
#include "ui/SteppedSlider.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"

#include <QEvent>
#include <QPainter>

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace lunavek {

namespace {

using sessionSheetStyle::rgba;

// Resolves a palette colour for the dark appearance whatever the desktop uses, so colours written
// into stylesheets and painting match the forced dark sheet.
QColor dark(const VelmoraColor& color)
{
    return color.resolve(VelmoraAppearance::dark);
}

QColor secondaryText()
{
    return QColor(255, 255, 255, 150);
}

// One group of the form: rows on a rounded card, a hairline between rows.
class FormCard : public QWidget {
public:
    explicit FormCard(QWidget* parent) : QWidget(parent)
    {
        m_rows = new QVBoxLayout(this);
        m_rows->setContentsMargins(14, 12, 14, 12);
        m_rows->setSpacing(0);
    }

    void addRow(QWidget* row)
    {
        // The separator is added ahead of each row but the first, so a card never starts or ends
        // with a line. Between two rows lie 11 + 1 + 11 = 23 pixels.
        if (m_rows->count() > 0) {
            m_rows->addSpacing(11);
            auto* line = new QWidget(this);
            line->setFixedHeight(1);
            line->setAttribute(Qt::WA_StyledBackground, true);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(rgba(dark(VelmoraPalette::hairline()))));
            m_rows->addWidget(line);
            m_rows->addSpacing(11);
        }
        m_rows->addWidget(row);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the outline on the edge pixels; drawn on the rectangle's
        // very edge, the outer half of a one-pixel stroke would be clipped.
        paintShape(painter, roundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10),
            dark(VelmoraPalette::surface()), dark(VelmoraPalette::hairline()));
    }

private:
    QVBoxLayout* m_rows;
};

QString formButtonStyle()
{
    const QColor accent = dark(VelmoraPalette::accent());
    // Focus thickens the border from 1 to 2 pixels and takes one pixel off the padding, so 1 + 5 =
    // 2 + 4 vertically and 1 + 12 = 2 + 11 horizontally. Change border and padding together, or
    // the button jumps when it gains focus.
    return QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,0.08);"
                          " border: 1px solid rgba(255,255,255,0.16); border-radius: 7px; padding: 5px 12px; }"
                          "QPushButton:hover { background: rgba(255,255,255,0.13); }"
                          "QPushButton:pressed { background: rgba(255,255,255,0.20); }"
                          "QPushButton:focus { border: 2px solid %1; padding: 4px 11px; }")
        .arg(rgba(accent));
}

QString doneButtonStyle()
{
    const QColor fill = dark(VelmoraPalette::accentSolid());
    const QColor accent = dark(VelmoraPalette::accent());
    // There is no border until focus, so the focus rule takes its whole 2 pixels from the padding:
    // 6 = 2 + 4 and 16 = 2 + 14.
    return QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 7px;"
                          " padding: 6px 16px; font-weight: 600; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:pressed { background: %3; }"
                          "QPushButton:focus { border: 2px solid %4; padding: 4px 14px; }")
        .arg(fill.name(), fill.lighter(115).name(), fill.darker(115).name(), rgba(accent));
}

// A row of a caption on the leading side and a value on the trailing side.
QHBoxLayout* captionRow(QLabel* caption, QLabel* value)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

QString wholeNumber(double value)
{
    // Shown as a whole number, the fraction dropped.
    return QString::number(std::isfinite(value) ? qint64(value) : 0);
}

} // namespace

// The widgets must exist before connectModel and the update methods run, because those use the
// sliders, toggles and sections without null checks. The model is held through a QPointer and may
// go away before the sheet does.
DisplaySettingsSheet::DisplaySettingsSheet(PrompterSessionModel& model, QWidget* parent)
    : QDialog(parent), m_model(&model)
{
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSheetSize);
    resize(QSize(500, 640));
    setSizeGripEnabled(false);
    forceDarkAppearance(this);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("sheetBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setFixedHeight(52);
    m_bar->setStyleSheet(QStringLiteral("#sheetBar { background: %1; border-bottom: 1px solid %2; }"
                                        "#sheetBar QLabel { color: white; }")
                             .arg(dark(VelmoraPalette::surface()).name(), rgba(dark(VelmoraPalette::hairline()))));
    auto* bar = new QGridLayout(m_bar);
    bar->setContentsMargins(16, 0, 16, 0);
    m_title = new QLabel(m_bar);
    m_title->setFont(velmoraFont(VelmoraTextStyle::headline, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignCenter);
    m_done = new QPushButton(m_bar);
    m_done->setObjectName(QStringLiteral("doneButton"));
    // Makes Enter press this button when no other button claims it; the other push buttons give up
    // auto-default for the same reason.
    m_done->setDefault(true);
    m_done->setCursor(Qt::PointingHandCursor);
    m_done->setStyleSheet(doneButtonStyle());
    // Done, Escape and the window's close all end the sheet through accept
    // or reject; the presenter treats them alike.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(m_title, 0, 1, Qt::AlignCenter);
    bar->addWidget(m_done, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Equal stretch on the empty left column and the button's column keeps the title in the middle
    // of the bar, rather than in the middle of the space the button leaves.
    bar->setColumnStretch(0, 1);
    bar->setColumnStretch(2, 1);

    // Created without a parent because the scroll area takes ownership in setWidget.
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("displaySettingsForm"));
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 18, 20, 20);
    sections->setSpacing(20);
    m_textSection = buildTextSection();
    m_scrollSection = buildScrollSection();
    m_followSection = buildFollowSection();
    sections->addWidget(m_textSection);
    sections->addWidget(m_scrollSection);
    sections->addWidget(m_followSection);
    // Takes up the spare height, so the remaining sections stay at the top when updateSections
    // hides one.
    sections->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(form);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the form's background filling on; set earlier, this
    // would be undone.
    form->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_scroll, 1);

    connectModel();
    retranslate();
    updateValues();
    updateSections();
}

DisplaySettingsSheet::~DisplaySettingsSheet() = default;

QString DisplaySettingsSheet::fontSizeText(double size)
{
    return appLocalizedString(QStringLiteral("%lld pt"), { wholeNumber(size) });
}

QString DisplaySettingsSheet::speedText(double speed)
{
    return appLocalizedString(QStringLiteral("%lld pt/s"), { wholeNumber(speed) });
}

QString DisplaySettingsSheet::readingPositionText(double ratio)
{
    // Whole percent, halves away from zero.
    const long percent = std::isfinite(ratio) ? std::lround(ratio * 100) : 0;
    // Rounding matters here because ratios are inexact: 0.29 * 100 is slightly under 29 in
    // floating point, and dropping the fraction would show 28. The doubled percent sign in the key
    // stands for one literal sign.
    return appLocalizedString(QStringLiteral(LUNAVEK_KEY("距顶部 %lld%%")), { QString::number(percent) });
}

// Returns a label that is still empty; its text arrives when retranslate walks m_keyedLabels. The
// list holds plain pointers, so a label made here must live as long as the sheet.
QLabel* DisplaySettingsSheet::keyedLabel(const char* key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    m_keyedLabels.emplace_back(label, QString::fromUtf8(key));
    return label;
}

QLabel* DisplaySettingsSheet::valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(label, secondaryText());
    return label;
}

// Puts a translated header above a card and returns the pair as one widget, so that hiding the
// section hides its header too. The content is adopted here, and the result has no parent until
// the constructor's layout takes it in.
QWidget* DisplaySettingsSheet::section(const char* headerKey, QWidget* content)
{
    auto* part = new QWidget;
    auto* stack = new QVBoxLayout(part);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(7);
    QLabel* header = keyedLabel(headerKey, part);
    header->setFont(velmoraFont(VelmoraTextStyle::subheadline, QFont::DemiBold));
    header->setContentsMargins(4, 0, 4, 0);
    setTextColor(header, secondaryText());
    stack->addWidget(header);
    content->setParent(part);
    stack->addWidget(content);
    return part;
}

QWidget* DisplaySettingsSheet::buildTextSection()
{
    auto* card = new FormCard(nullptr);

    // The text size: caption, value, slider.
    auto* size = new QWidget(card);
    auto* sizeStack = new QVBoxLayout(size);
    sizeStack->setContentsMargins(0, 0, 0, 0);
    sizeStack->setSpacing(10);
    m_fontSizeValue = valueLabel(size);
    sizeStack->addLayout(captionRow(keyedLabel(LUNAVEK_KEY("文字大小"), size), m_fontSizeValue));
    m_fontSizeSlider = new SteppedSlider(PrompterSessionModel::minFontSize, PrompterSessionModel::maxFontSize, 2, size);
    m_fontSizeSlider->setAccessibleNameKey(QStringLiteral(LUNAVEK_KEY("文字大小")));
    sizeStack->addWidget(m_fontSizeSlider);
    card->addRow(size);

    // The reading position: caption, value, slider, end captions, restore.
    auto* position = new QWidget(card);
    auto* positionStack = new QVBoxLayout(position);
    positionStack->setContentsMargins(0, 0, 0, 0);
    positionStack->setSpacing(10);
    m_positionValue = valueLabel(position);
    positionStack->addLayout(captionRow(keyedLabel(LUNAVEK_KEY("阅读位置"), position), m_positionValue));
    m_positionSlider = new SteppedSlider(0, PrompterSessionModel::maxFocusRatio, 0.01, position);
    m_positionSlider->setAccessibleNameKey(QStringLiteral(LUNAVEK_KEY("阅读位置")));
    positionStack->addWidget(m_positionSlider);
    QLabel* higher = keyedLabel(LUNAVEK_KEY("更靠上"), position);
    QLabel* lower = keyedLabel(LUNAVEK_KEY("更靠下"), position);
    for (QLabel* end : { higher, lower }) {
        end->setFont(velmoraFont(VelmoraTextStyle::caption));
        setTextColor(end, secondaryText());
    }
    positionStack->addLayout(captionRow(higher, lower));
    m_restore = new QPushButton(position);
    m_restore->setObjectName(QStringLiteral("restoreReadingPosition"));
    // Push buttons in a dialog are auto-default unless told otherwise. With focus here, Enter
    // would then restore the position instead of closing the sheet through the default button.
    m_restore->setAutoDefault(false);
    m_restore->setCursor(Qt::PointingHandCursor);
    m_restore->setStyleSheet(formButtonStyle());
    positionStack->addWidget(m_restore, 0, Qt::AlignLeft);
    card->addRow(position);

    // The toggles are given the translation key itself and are not in m_keyedLabels, so
    // retranslate does not set their text.
    m_guide = new SwitchToggle(QStringLiteral(LUNAVEK_KEY("显示阅读参考线")), card);
    card->addRow(m_guide);
    m_mirror = new SwitchToggle(QStringLiteral(LUNAVEK_KEY("镜像提词文字")), card);
    card->addRow(m_mirror);

    return section(LUNAVEK_KEY("文字显示"), card);
}

QWidget* DisplaySettingsSheet::buildScrollSection()
{
    auto* card = new FormCard(nullptr);
    auto* speed = new QWidget(card);
    auto* stack = new QVBoxLayout(speed);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_speedValue = valueLabel(speed);
    stack->addLayout(captionRow(keyedLabel(LUNAVEK_KEY("滚动速度"), speed), m_speedValue));
    m_speedSlider = new SteppedSlider(PrompterSessionModel::minSpeed, PrompterSessionModel::maxSpeed, 5, speed);
    m_speedSlider->setAccessibleNameKey(QStringLiteral(LUNAVEK_KEY("滚动速度")));
    stack->addWidget(m_speedSlider);
    card->addRow(speed);
    return section(LUNAVEK_KEY("滚动"), card);
}

QWidget* DisplaySettingsSheet::buildFollowSection()
{
    auto* card = new FormCard(nullptr);
    m_followMode = new QPushButton(card);
    m_followMode->setObjectName(QStringLiteral("followModeButton"));
    m_followMode->setAutoDefault(false);
    m_followMode->setCursor(Qt::PointingHandCursor);
    m_followMode->setStyleSheet(formButtonStyle());
    // The holder's trailing stretch keeps the button at its natural width; as a row of its own it
    // would be stretched across the card.
    auto* holder = new QWidget(card);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_followMode);
    row->addStretch(1);
    card->addRow(holder);
    return section(LUNAVEK_KEY("跟读模式"), card);
}

// Wires both directions: the controls' signals to the model's setters, and the model's change
// signals to the refresh methods. The lambdas test m_model on each call because the sheet can
// outlive the model.
void DisplaySettingsSheet::connectModel()
{
    PrompterSessionModel* model = m_model;
    connect(m_fontSizeSlider, &SteppedSlider::moved, this, [this](double v) {
        if (m_model)
            m_model->setFontSize(v);
    });
    connect(m_positionSlider, &SteppedSlider::moved, this, [this](double v) {
        if (m_model)
            m_model->setFocusRatio(v);
    });
    connect(m_speedSlider, &SteppedSlider::moved, this, [this](double v) {
        if (m_model)
            m_model->setScrollSpeed(v);
    });
    // clicked reports user action and, unlike toggled, stays silent on setChecked. The refresh in
    // updateValues therefore does not write the toggle's state back to the model.
    connect(m_guide, &QAbstractButton::clicked, this, [this](bool on) {
        if (m_model)
            m_model->setGuideEnabled(on);
    });
    connect(m_mirror, &QAbstractButton::clicked, this, [this](bool on) {
        if (m_model)
            m_model->setPrompterMirrored(on);
    });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->restoreRecommendedReadingPosition();
    });
    connect(m_followMode, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleFollowMode();
    });

    // The braced list needs one common pointer type, so only signals with the same signature can
    // join this loop. Each of them refreshes all values, which spares a slot per setting.
    for (auto signal : { &PrompterSessionModel::fontSizeChanged, &PrompterSessionModel::speedChanged,
             &PrompterSessionModel::focusRatioBindingChanged, &PrompterSessionModel::guideEnabledChanged,
             &PrompterSessionModel::prompterMirroredChanged })
        connect(model, signal, this, &DisplaySettingsSheet::updateValues);
    connect(model, &PrompterSessionModel::usesFixedSpeedChanged, this, &DisplaySettingsSheet::updateSections);
    // The voice-following change is announced by the script rather than by the model. The
    // connection is made once, to the script the model holds while the sheet is being built.
    connect(model->script().get(), &ScriptItem::voiceFollowingChanged, this, &DisplaySettingsSheet::updateSections);
}

// Copies the model's current values into sliders, captions and toggles. Slider and caption read
// the same getter, so the two agree even when the model has adjusted what a control asked for.
void DisplaySettingsSheet::updateValues()
{
    if (!m_model)
        return;
    const PrompterSessionModel& model = *m_model;
    m_fontSizeSlider->setValue(model.fontSize());
    m_fontSizeValue->setText(fontSizeText(model.fontSize()));
    m_positionSlider->setValue(model.focusRatioBinding());
    m_positionValue->setText(readingPositionText(model.focusRatioBinding()));
    m_speedSlider->setValue(model.speed());
    m_speedValue->setText(speedText(model.speed()));
    m_guide->setChecked(model.guideEnabled());
    m_mirror->setChecked(model.prompterMirrored());
}

void DisplaySettingsSheet::updateSections()
{
    if (!m_model)
        return;
    // The two sections depend on separate flags. A voice-following script running at fixed speed
    // shows both the speed slider and the mode button; while it follows the voice, only the button
    // remains.
    const bool fixedSpeed = m_model->usesFixedSpeed();
    m_scrollSection->setVisible(fixedSpeed);
    m_followSection->setVisible(m_model->voiceFollowing());
    // Icon and text name what a click will switch to, not the present mode: at fixed speed the
    // button offers to try voice following again.
    const QString symbol = fixedSpeed ? QStringLiteral("waveform") : QStringLiteral("speedometer");
    m_followMode->setText(appLocalizedString(
        fixedSpeed ? QStringLiteral(LUNAVEK_KEY("重试语音跟读")) : QStringLiteral(LUNAVEK_KEY("切换到匀速滚动"))));
    m_followMode->setIcon(sessionSheetStyle::buttonSymbol(symbol, 16, Qt::white, devicePixelRatioF()));
    m_followMode->setIconSize(sessionSheetStyle::buttonSymbolSize(16));
    // A QIcon does not give back the name it was drawn from, so the name is kept as a property for
    // code that needs to read it.
    m_followMode->setProperty("symbol", symbol);
}

void DisplaySettingsSheet::reserveValueWidths()
{
    // Digits of equal width: each value keeps the room of its widest text,
    // so the captions do not move while a slider is dragged.
    const auto reserve = [](QLabel* label, const QString& widest) {
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 2);
    };
    reserve(m_fontSizeValue, fontSizeText(88));
    reserve(m_speedValue, speedText(888));
    reserve(m_positionValue, readingPositionText(0.88));
}

// Sets all text this sheet translates itself, both at construction and on a language change. The
// value captions and the mode button depend on the model's state as well as the language, so they
// are left to updateValues and updateSections at the end.
void DisplaySettingsSheet::retranslate()
{
    const QString title = appLocalizedString(QStringLiteral(LUNAVEK_KEY("提词显示")));
    setWindowTitle(title);
    m_title->setText(title);
    m_done->setText(appLocalizedString(QStringLiteral(LUNAVEK_KEY("完成"))));
    m_restore->setText(appLocalizedString(QStringLiteral(LUNAVEK_KEY("恢复推荐位置"))));
    for (const auto& [label, key] : m_keyedLabels)
        label->setText(appLocalizedString(key));
    reserveValueWidths();
    updateValues();
    updateSections();
}

void DisplaySettingsSheet::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed. The event still goes on
    // to QDialog, which has its own handling of change events.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

namespace {

// Doubles as the lookup key: presenterOf finds the presenter by this name, so nothing else that is
// a direct child of the view may carry it.
const char* const kPresenterName = "displaySettingsPresenter";

// Opens and closes the sheet with the session's showDisplaySettings.
class DisplaySettingsPresenter final : public QObject {
public:
    // Being a child of the view, the presenter is destroyed with it. The closing update() covers a
    // flag that was already true before the signal was connected.
    explicit DisplaySettingsPresenter(PrompterSessionView& view) : QObject(&view), m_view(&view)
    {
        setObjectName(QString::fromLatin1(kPresenterName));
        connect(
            &view.model(), &PrompterSessionModel::showDisplaySettingsChanged, this, &DisplaySettingsPresenter::update);
        update();
    }

    DisplaySettingsSheet* sheet() const { return m_sheet; }

private:
    void update()
    {
        if (!m_view)
            return;
        // Acts only when flag and sheet disagree. A repeated signal, or one caused by the
        // presenter's own closing, therefore does nothing.
        const bool shown = m_view->model().showDisplaySettings();
        if (shown && !m_sheet)
            open();
        else if (!shown && m_sheet)
            takeAway();
    }

    void open()
    {
        auto* sheet = new DisplaySettingsSheet(m_view->model(), m_view);
        m_sheet = sheet;
        // Runs when the user ends the sheet. takeAway comes first and empties m_sheet, so when
        // closeDisplaySettings clears the flag, update() finds no sheet and does not remove it a
        // second time. The comparison ignores a sheet that is no longer the current one.
        connect(sheet, &QDialog::finished, this, [this, sheet] {
            if (sheet != m_sheet)
                return;
            takeAway();
            if (m_view)
                m_view->model().closeDisplaySettings();
        });
        // open(), never exec(): the session runs on in the window's own loop.
        sheet->open();
    }

    // Needs a non-null m_sheet, which both callers have checked. The pointer is cleared before
    // anything else, so code reached from the steps below already sees the sheet as gone.
    void takeAway()
    {
        DisplaySettingsSheet* sheet = m_sheet;
        m_sheet = nullptr;
        // Cuts the finished connection before hiding, so that taking the sheet away cannot be
        // reported back as the user closing it.
        sheet->disconnect(this);
        sheet->hide();
        // Deletion waits for the event loop because this can run inside the sheet's own finished
        // signal, where deleting it directly would destroy the sender in mid-emission.
        sheet->deleteLater();
        // The keys go back to the session.
        if (m_view && m_view->isVisible()) {
            m_view->window()->activateWindow();
            m_view->setFocus(Qt::OtherFocusReason);
        }
    }

    // Both pointers clear themselves. The sheet is a child of the view, so it can be destroyed
    // along with the view without passing through takeAway.
    QPointer<PrompterSessionView> m_view;
    QPointer<DisplaySettingsSheet> m_sheet;
};

DisplaySettingsPresenter* presenterOf(const PrompterSessionView& view)
{
    // The presenter class has no Q_OBJECT, so findChild cannot search for its type. It looks for a
    // QObject by name, and the static_cast relies on that name belonging to a presenter alone.
    return static_cast<DisplaySettingsPresenter*>(
        view.findChild<QObject*>(QString::fromLatin1(kPresenterName), Qt::FindDirectChildrenOnly));
}

} // namespace

void installDisplaySettingsSheet(PrompterSessionView& view)
{
    // A second call for the same view does nothing, so there is never a pair of presenters
    // answering one flag. The new object needs no variable because the view owns it.
    if (!presenterOf(view))
        new DisplaySettingsPresenter(view);
}

DisplaySettingsSheet* displaySettingsSheetOf(const PrompterSessionView& view)
{
    const DisplaySettingsPresenter* presenter = presenterOf(view);
    // Null covers two cases: no presenter was installed on the view, or one is there and no sheet
    // is open.
    return presenter ? presenter->sheet() : nullptr;
}

} // namespace lunavek
