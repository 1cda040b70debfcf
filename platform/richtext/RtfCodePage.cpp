#include "platform/richtext/RtfCodePage.h"

#include <QStringDecoder>

#include <map>

namespace RtfCodePage {
namespace {

// The symbol character set has no code page; its bytes are glyph numbers of the font.
constexpr int kSymbol = 2;

// Code page 1252 at 0x80..0x9F; the rest of the upper half is Latin-1. 0 = unassigned.
constexpr char16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The converter name for a Windows code page (Qt reads them through ICU), or nullptr.
const char* converterName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

void decode1252(QByteArrayView bytes, QString& out)
{
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    QChar* to = out.data() + start;
    for (const char c : bytes) {
        const auto b = static_cast<uchar>(c);
        *to++ = QChar(b >= 0x80 && b < 0xA0 && k1252High[b - 0x80] != 0 ? k1252High[b - 0x80] : char16_t(b));
    }
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<uchar>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

int forCharset(int charset)
{
    switch (charset) {
    case 2: return kSymbol;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

QString decode(int codePage, const QByteArray& bytes)
{
    QString out;
    decodeAppend(codePage, bytes, out);
    return out;
}

void decodeAppend(int codePage, QByteArrayView bytes, QString& out)
{
    if (codePage == kSymbol) {
        out.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    const char* name = converterName(codePage);
    // Code page 932 keeps 0x5C as the backslash, so every code page here is ASCII-compatible.
    if (name == nullptr || isAscii(bytes)) {
        decode1252(bytes, out);
        return;
    }
    // One converter per code page for the whole process: opening one is far dearer than a run.
    thread_local std::map<int, QStringDecoder> decoders;
    auto it = decoders.find(codePage);
    if (it == decoders.end())
        it = decoders.emplace(codePage, QStringDecoder(name)).first;
    QStringDecoder& decoder = it->second;
    if (!decoder.isValid()) {
        decode1252(bytes, out);
        return;
    }
    decoder.resetState();
    out.append(decoder.decode(bytes));
}

int toWindows1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (k1252High[i] != 0 && k1252High[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

} // namespace RtfCodePage
