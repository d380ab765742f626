/*
 * Builds the settings screen as one scrolled column of cards and keeps its controls in step with a
 * SettingsController. A control's signal writes through the controller, whose settingChanged
 * signal leads back to showSettings(), where stored values are put into the pickers, toggles and
 * sliders. Permission texts and the storage figure take a separate path, from statusRefreshed to
 * showStatus(). The build functions fill member lists of labels and rows while the constructor
 * runs. The later passes for texts, colours and values walk those lists, so the sections must
 * exist before any pass runs.
 */
#include "workspace/VelmoraSettingsView.h"

#include "model/UsageMode.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingFileSize.h"
#include "ui/SegmentedPicker.h"
#include "ui/SteppedSlider.h"
#include "ui/SwitchToggle.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFocusRing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPageTitle.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSymbols.h"
#include "workspace/RecentlyDeletedView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// Edge in logical pixels of the chevron and the row icons. The pixmaps are requested together with
// the device pixel ratio, so layout code can use this number unscaled.
constexpr int kSymbolSize = 16;
constexpr int kRowSpacing = 10;

// The system's red, for a refused permission.
QColor deniedColor()
{
    // Chosen anew on each call. applyColors() ends in showStatus(), so a refused permission
    // changes its red when the appearance changes.
    return currentAppearance() == VelmoraAppearance::dark ? QColor(255, 69, 58) : QColor(215, 0, 21);
}

// A row that leads to another screen: its title, and a chevron at the
// trailing edge. Space and Return follow it.
class LinkRow : public QAbstractButton {
public:
    explicit LinkRow(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // With WA_Hover Qt repaints the row when the pointer enters or leaves. paintEvent() reads
        // underMouse() and would otherwise show a stale highlight.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // A title 60 pixels wide in a font 20 pixels high gives 60 + 16 + 16 = 92 by max(20, 16) +
        // 10 = 30.
        const QFontMetrics metrics(font());
        return { metrics.horizontalAdvance(text()) + kSymbolSize + 16, qMax(metrics.height(), kSymbolSize) + 10 };
    }
    // Only 48 pixels wide at the least, so a long title never forces the form wider; paintEvent()
    // elides what does not fit.
    QSize minimumSizeHint() const override { return { kSymbolSize * 3, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse())
            paintShape(painter, roundedRectPath(QRectF(rect()).adjusted(-6, 0, 6, 0), 6),
                VelmoraPalette::accent().resolved(isDown() ? 0.16 : 0.08));
        // The 2-pixel pen is centred on its path, so the inset of 1 on each side keeps the whole
        // ring inside the widget's clip.
        if (hasFocus() && focusPolicy() != Qt::NoFocus) {
            QPen ring(VelmoraPalette::accent().resolved(), 2);
            painter.setPen(ring);
            painter.drawPath(roundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), 6));
        }
        painter.setPen(primaryForeground());
        // Keeps 16 + 8 = 24 pixels free for the chevron and a gap: a row 300 wide elides its title
        // at 276.
        const QRect textRect = rect().adjusted(0, 0, -(kSymbolSize + 8), 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
        const QPixmap chevron
            = symbolPixmap(QStringLiteral("chevron.right"), kSymbolSize, secondaryForeground(), devicePixelRatioF());
        const QRect at(width() - kSymbolSize, (height() - kSymbolSize) / 2, kSymbolSize, kSymbolSize);
        painter.drawPixmap(at, chevron);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Enter click at once and stop here. Other keys, Space included, go to the base
        // class, which shows the pressed state and clicks when Space is released.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

// A one-pixel line between rows. It has no colour until applyColors() finds it by its object name,
// so the name here and the one looked up there must stay the same.
QWidget* hairline(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("settingsHairline"));
    return line;
}

} // namespace

