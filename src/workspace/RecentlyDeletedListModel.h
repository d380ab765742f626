#pragma once

#include <QAbstractListModel>
#include <QLocale>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace lunavek {

class RecordingItem;
class ScriptItem;

// The rows of the recently deleted list: the header "文稿" and one row per
// deleted script, then the header "视频" and one row per deleted take; a
// part with no records has no header either. Main thread only.
class RecentlyDeletedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { header, script, recording };
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind, as int
        // Whether the row is the first or the last of its part (for the
        // rounded ends of its card).
        FirstInSectionRole,
        LastInSectionRole,
    };
    using Record = std::variant<std::monostate, std::shared_ptr<ScriptItem>, std::shared_ptr<RecordingItem>>;

    explicit RecentlyDeletedListModel(QObject* parent = nullptr);
    ~RecentlyDeletedListModel() override;

    // Shows these records; the titles of untitled ones in locale.
    void setRecords(const std::vector<std::shared_ptr<ScriptItem>>& scripts,
        const std::vector<std::shared_ptr<RecordingItem>>& recordings, const QLocale& locale);

    Kind kindAt(int row) const;
    const Record& recordAt(int row) const;
    // The row of the first record, or -1.
    int firstRecordRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        Kind kind;
        QString text;
        Record record;
        bool first = false;
        bool last = false;
        // The kind of the rows a header heads; a record's own kind.
        Kind part = Kind::header;

        bool sameRowAs(const Row& other) const
        {
            return kind == other.kind && part == other.part && record == other.record;
        }
    };
    void applyRows(std::vector<Row> rows);
    std::vector<Row> m_rows;
};

} // namespace lunavek
