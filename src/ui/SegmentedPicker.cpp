/*
 * Draws a row of checkable buttons as one control and keeps the choice in a single QVariant, from
 * which the checked segment is derived. Clicks and keys both end in pick(), which stores the
 * value, checks the matching segment and emits valueChanged() and then picked(); setValue() does
 * the same without picked(). The segments pass their focus to the picker, so the keys and the
 * focus ring are handled in one place. An accessibility factory, installed by the first picker,
 * presents the segments as radio buttons.
 */
#include "ui/SegmentedPicker.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>

namespace lunavek {

namespace {

// Used as the margin round the row and as the gap between segments, so sizeHint() has to count it
// once more than there are segments.
constexpr int kInset = 2;
constexpr int kHorizontalPadding = 14;
constexpr qreal kCornerRadius = 8;

// One segment: its label on a transparent ground, or on the accent when chosen.
class Segment : public QAbstractButton {
public:
    explicit Segment(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // The padding goes on both sides of the text: a label 40 wide asks for 40 + 2 × 14 = 68.
        return { fm.horizontalAdvance(text()) + 2 * kHorizontalPadding, fm.height() + 10 };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool enabled = isEnabled();
        QColor text = primaryForeground();
        if (isChecked()) {
            QColor fill = VelmoraPalette::accent().resolved();
            if (!enabled)
                fill.setAlphaF(0.4f);
            // The segment lies kInset inside the track, so its radius is 8 - 2 = 6 and the two
            // curves stay concentric.
            paintShape(painter, roundedRectPath(QRectF(rect()), kCornerRadius - kInset), fill);
            text = currentAppearance() == VelmoraAppearance::dark ? QColor(12, 19, 17) : QColor(Qt::white);
        } else if (isDown()) {
            paintShape(painter, roundedRectPath(QRectF(rect()), kCornerRadius - kInset),
                VelmoraPalette::hairline().resolved());
        }
        if (!enabled)
            text.setAlphaF(0.35f);
        painter.setPen(text);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, this->text());
    }
};

// Screen readers see a segment as one of a group of exclusive choices.
class SegmentAccessible : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::RadioButton)
    {
        // Lets the base class report the objects connected to this signal as controlled by the
        // segment.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the segment itself wins over its visible label.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        // click() emits clicked() just as the mouse does, so a screen reader's press also ends in
        // pick().
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* segmentFactory(const QString& className, QObject* object)
{
    // Segment has no Q_OBJECT, so its meta-object carries the name of its base class. The
    // dynamic_cast then tells segments from other abstract buttons, for which the null result lets
    // Qt go on to other factories.
    if (className == QLatin1String("QAbstractButton") && dynamic_cast<Segment*>(object))
        return new SegmentAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

SegmentedPicker::SegmentedPicker(std::vector<SegmentedOption> options, QWidget* parent)
    : VelmoraWidget(parent), m_options(std::move(options)), m_group(new QButtonGroup(this))
{
    // A function-local static runs its initialiser once per process, so later pickers do not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(segmentFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(kInset);
    m_group->setExclusive(false); // nothing is chosen while the value matches no option
    // The option index doubles as the button's id in the group; segment() depends on this to find
    // a button again.
    for (int i = 0; i < int(m_options.size()); ++i) {
        auto* segment = new Segment(this);
        segment->setFont(velmoraFont(VelmoraTextStyle::subheadline, QFont::Medium));
        // Must come before the focus proxy is set: Qt propagates a widget's focus policy to its
        // proxy, which would turn the picker's StrongFocus into ClickFocus and take it out of the
        // Tab order.
        segment->setFocusPolicy(Qt::ClickFocus);
        segment->setFocusProxy(this);
        m_group->addButton(segment, i);
        row->addWidget(segment, 1);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { pick(i); });
    }
    showSelection();
    refresh();
}

void SegmentedPicker::setValue(const QVariant& value)
{
    // Validity is compared as well, so that an unset value and a valid one count as different even
    // if QVariant should call them equal.
    if (value == m_value && value.isValid() == m_value.isValid())
        return;
    m_value = value;
    showSelection();
    emit valueChanged(m_value);
}

int SegmentedPicker::currentIndex() const
{
    // An unset value selects nothing, even if an option were to hold an invalid QVariant itself.
    if (!m_value.isValid())
        return -1;
    for (int i = 0; i < int(m_options.size()); ++i) {
        // If two options hold equal values, the first one is the selected one.
        if (m_options[size_t(i)].value == m_value)
            return i;
    }
    return -1;
}

void SegmentedPicker::setAccessibleNameKey(const QString& key)
{
    m_accessibleNameKey = key;
    retranslate();
}

QAbstractButton* SegmentedPicker::segment(int index) const
{
    // Null when no option has this index, since the group then knows no such id.
    return m_group->button(index);
}

QSize SegmentedPicker::sizeHint() const
{
    int widest = 0;
    int height = 0;
    for (QAbstractButton* button : m_group->buttons()) {
        widest = qMax(widest, button->sizeHint().width());
        height = qMax(height, button->sizeHint().height());
    }
    const int count = int(m_options.size());
    // The equal stretch factors give the segments equal widths, so each needs room for the widest
    // label. With three options and a widest of 70 the width is 3 × 70 + 4 × 2 = 218.
    return { count * widest + (count + 1) * kInset, height + 2 * kInset };
}

QSize SegmentedPicker::minimumSizeHint() const
{
    return sizeHint();
}

void SegmentedPicker::retranslate()
{
    for (int i = 0; i < int(m_options.size()); ++i)
        segment(i)->setText(appLocalizedString(m_options[size_t(i)].labelKey));
    if (!m_accessibleNameKey.isEmpty())
        setAccessibleName(appLocalizedString(m_accessibleNameKey));
    // The new labels may differ in width, so the surrounding layout has to ask for the size hint
    // again.
    updateGeometry();
}

void SegmentedPicker::applyColors()
{
    update();
}

// Left and Right follow the screen, so they swap in a right-to-left layout, where the row is
// mirrored; Up and Down follow the option order. With nothing selected, an arrow picks the first
// option.
void SegmentedPicker::keyPressEvent(QKeyEvent* event)
{
    const int count = int(m_options.size());
    const int current = currentIndex();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        target = current < 0 ? 0 : current + (rightToLeft ? 1 : -1);
        break;
    case Qt::Key_Right:
        target = current < 0 ? 0 : current + (rightToLeft ? -1 : 1);
        break;
    case Qt::Key_Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    default:
        VelmoraWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when there is nowhere to go, so an arrow at the end of the row is not passed
    // on to the parent.
    event->accept();
    // A key shows the ring even if the focus came from a click.
    m_focusRing = true;
    update();
    // Selection does not wrap: Right on the last of three options gives target 3 and is dropped.
    // This also covers an empty picker, where End gives -1 and Home gives 0 with a count of 0.
    if (target >= 0 && target < count)
        pick(target);
}

void SegmentedPicker::focusInEvent(QFocusEvent* event)
{
    m_focusRing = event->reason() != Qt::MouseFocusReason;
    update();
    VelmoraWidget::focusInEvent(event);
}

void SegmentedPicker::focusOutEvent(QFocusEvent* event)
{
    m_focusRing = false;
    update();
    VelmoraWidget::focusOutEvent(event);
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintShape(painter, roundedRectPath(track, kCornerRadius), VelmoraPalette::hairline().resolved(),
        VelmoraPalette::hairline().resolved());
    if (hasFocus() && m_focusRing) {
        QColor ring = VelmoraPalette::accent().resolved();
        ring.setAlphaF(0.6f);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The two-pixel pen is centred on the path, so an inset of one keeps the whole stroke
        // inside the widget.
        painter.drawPath(roundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius));
    }
}

// The index must be that of an existing option, as it is not checked here. A click has already
// toggled the button by now, which would leave the chosen segment unchecked without the call to
// showSelection().
void SegmentedPicker::pick(int index)
{
    const QVariant value = m_options[size_t(index)].value;
    if (index == currentIndex()) {
        showSelection(); // a click on the chosen segment leaves it chosen
        return;
    }
    // The value and the checked segment are both updated before the signals, so a receiver that
    // reads the picker finds the new choice.
    m_value = value;
    showSelection();
    emit valueChanged(m_value);
    emit picked(m_value);
}

void SegmentedPicker::showSelection()
{
    const int current = currentIndex();
    // setChecked() does not emit clicked(), so this cannot lead back into pick(). An index of -1
    // unchecks all segments.
    for (int i = 0; i < int(m_options.size()); ++i)
        segment(i)->setChecked(i == current);
}

} // namespace lunavek