// The two halves of services are moved separately: the settings half goes to the controller, the
// other is kept for each later opening of the recently deleted screen.
VelmoraSettingsView::VelmoraSettingsView(Services services, QWidget* parent)
    : VelmoraWidget(parent), m_controller(new SettingsController(std::move(services.settings), this)),
      m_recentlyDeletedServices(std::move(services.recentlyDeleted))
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    scrollToFocus(m_scroll);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    // Has no parent yet; QScrollArea::setWidget() takes ownership below.
    auto* canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(canvas);
    column->setMaximumWidth(maximumFormWidth);
    centring->addStretch(1);
    // Against stretches of 1 on either side, the factor of 1000 gives the column practically the
    // whole width until it reaches its maximum. In a viewport of 1200 it stops at 880 and the
    // other 320 splits into 160 per side.
    centring->addWidget(column, 1000);
    centring->addStretch(1);

    auto* form = new QVBoxLayout(column);
    form->setContentsMargins(velmoraPageMargins());
    form->setSpacing(22);
    m_title = new QLabel(column);
    m_title->setFont(velmoraPageTitleFont());
    form->addWidget(m_title);
    // A braced list is evaluated from left to right, so the sections are built, and the member
    // lists filled, in the order seen on screen. After this loop the widget pointers used by
    // showSettings() and showStatus() are all set.
    for (QWidget* part : { buildDefaultsSection(), buildSessionSection(), buildTextAndDisplaySection(),
             buildPermissionsSection(), buildLanguageSection(), buildPrivacyStorageSection(), buildAboutSection() })
        form->addWidget(part);
    form->addStretch(1);
    m_scroll->setWidget(canvas);
    // The scroll area fills its widget with the window colour; the screen
    // background shows through instead.
    canvas->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(m_controller, &SettingsController::settingChanged, this, &VelmoraSettingsView::settingChanged);
    connect(m_controller, &SettingsController::statusRefreshed, this, &VelmoraSettingsView::showStatus);
    // The lambda owns the previous state and updates it even while the screen is hidden. Otherwise
    // the first change after showing the screen again would be reported with an outdated old
    // state.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
        [this, last = QGuiApplication::applicationState()](Qt::ApplicationState state) mutable {
            const Qt::ApplicationState old = std::exchange(last, state);
            if (isVisible())
                m_controller->handleScenePhaseChange(old, state);
        });
    // Must follow the building of the sections, because it dereferences both pickers and walks the
    // toggle and slider rows.
    showSettings();
    refresh();
}

VelmoraSettingsView::~VelmoraSettingsView() = default;

// Returns a label without text and records its key; retranslate() looks the text up, at first and
// after a language change. The list holds a QPointer, so a label deleted in the meantime is
// skipped rather than dereferenced.
QLabel* VelmoraSettingsView::keyedLabel(const char* key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    m_keyedLabels.emplace_back(label, QString::fromUtf8(key));
    return label;
}

QWidget* VelmoraSettingsView::section(const char* headerKey, const std::vector<QWidget*>& rows, const char* footerKey)
{
    // Parented to the view only for now: adding it to the form's layout in the constructor moves
    // it to the column. The rows are likewise taken over by the content widget when they join its
    // layout.
    auto* part = new QWidget(this);
    auto* stack = new QVBoxLayout(part);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(7);

    QLabel* header = keyedLabel(headerKey, part);
    header->setFont(velmoraFont(VelmoraTextStyle::subheadline, QFont::DemiBold));
    header->setContentsMargins(4, 0, 4, 0);
    m_headers.emplace_back(header);
    stack->addWidget(header);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowSpacing);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Lines go between rows only, so three rows give row, line, row, line, row at indices 0 to
        // 4. showStatus() relies on a row's line sitting directly before it.
        if (i > 0)
            column->addWidget(hairline(content));
        column->addWidget(rows[i]);
    }
    auto* card = new VelmoraCardModifier(content, 14, part);
    m_cards.emplace_back(card);
    stack->addWidget(card);

    // A null footerKey means no footer at all, not an empty label that would still take up
    // spacing.
    if (footerKey) {
        QLabel* footer = keyedLabel(footerKey, part);
        footer->setFont(velmoraFont(VelmoraTextStyle::caption));
        footer->setWordWrap(true);
        footer->setContentsMargins(4, 0, 4, 0);
        m_secondaryLabels.emplace_back(footer);
        stack->addWidget(footer);
    }
    return part;
}

