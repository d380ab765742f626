/*
 * Turns each new list of scripts into the removals, the reorder and the insertions that Qt views
 * can follow, and answers their row queries from the result. setScripts() edits m_rows in that
 * order and calls rebuildRows() between steps, because the later steps look scripts up in m_rowOf,
 * the map from script back to row. Character counts are computed on demand in data() and cached by
 * script; setScripts() also prunes that cache.
 */
#include "workspace/ScriptListModel.h"

#include "model/ScriptItem.h"
#include "speech/ScriptLines.h"

#include <unordered_set>

namespace lunavek {

ScriptListModel::ScriptListModel(QObject* parent) : QAbstractListModel(parent) { }

ScriptListModel::~ScriptListModel() = default;

int ScriptListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

std::shared_ptr<ScriptItem> ScriptListModel::scriptAt(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    return m_rows[size_t(row)];
}

int ScriptListModel::rowOf(const ScriptItem* script) const
{
    const auto found = m_rowOf.find(script);
    return found == m_rowOf.end() ? -1 : found->second;
}

qsizetype ScriptListModel::characterCount(const ScriptItem& script) const
{
    const QString body = script.body();
    // A first lookup inserts an entry with valid false, so an empty body is not mistaken for one
    // already counted.
    Count& cached = m_counts[&script];
    // The cached QString shares the body's buffer and keeps it alive, so an equal pointer and size
    // prove equal text without reading it. The full comparison runs only when the buffers differ.
    const bool same = cached.valid
        && ((cached.body.constData() == body.constData() && cached.body.size() == body.size()) || cached.body == body);
    if (!same) {
        cached.body = body;
        cached.count = lunavek::characterCount(body);
        cached.valid = true;
    }
    return cached.count;
}

QVariant ScriptListModel::data(const QModelIndex& index, int role) const
{
    const auto script = scriptAt(index.row());
    if (!script || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return script->title();
    case ScriptRole:
        return QVariant::fromValue(script.get());
    case CharacterCountRole:
        return QVariant::fromValue(characterCount(*script));
    default:
        return {};
    }
}

void ScriptListModel::rebuildRows()
{
    m_rowOf.clear();
    m_rowOf.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf.emplace(m_rows[i].get(), int(i));
}

void ScriptListModel::setScripts(const Scripts& scripts)
{
    // This compares pointers, not texts, so an edited script still counts as the same row.
    if (scripts == m_rows) {
        // Same rows, maybe new texts: repaint.
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    std::unordered_set<const ScriptItem*> incoming;
    incoming.reserve(scripts.size());
    for (const auto& script : scripts)
        incoming.insert(script.get());

    // 1. Rows that left, in runs from the bottom up.
    for (int row = int(m_rows.size()) - 1; row >= 0;) {
        if (incoming.count(m_rows[size_t(row)].get())) {
            --row;
            continue;
        }
        // Extends the run upwards to remove neighbours in one step. Going from the bottom keeps
        // the numbers of the rows still to be visited valid: A, B, C, D becoming C, A, E loses row
        // 3, then row 1.
        int first = row;
        while (first > 0 && !incoming.count(m_rows[size_t(first) - 1].get()))
            --first;
        beginRemoveRows({}, first, row);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + row + 1);
        endRemoveRows();
        row = first - 1;
    }
    // The removals shifted the rows, and step 2 takes m_rowOf as the set of scripts that stayed.
    rebuildRows();

    // 2. The rows that stay, in their new order.
    Scripts staying;
    staying.reserve(m_rows.size());
    for (const auto& script : scripts) {
        if (m_rowOf.count(script.get()))
            staying.push_back(script);
    }
    if (staying != m_rows) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::unordered_map<const ScriptItem*, int> newRow;
        newRow.reserve(staying.size());
        for (size_t i = 0; i < staying.size(); ++i)
            newRow.emplace(staying[i].get(), int(i));
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before) {
            // An old index's row refers to the old order, so this lookup has to run before m_rows
            // is replaced.
            const auto moved = newRow.find(m_rows[size_t(old.row())].get());
            after.append(moved == newRow.end() ? QModelIndex() : index(moved->second));
        }
        m_rows = std::move(staying);
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        rebuildRows();
    }

    // 3. Rows that came, in runs.
    for (size_t at = 0; at < scripts.size();) {
        if (at < m_rows.size() && m_rows[at] == scripts[at]) {
            ++at;
            continue;
        }
        // m_rowOf still holds just the scripts that stayed, so a run ends at the next of them. In
        // the example C and A already match, and E goes in at row 2.
        size_t end = at;
        while (end < scripts.size() && !m_rowOf.count(scripts[end].get()))
            ++end;
        beginInsertRows({}, int(at), int(end) - 1);
        m_rows.insert(
            m_rows.begin() + qsizetype(at), scripts.begin() + qsizetype(at), scripts.begin() + qsizetype(end));
        endInsertRows();
        at = end;
    }
    // The pruning below tests membership through m_rowOf, so the map must include the new rows
    // first. With 100 rows, pruning starts at 265 cached entries.
    rebuildRows();
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));

    // Counts of scripts that left the list go once they outnumber the rest.
    if (m_counts.size() > m_rows.size() * 2 + 64)
        std::erase_if(m_counts, [this](const auto& entry) { return !m_rowOf.count(entry.first); });
}

} // namespace lunavek
