/*
 * Flattens the deleted scripts and takes into one list of header and record rows. setRecords
 * builds a complete new set of rows, then either swaps it in with a light refresh or resets the
 * model, depending on whether the records are the same. The other methods read the stored rows, by
 * role for painting and by row number for actions.
 */
#include "workspace/RecentlyDeletedListModel.h"

#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"

namespace lunavek {

namespace {

// The title as stored when it has any character (spaces count), else the
// untitled text.
QString shownTitle(const QString& title, const char* untitledKey, const QLocale& locale)
{
    return title.isEmpty() ? appLocalizedString(QString::fromUtf8(untitledKey), locale) : title;
}

} // namespace

RecentlyDeletedListModel::RecentlyDeletedListModel(QObject* parent) : QAbstractListModel(parent) { }

RecentlyDeletedListModel::~RecentlyDeletedListModel() = default;

void RecentlyDeletedListModel::setRecords(const std::vector<std::shared_ptr<ScriptItem>>& scripts,
    const std::vector<std::shared_ptr<RecordingItem>>& recordings, const QLocale& locale)
{
    std::vector<Row> rows;
    auto addPart = [&](const char* headerKey, const auto& records, const char* untitledKey) {
        if (records.empty())
            return;
        rows.push_back({ Kind::header, appLocalizedString(QString::fromUtf8(headerKey), locale), {} });
        // Remembered as an index, because push_back may move the rows. With two scripts and one
        // take the rows are header, script, script, header, take: row 1 is first, row 2 is last,
        // and row 4 is both.
        const std::size_t first = rows.size();
        for (const auto& record : records) {
            // The kind follows from the element type at compile time, so one lambda serves both
            // parts. The records are dereferenced and must not be null.
            const Kind kind
                = std::is_same_v<std::decay_t<decltype(*record)>, ScriptItem> ? Kind::script : Kind::recording;
            rows.push_back({ kind, shownTitle(record->title(), untitledKey, locale), Record(record) });
        }
        rows[first].first = true;
        rows.back().last = true;
    };
    addPart(LUNAVEK_KEY("文稿"), scripts, LUNAVEK_KEY("未命名文稿"));
    addPart(LUNAVEK_KEY("视频"), recordings, LUNAVEK_KEY("未命名视频"));

    // The same records in the same order only need their texts redrawn, so
    // the keyboard's place and the hover stay where they are.
    bool sameRecords = rows.size() == m_rows.size();
    // Records match by pointer, not content: a retitled script in the same place still counts as
    // the same, while a new order does not. Equal sizes, checked first, keep both subscripts in
    // range.
    for (std::size_t i = 0; sameRecords && i < rows.size(); ++i)
        sameRecords = rows[i].kind == m_rows[i].kind && rows[i].record == m_rows[i].record;
    if (sameRecords) {
        m_rows = std::move(rows);
        // An empty list has no last row to name: the size minus one would be -1.
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

RecentlyDeletedListModel::Kind RecentlyDeletedListModel::kindAt(int row) const
{
    // at() throws for a row out of range, including a negative one, which turns into a huge
    // unsigned number.
    return m_rows.at(std::size_t(row)).kind;
}

const RecentlyDeletedListModel::Record& RecentlyDeletedListModel::recordAt(int row) const
{
    // The reference points into m_rows and ends with the next setRecords. A header row yields the
    // monostate alternative.
    return m_rows.at(std::size_t(row)).record;
}

int RecentlyDeletedListModel::firstRecordRow() const
{
    // Row 0 is a header whenever there are rows, so the result is 1 for a filled list.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind != Kind::header)
            return int(i);
    return -1;
}

int RecentlyDeletedListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecentlyDeletedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
    case KindRole:
        return int(row.kind);
    case FirstInSectionRole:
        return row.first;
    case LastInSectionRole:
        return row.last;
    default:
        return {};
    }
}

Qt::ItemFlags RecentlyDeletedListModel::flags(const QModelIndex& index) const
{
    // Without flags a header can be neither selected nor reached with the arrow keys.
    if (!index.isValid() || kindAt(index.row()) == Kind::header)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace lunavek
