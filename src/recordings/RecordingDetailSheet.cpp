/*
 * Frames a RecordingDetailView in a modal dialog with a bar of its own on top. The sheet keeps no
 * state of the recording: it hands the recording, the services and the move callback on to the
 * view and gives it a way to close the dialog. The close button and Escape end it with reject, a
 * finished move with accept, so the result tells them apart. Texts and colours are set by
 * retranslate() and applyColors(), which need the complete widget tree and therefore run last in
 * the constructor.
 */
#include "recordings/RecordingDetailSheet.h"

#include "platform/i18n/Localization.h"
#include "recordings/RecordingSymbols.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraDialogWindow.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QEvent>

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

RecordingDetailSheet::RecordingDetailSheet(std::shared_ptr<RecordingItem> recording,
    RecordingDetailView::Services services, std::function<void(const std::shared_ptr<RecordingItem>&)> onMoved,
    QWidget* parent)
    : QDialog(parent)
{
    setDialogOfWindow(this);
    setMinimumSize(kMinimumSize);
    resize(kIdealSize);
    setModal(true);

    m_bar = new QWidget(this);
    // applyColors() selects the bar by this name; under another name its rules would no longer
    // match.
    m_bar->setObjectName(QStringLiteral("sheetBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setFixedHeight(52);
    auto* bar = new QGridLayout(m_bar);
    bar->setContentsMargins(16, 0, 16, 0);
    m_close = new QPushButton(m_bar);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    m_close->setAutoDefault(false);
    // Escape closes the sheet through QDialog's own reject.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    m_title = new QLabel(m_bar);
    m_title->setFont(velmoraFont(VelmoraTextStyle::headline, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignCenter);
    m_rename = new QPushButton(m_bar);
    m_rename->setAutoDefault(false);
    bar->addWidget(m_close, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(m_title, 0, 1, Qt::AlignCenter);
    bar->addWidget(m_rename, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Both outer columns take an equal share of the spare width, which holds the title near the
    // middle though the buttons differ in width.
    bar->setColumnStretch(0, 1);
    bar->setColumnStretch(2, 1);

    m_detail = new RecordingDetailView(
        std::move(recording), services, std::move(onMoved), [this] { accept(); }, this);
    connect(m_rename, &QPushButton::clicked, m_detail, &RecordingDetailView::showRename);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_detail, 1);

    retranslate();
    // Light and dark follow the desktop; stylesheets are set again then.
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this,
        &RecordingDetailSheet::applyColors);
    applyColors();
}

void RecordingDetailSheet::retranslate()
{
    const QString title = appLocalizedString("视频详情");
    setWindowTitle(title);
    m_title->setText(title);
    m_close->setText(appLocalizedString("关闭"));
    m_rename->setText(appLocalizedString("重命名"));
}

void RecordingDetailSheet::applyColors()
{
    const QColor accent = VelmoraPalette::accent().resolved();
    // name() drops the alpha, so the hairline is written as #AARRGGBB to keep any translucency.
    // The hover fill is the accent at a tenth of its strength: (0, 128, 255) becomes
    // rgba(0,128,255,0.10).
    m_bar->setStyleSheet(
        QStringLiteral("#sheetBar { background: %1; border-bottom: 1px solid %2; }"
                       "#sheetBar QPushButton { color: %3; background: transparent; border: none;"
                       " padding: 6px 10px; border-radius: 6px; font-weight: 600; }"
                       "#sheetBar QPushButton:hover { background: %4; }")
            .arg(VelmoraPalette::surface().resolved().name(),
                VelmoraPalette::hairline().resolved().name(QColor::HexArgb), accent.name(),
                QStringLiteral("rgba(%1,%2,%3,0.10)").arg(accent.red()).arg(accent.green()).arg(accent.blue())));
    m_rename->setIcon(recordingSymbolIcon(QStringLiteral("pencil"), accent));
}

void RecordingDetailSheet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace lunavek