// Keeps the address of setting in the connection and in m_toggles, so the argument must outlive
// the screen. The callers pass static members of SettingsController; a temporary would leave both
// pointers dangling.
SwitchToggle* VelmoraSettingsView::addToggle(const SettingsController::Toggle& setting)
{
    auto* toggle = new SwitchToggle(QString::fromUtf8(setting.titleKey));
    // clicked comes from a user's click but not from setChecked(), so showSettings() can set the
    // switch without writing the value back.
    connect(toggle, &QAbstractButton::clicked, this,
        [this, setting = &setting](bool on) { m_controller->setValue(*setting, on); });
    m_toggles.push_back({ &setting, toggle });
    return toggle;
}

SwitchToggle* VelmoraSettingsView::toggle(const SettingsController::Toggle& setting) const
{
    // Matches by address, not by content: a copy of a Toggle is not found and gives nullptr, as
    // does a setting that has no row here.
    for (const ToggleRow& row : m_toggles)
        if (row.setting == &setting)
            return row.toggle;
    return nullptr;
}

// Builds a title and a value label above the slider. The value label stays empty until
// showSettings() fills it. As in addToggle(), the setting's address is kept, and the position in
// m_sliders is the index that slider() and sliderValueLabel() take.
QWidget* VelmoraSettingsView::sliderRow(const SettingsController::Slider& setting)
{
    auto* row = new QWidget;
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(9);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(keyedLabel(setting.titleKey, row));
    header->addStretch(1);
    auto* value = new QLabel(row);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_secondaryLabels.emplace_back(value);
    header->addWidget(value);
    stack->addLayout(header);

    auto* slider = new SteppedSlider(setting.minimum, setting.maximum, setting.step, row);
    slider->setAccessibleNameKey(QString::fromUtf8(setting.titleKey));
    connect(slider, &SteppedSlider::moved, this,
        [this, setting = &setting](double v) { m_controller->setValue(*setting, v); });
    stack->addWidget(slider);
    m_sliders.push_back({ &setting, slider, value });
    return row;
}

// Takes a label the caller has made without a parent and moves it into the row, which then owns
// it. The value also joins m_secondaryLabels for its colour, and its text can be selected, for
// instance to copy the version.
QWidget* VelmoraSettingsView::labelledValue(const char* labelKey, QLabel* value)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(keyedLabel(labelKey, row));
    line->addStretch(1);
    value->setParent(row);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_secondaryLabels.emplace_back(value);
    line->addWidget(value);
    return row;
}

QWidget* VelmoraSettingsView::buildDefaultsSection()
{
    auto* mode = new QWidget;
    auto* line = new QHBoxLayout(mode);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(keyedLabel(LUNAVEK_KEY("默认使用方式"), mode));
    line->addStretch(1);
    std::vector<SegmentedOption> options;
    // Each option carries its recordVideo flag as the picker's value. The same bool comes back in
    // picked and is what showSettings() passes to select an option.
    for (const UsageModeOption& option : usageModeOptions)
        options.push_back({ QString::fromUtf8(option.titleKey), option.recordVideo });
    m_usageMode = new SegmentedPicker(std::move(options), mode);
    m_usageMode->setAccessibleNameKey(QStringLiteral(LUNAVEK_KEY("默认使用方式")));
    connect(m_usageMode, &SegmentedPicker::picked, this,
        [this](const QVariant& value) { m_controller->setDefaultRecordVideo(value.toBool()); });
    line->addWidget(m_usageMode);
    return section(LUNAVEK_KEY("提词默认值"), { mode, addToggle(SettingsController::defaultVoiceFollowing) },
        LUNAVEK_KEY("仅影响之后新建的文稿；现有文稿会保留自己的设置。"));
}

QWidget* VelmoraSettingsView::buildSessionSection()
{
    return section(LUNAVEK_KEY("提词过程"),
        { addToggle(SettingsController::countdown), addToggle(SettingsController::screenAwake) });
}

