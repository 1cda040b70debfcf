#include "Schema.h"

// Field names are found as the class library finds them: an exact match first, then one
// that differs only in letter case.
int TableSchema::fieldIndex(const QString& name) const
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return int(i);
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TableSchema TableSchema::completed() const
{
    TableSchema out = *this;
    for (qsizetype i = 0; i < out.fields.size(); ++i)
        if (out.fields[i].number == 0)
            out.fields[i].number = int(i) + 1;
    if (out.fields.isEmpty() || out.fields.last().name != RecordIdName) {
        FieldDef id;
        id.number = int(out.fields.size()) + 1;
        id.name = RecordIdName;
        id.type = FieldType::AutoInc;
        out.fields.append(id);
    }
    return out;
}
