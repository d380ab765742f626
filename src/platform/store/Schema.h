#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace lunavek::platform {

class PersistentObject;

// The value types an attribute can hold. In memory each is one QVariant:
// QUuid, QString, QDateTime (UTC, millisecond precision), double or bool; an
// optional attribute without a value is an invalid QVariant.
enum class AttributeType {
    uuid,
    string,
    date,
    real,
    boolean,
};

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::string;
    bool isOptional = false;
    // The default declared in the stored schema; invalid when there is none.
    QVariant declaredDefault;
};

// One record type as the store keeps it: a table named after the entity,
// one column per attribute in this order.
struct EntityDescription {
    QString name;
    std::vector<AttributeDescription> attributes;
    // Makes a record holding only the initial values (declared defaults, no
    // value for optional attributes), for the store to fill from a row.
    std::function<std::shared_ptr<PersistentObject>()> makeEmpty;

    // The position of the attribute, or -1.
    int attributeIndex(QStringView attributeName) const;
};

// The entities a container is built from, in order. The descriptions are
// owned by whoever defines the record types and must outlive the container.
//
// A non-zero application id marks the store's files as this application's
// (SQLite's application_id): it is written when a store is created, and a
// file that carries another one is never opened.
class Schema {
public:
    Schema(std::initializer_list<const EntityDescription*> entities, qint32 applicationID = 0)
        : m_entities(entities), m_applicationID(applicationID)
    {
    }
    const std::vector<const EntityDescription*>& entities() const { return m_entities; }
    int indexOf(const EntityDescription& entity) const;
    qint32 applicationID() const { return m_applicationID; }

private:
    std::vector<const EntityDescription*> m_entities;
    qint32 m_applicationID = 0;
};

// The value an attribute of this type holds before anything is assigned:
// the declared default, none for an optional attribute, else the type's
// empty value.
QVariant initialAttributeValue(const AttributeDescription& attribute);
// Brings a value into the form the store keeps (dates in UTC); an invalid
// variant stays invalid.
QVariant normalizedAttributeValue(AttributeType type, const QVariant& value);
bool attributeValuesEqual(AttributeType type, const QVariant& a, const QVariant& b);
// Orders two values of one attribute: no value comes first. Returns <0, 0, >0.
int compareAttributeValues(AttributeType type, const QVariant& a, const QVariant& b);

} // namespace lunavek::platform