QWidget* VelmoraSettingsView::buildTextAndDisplaySection()
{
    std::vector<QWidget*> rows;
    // Iterates by reference because sliderRow() keeps the element's address; a copy made by the
    // loop would be gone after each turn.
    for (const SettingsController::Slider& setting : SettingsController::sliders)
        rows.push_back(sliderRow(setting));
    rows.push_back(addToggle(SettingsController::guideEnabled));
    rows.push_back(addToggle(SettingsController::prompterMirrored));
    return section(LUNAVEK_KEY("文字与显示"), rows);
}

QWidget* VelmoraSettingsView::buildPermissionsSection()
{
    std::vector<QWidget*> rows;
    // Unlike the toggles and sliders, nothing of a permission is kept by address. Its symbol name
    // is copied into a property that applyColors() reads, its title key into m_keyedLabels, and
    // showStatus() later finds the status label by index alone.
    for (const SettingsController::PermissionRow& permission : m_controller->permissionRows()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* icon = new QLabel(row);
        icon->setFixedSize(kSymbolSize, kSymbolSize);
        icon->setProperty("symbol", QString::fromUtf8(permission.symbol));
        line->addWidget(icon);
        line->addWidget(keyedLabel(permission.titleKey, row));
        line->addStretch(1);
        auto* status = new QLabel(row);
        status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(status);
        m_permissionRows.push_back({ icon, status });
        rows.push_back(row);
    }
    m_openSettings = new VelmoraPrimaryButton(QStringLiteral(LUNAVEK_KEY("打开系统设置")), QStringLiteral("gear"));
    connect(m_openSettings, &QPushButton::clicked, m_controller, &SettingsController::openPrivacySettings);
    // The button gets a row widget of its own with a stretch after it, so it keeps its natural
    // width at the leading edge and can be hidden as a whole row.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_openSettings);
    line->addStretch(1);
    rows.push_back(holder);
    QWidget* part = section(LUNAVEK_KEY("录制与权限"), rows,
        LUNAVEK_KEY("相机与麦克风仅在录制或跟读时使用；语音识别在设备上运行，无需单独授权。"));
    // The button's row and the hairline above it come and go together.
    m_openSettings->setProperty("holder", QVariant::fromValue<QObject*>(holder));
    return part;
}

QWidget* VelmoraSettingsView::buildLanguageSection()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(keyedLabel(LUNAVEK_KEY("界面语言"), row));
    line->addStretch(1);
    // The option's value string travels unchanged from the picker to setAppLanguage(), and
    // appLanguage() is matched against it in showSettings(). The label is only a key for display.
    std::vector<SegmentedOption> options;
    for (const SettingsController::LanguageOption& option : SettingsController::languageOptions)
        options.push_back({ QString::fromUtf8(option.labelKey), QString::fromUtf8(option.value) });
    m_language = new SegmentedPicker(std::move(options), row);
    m_language->setAccessibleNameKey(QStringLiteral(LUNAVEK_KEY("界面语言")));
    connect(m_language, &SegmentedPicker::picked, this,
        [this](const QVariant& value) { m_controller->setAppLanguage(value.toString()); });
    line->addWidget(m_language);
    return section(LUNAVEK_KEY("界面语言"), { row });
}

