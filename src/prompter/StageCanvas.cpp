/*
 * Shows the stage's picture and presents its text rows to assistive technology as a list. The
 * canvas holds no text or layout: painting, row names, positions and the current line all come
 * from the stage when asked for. Accessible rows store just an index, and the list object
 * registers them with Qt and deletes them again. The stage should report new lines and a moved
 * current line through the two change methods, so that screen readers learn of them. Both do
 * nothing while accessibility is inactive.
 */
#include "prompter/StageCanvas.h"

#include "platform/i18n/Localization.h"
#include "prompter/PrompterStage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPaintEvent>
#include <QPainter>

#include <QtWidgets/QAccessibleWidget>

#include <unordered_map>

namespace lunavek {

namespace {

class StageRowAccessible;

// The canvas as a list of rows. Row items are made when asked for and kept
// until the lines change.
class StageCanvasAccessible : public QAccessibleWidget {
public:
    explicit StageCanvasAccessible(StageCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::List) { }
    ~StageCanvasAccessible() override { dropRows(); }

    StageCanvas* canvas() const { return static_cast<StageCanvas*>(widget()); }
    const PrompterStage& stage() const { return canvas()->stage(); }

    int childCount() const override { return stage().textColumn().rowCount(); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override
    {
        // The list itself stays nameless; the text is found in its rows.
        if (t == QAccessible::Name)
            return QString();
        return QAccessibleWidget::text(t);
    }

    void dropRows();

private:
    // Row index to the id Qt gave the registered row. Mutable because child() is const yet fills
    // it on demand. Each id must be deleted through Qt, which dropRows does.
    mutable std::unordered_map<int, QAccessible::Id> m_rows;
};

class StageRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StageRowAccessible(StageCanvas* canvas, int index) : m_canvas(canvas), m_index(index) { }

    bool isValid() const override
    {
        // A client may hold a row after the canvas has gone or the script has become shorter, so
        // the methods that read the stage check this first. With 5 rows, index 4 is valid and
        // index 5 is not.
        return m_canvas && m_index >= 0 && m_index < m_canvas->stage().textColumn().rowCount();
    }
    // A row has no QObject behind it, so Qt cannot tie its lifetime to one. That is why the list
    // registers and deletes rows itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_canvas ? m_canvas->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_canvas); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name:
            return m_canvas->stage().textColumn().lines().at(m_index);
        case QAccessible::Description:
        case QAccessible::Help:
            return StageCanvas::rowHint();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        // Without a width the text has no line layout yet, so there is no place to report.
        if (!isValid() || !m_canvas->stage().textColumn().hasWidth())
            return QRect();
        // Rounds outwards to whole pixels so that the row is fully covered: a top of 10.4 and a
        // bottom of 30.2 become 10 and 31.
        const QRect local = m_canvas->stage().rowRectOnStage(m_index).toAlignedRect();
        return QRect(m_canvas->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        if (!isValid())
            return s;
        const PrompterStage& stage = m_canvas->stage();
        s.selected = stage.textColumn().currentLine() == m_index;
        // Offscreen means that no part of the row lies in the text area; a row cut by its edge
        // still counts as visible.
        s.offscreen = !stage.rowRectOnStage(m_index).intersects(stage.layoutGeometry().textArea);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the row has two base classes: the caller treats the untyped
        // pointer as the action interface, which lies at a different address than the row itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        // Raises the stage's own rowTapped signal, so pressing a row from a screen reader reaches
        // the listeners of that signal. Names of other actions are ignored.
        if (name == pressAction() && isValid())
            emit m_canvas->stage().rowTapped(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return m_index; }

private:
    QPointer<StageCanvas> m_canvas;
    int m_index;
};

QAccessibleInterface* StageCanvasAccessible::child(int index) const
{
    // Callers rely on null for an index out of range; currentLineChanged may pass a row that does
    // not exist.
    if (index < 0 || index >= childCount())
        return nullptr;
    if (auto it = m_rows.find(index); it != m_rows.end())
        return QAccessible::accessibleInterface(it->second);
    auto* row = new StageRowAccessible(canvas(), index);
    // Registering hands the row to Qt's cache and gives the id by which later calls find the same
    // object, so a client sees one stable item per row.
    m_rows.emplace(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int StageCanvasAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (const auto* row = dynamic_cast<const StageRowAccessible*>(child))
        return row->index();
    return -1;
}

QAccessibleInterface* StageCanvasAccessible::childAt(int x, int y) const
{
    // The client gives screen coordinates. The stage is then asked with canvas coordinates, which
    // fits as long as the canvas lies at the stage's origin.
    const QPoint local = canvas()->mapFromGlobal(QPoint(x, y));
    const int row = stage().rowAtStagePoint(local);
    return row >= 0 ? child(row) : nullptr;
}

void StageCanvasAccessible::dropRows()
{
    for (const auto& [index, id] : m_rows)
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

QAccessibleInterface* canvasAccessibleFactory(const QString& className, QObject* object)
{
    // The name must include the namespace, as Qt reports it for the class. Renaming or moving
    // StageCanvas without changing this text would silently lose the list of rows.
    if (className == QLatin1String("lunavek::StageCanvas") && object && object->isWidgetType())
        return new StageCanvasAccessible(static_cast<StageCanvas*>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    // The static local makes the installation run once, however many canvases are created.
    static const bool installed = [] {
        QAccessible::installFactory(canvasAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

StageCanvas::StageCanvas(PrompterStage& stage) : QWidget(&stage), m_stage(stage)
{
    installAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to the stage beneath, which is the parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not clear the background before painting, so paintStage has to fill the whole
    // rectangle it is given, or old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString StageCanvas::rowHint()
{
    return appLocalizedString("轻点可把提词位置定位到这里");
}

void StageCanvas::linesChanged()
{
    if (!QAccessible::isActive())
        return;
    // Old rows go before the event is sent, so a client that reacts by reading the list gets new
    // items.
    if (auto* iface = dynamic_cast<StageCanvasAccessible*>(QAccessible::queryAccessibleInterface(this)))
        iface->dropRows();
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

void StageCanvas::currentLineChanged(int previous, int current)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this);
    if (!iface)
        return;
    QAccessible::State changed;
    // Names the flag that changed, not its new value; the client reads that from the row's
    // state(), which compares with the stage's current line. The stage must therefore have moved
    // its current line before this call.
    changed.selected = true;
    // Both rows are announced, as one loses the selection and the other gains it. A value such as
    // -1 for no line yields no item and is skipped.
    for (int row : { previous, current }) {
        if (QAccessibleInterface* item = iface->child(row)) {
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void StageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_stage.paintStage(painter, event->rect());
}

} // namespace lunavek
