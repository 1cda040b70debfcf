#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstring>

// A write as a disk takes it after a crash: in 512-byte sectors counted from the start of the
// file, each of which holds either its old bytes or the new ones.
namespace Sectors {

constexpr qint64 kSize = 512;

// How many sectors a write of length bytes at offset touches.
inline int touched(qint64 offset, qint64 length)
{
    if (length <= 0)
        return 0;
    return int((offset + length - 1) / kSize - offset / kSize + 1);
}

// Makes the file length bytes long, zeros where it grows.
inline void resize(QByteArray& image, qint64 length)
{
    if (length <= image.size())
        image.truncate(qsizetype(length));
    else
        image.append(QByteArray(qsizetype(length - image.size()), '\0'));
}

// Copies the pieces of a write (one per sector it touches, numbered from 0) that keep(piece)
// accepts into image, making it longer if needed.
template<typename Keep> void apply(QByteArray& image, qint64 offset, const QByteArray& data, Keep keep)
{
    const qint64 end = offset + data.size();
    int piece = 0;
    for (qint64 from = offset; from < end; ++piece) {
        const qint64 to = std::min(end, (from / kSize + 1) * kSize);
        if (keep(piece)) {
            if (image.size() < to)
                resize(image, to);
            std::memcpy(image.data() + from, data.constData() + (from - offset), size_t(to - from));
        }
        from = to;
    }
}

} // namespace Sectors
