#pragma once

#include <QList>
#include <QMetaType>
#include <QVariant>

// Where a document's bytes lie in the .blb file (consecutive blocks). length 0 is an empty
// document. checksum is the CRC-32C of the content, checked on every read.
struct BlobRef
{
    quint32 firstBlock = 0;
    quint32 length = 0;
    quint32 checksum = 0;
    bool operator==(const BlobRef&) const = default;
};
Q_DECLARE_METATYPE(BlobRef)

// Values of a stored row, one per schema field in order, RecordID last. An empty field is a
// null QVariant; otherwise String: QString, Date and Time: double, Currency: Currency,
// Boolean: bool, AutoInc: qint64, Blob: BlobRef (as stored) or QByteArray (new content
// handed to insert/update).
using RowValues = QList<QVariant>;
