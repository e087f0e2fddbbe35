#include "PointEntities.h"

#include "LabelHeight.h"
#include "NumberText.h"

#include <cstring>

namespace {

// Copies a text literal without its terminating zero; the length is known when compiling.
template <size_t N> char* put(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

char* put(char* out, QByteArrayView bytes) {
    if (!bytes.isEmpty())
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
    return out + bytes.size();
}

// Whole millimetres with four decimals, as "%.4f" prints n / 1000: exact below 10^14 (see appendThousandths).
constexpr std::uint64_t exactThousandthsLimit = 100'000'000'000'000ULL;

char* putThousandths(char* out, std::uint64_t thousandths, bool negative) {
    char digits[32];
    char* end = digits + sizeof digits;
    const char* p = thousandthsBefore(end, thousandths, 4);
    if (negative)
        *out++ = '-';
    return put(out, QByteArrayView(p, end - p));
}

} // namespace

PointEntities::PointEntities(double labelHeight, QByteArrayView textStyle)
    : m_height(labelHeightText(labelHeight)) {
    if (!textStyle.isEmpty())
        m_style = "\r\n7\r\n" + textStyle.toByteArray();
}

char* PointEntities::putCoordinate(char* out, const GsiCoordinate& value) {
    if (value.exact && value.thousandths < exactThousandthsLimit)
        return putThousandths(out, value.thousandths, value.negative);
    m_scratch.resize(0); // keeps the capacity
    value.appendFixed(m_scratch, 4);
    // Any finite double prints within coordinateRoom; the cut only guards the room counted for it.
    return put(out, QByteArrayView(m_scratch).first(qMin(m_scratch.size(), coordinateRoom)));
}

void PointEntities::write(DxfWriter& dxf, const GsiPoint& point, QByteArrayView pointLayer) {
    // Seven coordinate texts, the name, the layer, the height and less than 200 bytes of fixed text.
    const qsizetype room =
        7 * coordinateRoom + point.name.size() + pointLayer.size() + m_height.size() + m_style.size() + 200;
    if (char* start = dxf.room(room)) {
        dxf.done(compose(start, point, pointLayer));
        return;
    }
    // At the end of the buffer, or a very long name: composed aside and copied.
    if (m_aside.size() < room)
        m_aside.resize(room);
    const char* end = compose(m_aside.data(), point, pointLayer);
    dxf.raw(QByteArrayView(m_aside.constData(), end - m_aside.constData()));
}

char* PointEntities::compose(char* start, const GsiPoint& point, QByteArrayView pointLayer) {
    // The coordinates are printed once, into the POINT, and copied from there into the label.
    char* p = put(start, "0\r\nPOINT\r\n8\r\n");
    p = put(p, pointLayer);
    p = put(p, "\r\n10\r\n");
    char* const x = p;
    p = putCoordinate(p, point.easting);
    const QByteArrayView xText(x, p - x);
    p = put(p, "\r\n20\r\n");
    char* const y = p;
    p = putCoordinate(p, point.northing);
    const QByteArrayView yText(y, p - y);
    p = put(p, "\r\n30\r\n");
    char* const z = p;
    p = point.hasElevation ? putCoordinate(p, point.elevation) : put(p, "0.0000");
    const QByteArrayView zText(z, p - z);

    // The label stands at its point.
    p = put(p, "\r\n0\r\nTEXT\r\n8\r\nANNOTATION\r\n10\r\n");
    p = put(p, xText);
    p = put(p, "\r\n20\r\n");
    p = put(p, yText);
    p = put(p, "\r\n30\r\n");
    p = put(p, zText);
    p = put(p, "\r\n40\r\n");
    p = put(p, m_height);
    p = put(p, "\r\n50\r\n0.000000");
    p = put(p, m_style);
    p = put(p, "\r\n1\r\n");
    p = put(p, point.name);
    if (point.hasElevation) {
        p = put(p, "  ");
        p = put(p, zText);
    }
    return put(p, "\r\n");
}