QWidget* VelmoraSettingsView::buildPrivacyStorageSection()
{
    // Left empty here; showStatus() writes the size once the controller has a figure to give.
    m_storage = new QLabel;
    QWidget* storage = labelledValue(LUNAVEK_KEY("视频占用空间"), m_storage);

    auto* link = new LinkRow(nullptr);
    // m_keyedLabels holds only QLabels, so this button carries its key in a property and
    // retranslate() handles it separately.
    link->setProperty("textKey", QStringLiteral(LUNAVEK_KEY("最近删除")));
    connect(link, &QAbstractButton::clicked, this, &VelmoraSettingsView::openRecentlyDeleted);
    m_recentlyDeletedLink = link;

    auto* local = new QWidget;
    auto* localColumn = new QVBoxLayout(local);
    localColumn->setContentsMargins(0, 0, 0, 0);
    localColumn->setSpacing(6);
    auto* localLine = new QHBoxLayout;
    localLine->setSpacing(8);
    m_localOnlyIcon = new QLabel(local);
    m_localOnlyIcon->setFixedSize(kSymbolSize, kSymbolSize);
    localLine->addWidget(m_localOnlyIcon);
    localLine->addWidget(keyedLabel(LUNAVEK_KEY("文稿和视频仅保存在设备上"), local), 1);
    localColumn->addLayout(localLine);
    QLabel* note = keyedLabel(LUNAVEK_KEY("App 不会自动上传文稿或录制结果。只有主动分享时才会离开本机。"), local);
    note->setFont(velmoraFont(VelmoraTextStyle::caption));
    note->setWordWrap(true);
    m_secondaryLabels.emplace_back(note);
    localColumn->addWidget(note);

    return section(LUNAVEK_KEY("隐私与存储"), { storage, link, local });
}

QWidget* VelmoraSettingsView::buildAboutSection()
{
    // Product and platform are literal texts without a key and stay the same in every language.
    // The version is read from the controller once, during construction.
    auto* product = new QLabel(QStringLiteral("Lunavek · Velmora"));
    m_version = new QLabel(m_controller->versionString());
    auto* platform = new QLabel(QStringLiteral("Linux"));
    return section(LUNAVEK_KEY("关于"),
        { labelledValue(LUNAVEK_KEY("产品"), product), labelledValue(LUNAVEK_KEY("版本"), m_version),
            labelledValue(LUNAVEK_KEY("平台"), platform) });
}

void VelmoraSettingsView::openRecentlyDeleted()
{
    // Makes a new page for each opening. The services are passed from the member without being
    // moved out, so the link works again after the page has been closed.
    NavigationStack::pushOver(this, new RecentlyDeletedView(m_recentlyDeletedServices));
}

void VelmoraSettingsView::settingChanged(const QString& key)
{
    // The key is ignored because showSettings() reads every control's value again. A new setting
    // therefore needs no mapping from key to control, only a row in one of the lists.
    Q_UNUSED(key);
    showSettings();
}

void VelmoraSettingsView::showSettings()
{
    m_usageMode->setValue(m_controller->defaultRecordVideo());
    m_language->setValue(m_controller->appLanguage());
    for (const ToggleRow& row : m_toggles) {
        // setChecked() emits toggled when the state changes; the blocker keeps a value that came
        // from the store from being announced as a new change.
        const QSignalBlocker quiet(row.toggle);
        row.toggle->setChecked(m_controller->value(*row.setting));
    }
    for (const SliderRow& row : m_sliders) {
        const double value = m_controller->value(*row.setting);
        // A stored value off the grid (44 on a 5-point grid) stays as stored
        // until the user moves the slider.
        if (row.slider->value() != value)
            row.slider->setValue(value);
        // Formatted from the stored value rather than from the slider's position, so the figure
        // shows what is in force even when the value lies between two steps.
        row.value->setText(
            SettingsController::sliderValueText(value, row.setting->scale, QString::fromUtf8(row.setting->unit)));
    }
}

void VelmoraSettingsView::showStatus()
{
    const auto permissions = m_controller->permissionRows();
    // Pairs status and widgets by position, so permissionRows() must keep the order it had when
    // the section was built. Checking both sizes keeps a list of another length from running past
    // the end.
    for (std::size_t i = 0; i < permissions.size() && i < m_permissionRows.size(); ++i) {
        QLabel* status = m_permissionRows[i].status;
        status->setText(appLocalizedString(permissions[i].statusKey));
        setTextColor(status, permissions[i].denied ? deniedColor() : secondaryForeground());
    }
    const bool offer = m_controller->showsOpenSettingsButton();
    // The cast gives null when the property is missing or holds no widget, and the whole step is
    // then skipped.
    if (auto* holder = qobject_cast<QWidget*>(m_openSettings->property("holder").value<QObject*>())) {
        holder->setVisible(offer);
        m_openSettings->setVisible(offer);
        // The hairline before the button's row.
        if (auto* column = holder->parentWidget() ? holder->parentWidget()->layout() : nullptr) {
            // With three permission rows the layout holds rows at 0, 2 and 4 and lines at 1, 3 and
            // 5, so the holder is at 6 and its line at 5. An index of -1 (not found) or 0 (no line
            // before it) changes nothing.
            const int at = column->indexOf(holder);
            if (at > 0)
                if (QWidget* line = column->itemAt(at - 1)->widget())
                    line->setVisible(offer);
        }
    }
    m_storage->setText(formatFileSize(m_controller->storageBytes(), interfaceLocale()));
}

void VelmoraSettingsView::retranslate()
{
    setWindowTitle(appLocalizedString(QStringLiteral(LUNAVEK_KEY("设置"))));
    // Reads back the title just set, so window and heading share one lookup; the window title has
    // to be set first.
    m_title->setText(windowTitle());
    for (const auto& [label, key] : m_keyedLabels)
        if (label)
            label->setText(appLocalizedString(key));
    m_recentlyDeletedLink->setText(appLocalizedString(m_recentlyDeletedLink->property("textKey").toString()));
    m_recentlyDeletedLink->setAccessibleName(m_recentlyDeletedLink->text());
    // Status texts and the file size depend on language and locale but are not in m_keyedLabels,
    // so they are written again here.
    showStatus();
}

void VelmoraSettingsView::applyColors()
{
    for (const auto& header : m_headers)
        if (header)
            setTextColor(header, secondaryForeground());
    for (const auto& label : m_secondaryLabels)
        if (label)
            setTextColor(label, secondaryForeground());
    const QColor tint = VelmoraPalette::accent().resolved();
    // The tint is painted into the pixmaps, so a change of accent, appearance or pixel ratio shows
    // only after they are drawn again.
    for (const PermissionRowWidgets& row : m_permissionRows)
        row.icon->setPixmap(
            symbolPixmap(row.icon->property("symbol").toString(), kSymbolSize, tint, devicePixelRatioF()));
    m_localOnlyIcon->setPixmap(symbolPixmap(QStringLiteral("laptopcomputer"), kSymbolSize, tint, devicePixelRatioF()));
    const QString hairlineStyle = QStringLiteral("background: %1; border: none;")
                                      .arg(VelmoraPalette::hairline().resolved().name(QColor::HexArgb));
    // findChildren() searches the whole tree, so lines nested inside the cards are reached without
    // a list of them.
    for (QFrame* line : findChildren<QFrame*>(QStringLiteral("settingsHairline")))
        line->setStyleSheet(hairlineStyle);
    QPalette sliderTint = palette();
    sliderTint.setColor(QPalette::Highlight, tint);
    for (const SliderRow& row : m_sliders)
        row.slider->slider()->setPalette(sliderTint);
    // Status labels are coloured only in showStatus(), which decides between red and the secondary
    // colour.
    showStatus();
    update();
}

// Qt sends ActivationChange both when a window gains and when it loses activation;
// isActiveWindow() lets only the gain through. The pair of phases is fixed because a switch
// between two windows of this program leaves the application state active, so
// applicationStateChanged stays silent.
void VelmoraSettingsView::changeEvent(QEvent* event)
{
    VelmoraWidget::changeEvent(event);
    // Coming back to this window (from another one of the program's or of
    // another program) reads the permissions and the folder again.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        m_controller->handleScenePhaseChange(Qt::ApplicationInactive, Qt::ApplicationActive);
}

void VelmoraSettingsView::showEvent(QShowEvent* event)
{
    VelmoraWidget::showEvent(event);
    // Makes up for application and window activations that were passed over while the screen was
    // hidden, since both of those paths check isVisible().
    m_controller->refreshStatus();
}

void VelmoraSettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The scroll area, its viewport and the canvas do not fill their backgrounds, so this fill is
    // what shows behind the cards.
    painter.fillRect(rect(), VelmoraPalette::background().resolved());
}

} // namespace lunavek
